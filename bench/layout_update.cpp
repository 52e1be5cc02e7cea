// Update of layout documents built in code, as the file loader builds them:
// a menu-sized document (40 items, 4 animations, 100 bound values) and two
// synthetic worst cases (a full table of 256 variables read and written
// every frame; sections of many keys). One iteration is one frame. The heap
// allocations of steady-state frames are counted by wrapping the C
// library's allocator; a frame that allocates fails its benchmark.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/AllocationCount.h"
#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"

namespace {

constexpr float frame = 1.0f / 60.0f;

uint32_t H(const char* name)
{
    return QM::GenerateHashFromString(name);
}

std::string Name(const char* stem, int i)
{
    return stem + std::to_string(i);
}

void Set(QM::Layout& layout, const std::string& name, const char* text)
{
    layout.SetVariable(H(name.c_str()), QM::TString(text), true);
}

QM::Layout_Item* AddVisibleItem(QM::Layout& layout, const std::string& name)
{
    QM::Layout_Item* item = layout.AddItem(name.c_str());
    item->base_values.alpha = 1.0f;
    item->base_values.MarkSet(QM::LayoutValueBit_Alpha);
    item->base_values.size = {64.0f, 24.0f, 0.0f};
    item->base_values.MarkSet(QM::LayoutValueBit_Size);
    item->compiled_values = item->base_values;
    return item;
}

QM::Layout_Key* AddKey(QM::Layout_If* section, float time, const char* interpolation)
{
    return section->AddKey(time, int(H(interpolation)));
}

void Bind(QM::Vector3D<QM::Layout_Value>& v, const std::string& x, const std::string& y)
{
    QM::SetFromString(v, ("$" + x + ",$" + y).c_str());
}

// 40 items (39 and a cursor) shown by four animations; "main" is current.
// Its items choose between a page section and a fallback, loop over three
// keys, follow 100 bound values, ease one variable each, and ten of them are
// tested against the cursor.
std::unique_ptr<QM::Layout> MenuDocument()
{
    auto layout = std::make_unique<QM::Layout>(nullptr, nullptr, nullptr);
    QM::Layout& d = *layout;
    Set(d, "page", "1");
    Set(d, "fade", "0.5");
    for (int i = 0; i < 39; ++i) {
        AddVisibleItem(d, Name("item", i));
        Set(d, Name("mx", i), std::to_string(20 + i * 10).c_str());
        Set(d, Name("my", i), std::to_string(10 + i * 7).c_str());
    }
    AddVisibleItem(d, "cursor");
    const QM::TString cursor("cursor");
    for (const char* animation_name : {"intro", "main", "page2", "outro"}) {
        QM::Layout_Animation* animation = d.AddAnimation(animation_name);
        for (int i = 0; i < 39; ++i) {
            QM::Layout_AnimationItem* item = animation->AddAnimationItem(Name("item", i).c_str());
            if (i < 10) {
                item->events.Add(QM::LayoutEventID_OnInside, QM::TString(Name("over", i).c_str()), QM::TString("=1"),
                                 &cursor);
                item->events.Add(QM::LayoutEventID_OnOutside, QM::TString(Name("over", i).c_str()), QM::TString("=0"),
                                 &cursor);
            }
            QM::Layout_If* page = item->sections.AddIf("page", QM::TString("1"), QM::LayoutIfComparism_If, nullptr);
            QM::Layout_Key* k0 = AddKey(page, 0.0f, "sin");
            Bind(k0->target.position, Name("mx", i), Name("my", i));
            k0->target.MarkSet(QM::LayoutValueBit_Position);
            if (i < 22) {
                QM::SetFromString(k0->target.alpha, "$fade");
                k0->target.MarkSet(QM::LayoutValueBit_Alpha);
            }
            QM::Layout_Key* k1 = AddKey(page, 0.5f, "wave");
            k1->target.scale = 1.2f;
            k1->target.MarkSet(QM::LayoutValueBit_Scale);
            k1->AddSetVar(Name("glow", i).c_str(), QM::TString("?_1"));
            QM::Layout_Key* k2 = AddKey(page, 0.5f, "lerp");
            k2->target.scale = 1.0f;
            k2->target.MarkSet(QM::LayoutValueBit_Scale);
            k2->time_offset = -1.0f;
            QM::Layout_If* fallback = item->sections.AddIf("", QM::TString(""), QM::LayoutIfComparism_If, nullptr);
            AddKey(fallback, 0.0f, "lerp")->target.alpha = 0.0f;
        }
        QM::Layout_AnimationItem* pointer = animation->AddAnimationItem("cursor");
        QM::Layout_Key* at = AddKey(pointer->sections.AddIf("", QM::TString(""), QM::LayoutIfComparism_If, nullptr), 0.0f,
                                    "lerp");
        at->target.position = {100.0f, 80.0f, 0.0f};
        at->target.MarkSet(QM::LayoutValueBit_Position);
    }
    d.Compile();
    d.SelectAnimation("main");
    return layout;
}

// Every slot of the table in use; 64 items each read four variables of their
// own through bindings and conditions and write two more every frame.
std::unique_ptr<QM::Layout> FullVariableTable()
{
    auto layout = std::make_unique<QM::Layout>(nullptr, nullptr, nullptr);
    QM::Layout& d = *layout;
    for (int i = 0; i < 256; ++i)
        Set(d, Name("v", i), std::to_string(i).c_str());
    QM::Layout_Animation* animation = d.AddAnimation("main");
    for (int i = 0; i < 64; ++i) {
        AddVisibleItem(d, Name("item", i));
        QM::Layout_AnimationItem* item = animation->AddAnimationItem(Name("item", i).c_str());
        for (int c = 0; c < 3; ++c) {
            // Conditions that fail, each on a variable of its own.
            item->sections.AddIf(Name("v", (i * 4 + c) % 256).c_str(), QM::TString("1000"),
                                 QM::LayoutIfComparism_IfGT, nullptr);
        }
        QM::Layout_If* section = item->sections.AddIf("", QM::TString(""), QM::LayoutIfComparism_If, nullptr);
        QM::Layout_Key* key = AddKey(section, 0.0f, "lerp");
        Bind(key->target.position, Name("v", i * 4), Name("v", i * 4 + 1));
        key->target.MarkSet(QM::LayoutValueBit_Position);
        QM::SetFromString(key->target.rotation, ("$" + Name("v", i * 4 + 2)).c_str());
        key->target.MarkSet(QM::LayoutValueBit_Rotation);
        QM::SetFromString(key->target.alpha, ("$" + Name("v", i * 4 + 3)).c_str());
        key->target.MarkSet(QM::LayoutValueBit_Alpha);
        key->AddSetVar(Name("v", (i * 4 + 5) % 256).c_str(), QM::TString("+0.5"));
        key->AddSetVar(Name("v", (i * 4 + 6) % 256).c_str(), QM::TString("%7"));
    }
    d.Compile();
    d.SelectAnimation("main");
    return layout;
}

// Eight items, each looping over a section of many keys.
std::unique_ptr<QM::Layout> ManyKeys(int keys)
{
    auto layout = std::make_unique<QM::Layout>(nullptr, nullptr, nullptr);
    QM::Layout& d = *layout;
    QM::Layout_Animation* animation = d.AddAnimation("main");
    for (int i = 0; i < 8; ++i) {
        AddVisibleItem(d, Name("item", i));
        QM::Layout_If* section = animation->AddAnimationItem(Name("item", i).c_str())
                                     ->sections.AddIf("", QM::TString(""), QM::LayoutIfComparism_If, nullptr);
        for (int k = 0; k < keys; ++k) {
            QM::Layout_Key* key = AddKey(section, k == 0 ? 0.0f : 0.05f, k % 2 ? "spline" : "sqr");
            key->target.position = {float(k), float(k % 17), 0.0f};
            key->target.MarkSet(QM::LayoutValueBit_Position);
            if (k % 3 == 0) {
                key->target.rotation = float(k);
                key->target.MarkSet(QM::LayoutValueBit_Rotation);
            }
        }
        section->keys[unsigned(keys - 1)]->time_offset = -0.05f * float(keys - 1);
    }
    d.Compile();
    d.SelectAnimation("main");
    return layout;
}

void RunFrames(benchmark::State& state, QM::Layout& layout)
{
    // Variables, strings and records reach their sizes in the first passes.
    for (int i = 0; i < 600; ++i)
        layout.Update(frame, nullptr);
    const unsigned long before = Allocations();
    for (int i = 0; i < 600; ++i)
        layout.Update(frame, nullptr);
    const unsigned long steady = Allocations() - before;
    for (auto _ : state) {
        layout.Update(frame, nullptr);
        benchmark::DoNotOptimize(layout.clock);
    }
    state.counters["allocs/frame"] = double(steady) / 600.0;
    if (steady != 0)
        state.SkipWithError("steady-state frames allocate");
}

void BM_MenuDocument(benchmark::State& state)
{
    auto layout = MenuDocument();
    RunFrames(state, *layout);
}

void BM_FullVariableTable(benchmark::State& state)
{
    auto layout = FullVariableTable();
    RunFrames(state, *layout);
}

void BM_ManyKeys(benchmark::State& state)
{
    auto layout = ManyKeys(int(state.range(0)));
    RunFrames(state, *layout);
}

}  // namespace

BENCHMARK(BM_MenuDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullVariableTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManyKeys)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
