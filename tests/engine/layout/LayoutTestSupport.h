#pragma once

#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"

// Documents built in code, as the file loader would build them.
namespace layout_test {

inline uint32_t H(const char* name)
{
    return QM::GenerateHashFromString(name);
}

inline int Interp(const char* name)
{
    return int(QM::GenerateHashFromString(name));
}

inline void Set(QM::Layout& layout, const char* name, const char* text, bool make_default = false)
{
    layout.SetVariable(H(name), QM::TString(text), make_default);
}

inline std::string Get(QM::Layout& layout, const char* name)
{
    return layout.FindVariable(H(name))->value.c_str();
}

// A visible layout item, as every loaded item is (alpha 1, marked set).
inline QM::Layout_Item* AddItem(QM::Layout& layout, const char* name)
{
    QM::Layout_Item* item = layout.AddItem(name);
    item->base_values.alpha = 1.0f;
    item->base_values.MarkSet(QM::LayoutValueBit_Alpha);
    item->compiled_values = item->base_values;
    return item;
}

// A key that sets the position x.
inline QM::Layout_Key* AddKeyX(QM::Layout_If* section, float time, float x, const char* interpolation = "lerp")
{
    QM::Layout_Key* key = section->AddKey(time, Interp(interpolation));
    key->target.position.x = x;
    key->target.MarkSet(QM::LayoutValueBit_Position);
    return key;
}

// The loader's implicit section: no variable, so a fallback.
inline QM::Layout_If* AddFallback(QM::Layout_AnimationItem* item)
{
    return item->sections.AddIf("", QM::TString(""), QM::LayoutIfComparism_If, nullptr);
}

inline QM::Layout_If* AddIf(QM::Layout_AnimationItem* item, const char* variable, const char* value,
                            QM::LayoutIfComparism comparison = QM::LayoutIfComparism_If)
{
    return item->sections.AddIf(variable, QM::TString(value), comparison, nullptr);
}

// Compiles and makes "main" current with the clock at 0.
inline void Start(QM::Layout& layout)
{
    layout.Compile();
    layout.SelectAnimation("main");
    layout.clock = 0.0f;
}

// One frame with the clock at t and no time passing (a pending animation
// becomes current first, so that the clock is not lowered).
inline void UpdateAt(QM::Layout& layout, float t)
{
    layout.HandleNextAnimation();
    layout.clock = t;
    layout.Update(0.0f, nullptr);
}

// A document read from layout text, "main" selected.
inline bool LoadText(QM::Layout& layout, const std::string& xml, bool select_main = true)
{
    QM::TString text(xml.c_str());
    QM::LayoutFromXML loader;
    return loader.LoadFromString(layout, text, select_main);
}

// Records what a document hands its callback.
class CallbackLog : public QM::Layout_Callback {
public:
    explicit CallbackLog(std::vector<std::string>* log) : log(log) {}
    void operator()(QM::Layout_Object*, const QM::TString& text) const override { log->push_back(text.c_str()); }
    CallbackLog* Clone() const override { return new CallbackLog(*this); }

private:
    std::vector<std::string>* log;
};

}  // namespace layout_test
