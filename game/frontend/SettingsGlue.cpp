/*
 * Moves values between three holders: the settings, the variables of a page's main layout, and the
 * display and volumes in force. HandleEnterSubState copies the settings into a page, StoreSettings
 * copies the page back, and ApplySettings puts the stored values into effect, so a change made on
 * a page has to be stored before it is applied. FindVariable may create a variable, so the
 * settings loops ask ExistsVariable first and a page takes part only in the settings it declares.
 */
#include "game/frontend/SettingsGlue.h"

#include <cstdio>

#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/core/Hash.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "engine/media/Music.h"
#include "engine/media/RAL.h"
#include "engine/core/Input.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/Menu.h"
#include "game/frontend/SubState.h"

namespace Zephyrant {

void ApplySettings(QM::GameState* state)
{
    QM::GameManager& manager = QM::GameManager::Access();
    (void)state;
    // Either manager may be null; its volume is then skipped and the display settings are still
    // applied.
    if (manager.music_manager != nullptr)
        manager.music_manager->UpdateVolume();
    if (manager.sound_manager != nullptr)
        manager.sound_manager->UpdateVolume();
    QM::Settings& settings = QM::Settings::Access();
    QM::RAL::Fullscreen(settings.Get("fullscreen").ToBool());
    QM::RAL::VSync(settings.Get("vsync").ToBool());
    // Read back only after the switch above: earlier, the old state would overwrite the choice
    // just made.
    settings.Set("fullscreen", QM::RAL::IsFullscreen() ? 1 : 0);
}

// With key "language" and value "en" the text of "cb_t_language_en" goes into "cb_text_language".
void ShowRowLabel(QM::Layout* layout, const char* key, const char* value, bool only_if_present)
{
    char name[96];
    std::snprintf(name, sizeof name, "cb_t_%s_%s", key, value);
    if (only_if_present && !layout->ExistsVariable(name))
        return;
    // The label's text is copied before the label variable may be created.
    const QM::TString label(layout->FindVariable(QM::GenerateHashFromString(name))->value);
    std::snprintf(name, sizeof name, "cb_text_%s", key);
    layout->FindVariable(QM::GenerateHashFromString(name))->value = label;
}

void HandleEnterSubState(QM::GameState* sub)
{
    if (sub == nullptr)
        return;
    // The page's layouts must be loaded by now; without a main layout nothing is filled.
    QM::Layout* layout = sub->layouts[QM::GameStateLayoutID_Main];
    if (layout == nullptr)
        return;
    QM::Settings& settings = QM::Settings::Access();
    for (unsigned int i = 0; g_setting_names[i] != nullptr; ++i) {
        const char* key = g_setting_names[i];
        if (!layout->ExistsVariable(key))
            continue;
        const QM::TString& value = settings.Get(key);
        layout->FindVariable(QM::GenerateHashFromString(key))->value = value;
        ShowRowLabel(layout, key, value.c_str());
    }
    QM::TString number;
    if (layout->ExistsVariable("slival_music")) {
        // The sliders take the factors held by the settings object, not the stored text: 0.5
        // becomes "0.500000". HandleMenu's code 9998 reads the slider text back as a number.
        number.Printf("%f", double(settings.music_factor));
        layout->FindVariable(QM::GenerateHashFromString("slival_music"))->value = number;
    }
    if (layout->ExistsVariable("slival_sound")) {
        number.Printf("%f", double(settings.sound_factor));
        layout->FindVariable(QM::GenerateHashFromString("slival_sound"))->value = number;
    }
    if (layout->ExistsVariable("fullscreen")) {
        // The text is reduced to its leading integer, so that the label lookup gets a plain
        // number, as in "cb_t_fullscreen_1".
        number.Printf("%d", QM::ReadLeadingInteger(settings.Get("fullscreen").c_str()));
        layout->FindVariable(QM::GenerateHashFromString("fullscreen"))->value = number;
        // The graphics page's row shows it as a settings row does, where the
        // page has a label for the value.
        ShowRowLabel(layout, "fullscreen", number.c_str(), true);
    }
#if QM_TARGET_MOS
    // The language row, with the label of its value; no language is English,
    // which is what it shows. zephyrant-os4 leaves the variable empty, and the
    // page hides the row.
    if (layout->ExistsVariable("language")) {
        QM::TString language(settings.Get("language"));
        if (language.IsEmpty())
            language = "en";
        layout->FindVariable(QM::GenerateHashFromString("language"))->value = language;
        ShowRowLabel(layout, "language", language.c_str());
    }
#endif
}

namespace {

// Every game setting the layout has as a variable, its text into the setting.
void StoreGameSettings(QM::Layout* layout)
{
    // StoreSettings passes the current page's layout; the button placement page passes its
    // parent's, where its values are kept.
    QM::Settings& settings = QM::Settings::Access();
    for (unsigned int i = 0; g_setting_names[i] != nullptr; ++i) {
        const char* key = g_setting_names[i];
        if (layout->ExistsVariable(key))
            settings.Set(key, layout->FindVariable(QM::GenerateHashFromString(key))->value);
    }
}

}  // namespace

void StoreSettings(QM::GameState* owner)
{
    // A missing owner, page or main layout leaves the settings as they are.
    QM::GameState* page = owner != nullptr ? owner->sub_states.current : nullptr;
    QM::Layout* layout = page != nullptr ? page->layouts[QM::GameStateLayoutID_Main] : nullptr;
    if (layout == nullptr)
        return;
    StoreGameSettings(layout);
    // This only stores the choice; the display switches when ApplySettings runs next.
    if (layout->ExistsVariable("fullscreen"))
        QM::Settings::Access().Set("fullscreen", layout->FindVariable(QM::GenerateHashFromString("fullscreen"))->value);
#if QM_TARGET_MOS
    // A new language loads its texts and has every page read again.
    if (layout->ExistsVariable("language")) {
        // An empty text is not stored, so the language set before stays.
        const QM::TString language(layout->FindVariable(QM::GenerateHashFromString("language"))->value);
        if (!language.IsEmpty())
            QM::Settings::Access().Set("language", language);
    }
#endif
}

void ControllerAssignmentsToLayout(QM::GameState* sub, QM::Layout* layout)
{
    if (sub == nullptr || layout == nullptr)
        return;
    // The trigger ids of player 2 start at 8. Any other page returns here, which lets
    // SubState::Enter call this for whichever page it opens.
    unsigned int first = 0;
    if (sub->id == GameStateID_Menu_Controls_P1)
        first = 0;
    else if (sub->id == GameStateID_Menu_Controls_P2)
        first = 8;
    else
        return;
    static QM::TString l_str;
    for (unsigned int id = first; id < first + 8; ++id) {
        const QM::InputTrigger* trigger = sub->input->GetInputTriggerByID(id);
        if (trigger == nullptr)
            continue;
        l_str.Printf("edittxt%s", g_settings_input_trigger_desc[id]);
        QM::Layout_Variable* variable = layout->FindVariable(QM::GenerateHashFromString(l_str.c_str()));
        variable->value = trigger->mapping.text;
        variable->default_value = variable->value;
    }
}

// Undoes what Enter did: the parent's "config" was "1" while the buttons were being placed and
// returns to "0". The settings are taken from the parent's layout because the placement happens
// there; without a parent only the base exit runs.
void SubState_Menu_ButtonConfig::Exit()
{
    if (QM::Layout* owner_main = parent != nullptr ? parent->layouts[QM::GameStateLayoutID_Main] : nullptr) {
        StoreGameSettings(owner_main);
        owner_main->FindVariable(QM::GenerateHashFromString("config"))->value = "0";
    }
    SubState::Exit();
}

}  // namespace Zephyrant
