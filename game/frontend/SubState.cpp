/*
 * Runs the menu's pages and turns their clicks into actions. SubState loads a page between the
 * common transitions, and the derived pages call its Enter first because they then fill the layout
 * it has loaded. A clicked button leaves a number in the page's "pushed" variable; HandleMenu
 * takes it, resets it and changes the page or state, stores settings or asks for a control. Pages
 * that register a callback with the score tables clear it in Exit, before their layout is purged.
 * The assignment state of HandleMenu is kept for the whole file, not for one owner.
 */
#include "game/frontend/SubState.h"

#include "engine/core/Display.h"
#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "game/frontend/GameStateID.h"
#include "engine/core/Settings.h"
#include "engine/media/Music.h"
#include "game/frontend/SettingsGlue.h"
#include "game/frontend/StartStates.h"

namespace Zephyrant {

SubState::SubState(int id, const char* main_layout) : QM::GameState(id), main_layout_name(main_layout)
{
    flags |= QM::GameStateFlag_ModalSubState;
    purge_mode = 1;
}

SubState::~SubState() = default;

// Resetting frame_counter makes FirstFrame run again each time the page is entered. The control
// texts are written into the main layout, so they come after the load; pages other than the two
// key pages are left unchanged by that call.
bool SubState::Enter()
{
    game_manager->SlowFrame();
    frame_counter = 0;
    LoadStdLayouts("layout_substate_enter.xml", main_layout_name, "layout_substate_exit.xml", nullptr, nullptr);
    ControllerAssignmentsToLayout(this, layouts[QM::GameStateLayoutID_Main]);
    return true;
}

// The layout goes first, so that what it alone was using can count as unused when the resources
// are purged.
void SubState::Exit()
{
    if (layouts[QM::GameStateLayoutID_Main] != nullptr)
        layouts[QM::GameStateLayoutID_Main]->Purge();
    if (resources != nullptr)
        resources->PurgeUnused();
}

void SubState::Update()
{
    // The counter goes from 0 to 1 in the first update after Enter, so FirstFrame runs once for
    // each entry, and before the layouts are updated.
    if (++frame_counter == 1)
        FirstFrame();
    QM::GameState::Update();
}

void SubState::FirstFrame() {}


SubState_Menu_Main::~SubState_Menu_Main() = default;
SubState_Menu_Gameplay::~SubState_Menu_Gameplay() = default;
SubState_Menu_Scores::~SubState_Menu_Scores() = default;
SubState_Menu_Options::~SubState_Menu_Options() = default;
SubState_Menu_OptionsInGame::~SubState_Menu_OptionsInGame() = default;
SubState_Menu_Graphics::~SubState_Menu_Graphics() = default;
SubState_Menu_Audio::~SubState_Menu_Audio() = default;
SubState_Menu_AudioInGame::~SubState_Menu_AudioInGame() = default;
SubState_Menu_Controls::~SubState_Menu_Controls() = default;
SubState_Menu_Controls_P1::~SubState_Menu_Controls_P1() = default;
SubState_Menu_Controls_P2::~SubState_Menu_Controls_P2() = default;

namespace {

// Sets the variable's value and its default to the text as it stands (no
// operator rules: names and messages are shown as written).
void SetRaw(QM::Layout* layout, const char* name, const QM::TString& text)
{
    QM::Layout_Variable* variable = layout->FindVariable(QM::GenerateHashFromString(name));
    variable->value = text;
    variable->default_value = text;
}

// Gives null both for a missing state and for a missing layout, so callers need a single test.
QM::Layout* MainOf(QM::GameState* state)
{
    return state != nullptr ? state->layouts[QM::GameStateLayoutID_Main] : nullptr;
}

// A score row's name: at most this many characters.
constexpr unsigned int score_row_name_characters = 11;

// Names are UTF-8. The bytes of the character at c: its first byte and the
// continuation bytes (10xxxxxx) that byte announces; 0 when they are not all
// there (a name cut short inside a character). A stray byte is one character.
unsigned int CharacterBytes(const char* c)
{
    const unsigned char lead = static_cast<unsigned char>(c[0]);
    // The first byte gives the length: 0xC3 is at least 0xC0 but below 0xE0, so it announces 2
    // bytes.
    const unsigned int length = lead >= 0xF0u ? 4u : lead >= 0xE0u ? 3u : lead >= 0xC0u ? 2u : 1u;
    // The terminating zero is not a continuation byte, so a character cut off by the end of the
    // text returns 0 here and nothing behind the end is read. For 0xC3 0xA9, 0xA9 masked with 0xC0
    // is 0x80, and the length 2 stands.
    for (unsigned int i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(c[i]) & 0xC0u) != 0x80u)
            return 0;
    return length;
}

// The bytes of the first max_characters whole characters of text, and
// their count in characters; the text ends before a character that is not
// whole.
unsigned int Utf8Prefix(const char* text, unsigned int max_characters, unsigned int& characters)
{
    // Bytes and characters are counted apart: a name of two ASCII letters and one two-byte letter
    // gives 4 bytes and 3 characters. The caller cuts by the first and pads by the second.
    unsigned int bytes = 0;
    for (characters = 0; characters < max_characters && text[bytes] != 0; ++characters) {
        const unsigned int length = CharacterBytes(text + bytes);
        if (length == 0)
            break;
        bytes += length;
    }
    return bytes;
}

}  // namespace

// --- achievements ---

SubState_Menu_Achievements::SubState_Menu_Achievements()
    : SubState(GameStateID_Menu_Achievements, "layout_achievements.xml")
{
}

SubState_Menu_Achievements::~SubState_Menu_Achievements() = default;

bool SubState_Menu_Achievements::Enter()
{
    SubState::Enter();
    QM::Layout* layout = MainOf(this);
    // The page still opens without score data; it then shows the layout's own texts.
    if (layout == nullptr || leaderboards == nullptr)
        return true;
    unsigned int total = 0;
    unsigned int achieved = 0;
    char name[32];
    QM::TString text;
    // Ids run from 0 without gaps: the first one that yields null ends the loop, and total is then
    // the number of achievements.
    for (; QM::Leaderboard_Achievement* achievement = leaderboards->GetAchievementByID(total); ++total) {
        std::snprintf(name, sizeof name, "desc%u", total);
        SetRaw(layout, name, achievement->text);
        std::snprintf(name, sizeof name, "fade%u", total);
        // A locked achievement stays readable but dimmed, at 0.35 against 1.0.
        text.Printf("%f", achievement->achieved ? 1.0 : 0.35);
        layout->FindVariable(QM::GenerateHashFromString(name))->value = text;
        if (achievement->achieved)
            ++achieved;
    }
    text.Printf("Achievements unlocked: %u of %u", achieved, total);
    SetRaw(layout, "headertext", text);
    return true;
}

// Back and confirm both return to the scores page. The change is asked for before the base update,
// so that update already runs with the request made.
void SubState_Menu_Achievements::Update()
{
    if ((input->special_command == QM::SpecialCommand_Back || input->special_command == QM::SpecialCommand_Confirm) &&
        parent != nullptr)
        parent->sub_states.ChangeToState(GameStateID_Menu_Scores);
    SubState::Update();
}

// --- score tables ---

unsigned int SubState_Menu_Leaderboard::leaderboard_id = 0;

SubState_Menu_Leaderboard::SubState_Menu_Leaderboard()
    : SubState(GameStateID_Menu_Leaderboard, "layout_leaderboard.xml")
{
}

SubState_Menu_Leaderboard::~SubState_Menu_Leaderboard() = default;

bool SubState_Menu_Leaderboard::Enter()
{
    SubState::Enter();
    if (leaderboards != nullptr) {
        // The closure points at this page, so Exit has to take it back before the page goes out of
        // use.
        const QM::ClosureDispMethod_1<SubState_Menu_Leaderboard, QM::Leaderboard_Table*> on_change(
            this, &SubState_Menu_Leaderboard::OnOnlineTableChange);
        leaderboards->SetOnlineTableChangeCallback(&on_change);
    }
    // Fills the rows at once; the callback and a change of mode only refresh them later.
    RefreshList();
    return true;
}

// The callback is cleared first: a table arriving afterwards would otherwise call RefreshList on a
// page whose layout has been purged.
void SubState_Menu_Leaderboard::Exit()
{
    if (leaderboards != nullptr)
        leaderboards->SetOnlineTableChangeCallback(nullptr);
    SubState::Exit();
}

void SubState_Menu_Leaderboard::Update()
{
    if (leaderboards != nullptr) {
        // The setting is read in each update, so a switch of "onlinescores" takes effect while the
        // page is open. The rows are rebuilt only when SetLeaderboardMode returns true.
        const bool online = QM::ReadLeadingInteger(settings->Get("onlinescores").c_str()) != 0;
        if (leaderboards->SetLeaderboardMode(online ? QM::Leaderboard_Mode_Online : QM::Leaderboard_Mode_Local))
            RefreshList();
    }
    if (input->special_command == QM::SpecialCommand_Back && parent != nullptr)
        parent->sub_states.ChangeToState(GameStateID_Menu_Scores);
    SubState::Update();
}

// Writes all 12 rows, the empty ones as empty text, so that nothing of a previously shown table
// remains when the new one is shorter.
void SubState_Menu_Leaderboard::RefreshList()
{
    QM::Layout* layout = MainOf(this);
    if (layout == nullptr || leaderboards == nullptr)
        return;
    // An id without a table falls back to table 0. If that is missing as well, the rows and the
    // header are empty.
    QM::Leaderboard_Table* table = leaderboards->GetTableByID(leaderboard_id);
    if (table == nullptr)
        table = leaderboards->GetTableByID(0);
    char name[32];
    QM::TString row, rank_text, name_text, score_text;
    for (unsigned int rank = 1; rank <= 12; ++rank) {
        QM::Leaderboard_TableEntry* entry = table != nullptr ? table->GetEntryByRank(rank, false) : nullptr;
        // A score of 0 marks an unused place and is shown as an empty row.
        if (entry != nullptr && entry->score.value != 0) {
            // Names are UTF-8: they are cut and padded by characters, not bytes.
            const char* full = entry->name != nullptr ? entry->name : "";
            unsigned int characters = 0;
            const unsigned int length = Utf8Prefix(full, score_row_name_characters, characters);
            // Emptied first because ConcatPrintf appends: the text of the row before would
            // otherwise stay in front. The precision is in bytes, which is why Utf8Prefix returns
            // them.
            name_text = "";
            name_text.ConcatPrintf("%.*s", int(length), full);
            rank_text.Printf("%u.", rank);
            score_text.Printf("%08u", unsigned(entry->score.value));
            // The field of width 11 minus the name's characters prints only spaces, since a width
            // in the name's own conversion would count bytes. Rank 3 with a 3-character name and
            // 4500 points gives "  3. ", the name, 8 spaces, one more space and "00004500". A name
            // of 11 characters gets no padding.
            row.Printf("%3u. %s%*s %s", rank, name_text.c_str(), int(score_row_name_characters - characters), "",
                       score_text.c_str());
        } else {
            row = rank_text = name_text = score_text = "";
        }
        // The whole row, and its three columns for pages that align them.
        std::snprintf(name, sizeof name, "desc%u", rank);
        SetRaw(layout, name, row);
        std::snprintf(name, sizeof name, "rank%u", rank);
        SetRaw(layout, name, rank_text);
        std::snprintf(name, sizeof name, "name%u", rank);
        SetRaw(layout, name, name_text);
        std::snprintf(name, sizeof name, "score%u", rank);
        SetRaw(layout, name, score_text);
    }
    SetRaw(layout, "headertext", table != nullptr ? table->name : QM::TString());
}

// Whichever table has changed, the one chosen by leaderboard_id is drawn again.
void SubState_Menu_Leaderboard::OnOnlineTableChange(QM::Leaderboard_Table* /*table*/)
{
    RefreshList();
}

// --- login ---

SubState_Login::SubState_Login() : SubState(GameStateID_Login, "layout_login.xml") {}

SubState_Login::~SubState_Login() = default;

bool SubState_Login::Enter()
{
    // Set before anything else, so that a timer left from an earlier visit cannot close the page
    // at once.
    close_timer = never;
    SubState::Enter();
    if (leaderboards != nullptr) {
        const QM::ClosureDispMethod_2<SubState_Login, int, QM::TString&> on_message(
            this, &SubState_Login::OnQuillScoreMessage);
        leaderboards->SetServerMessageCallback(&on_message);
        // The name field starts with the current player name.
        if (QM::Layout* layout = MainOf(this))
            SetRaw(layout, "edittxtusername", leaderboards->player_name);
    }
    return true;
}

void SubState_Login::OnQuillScoreMessage(int code, QM::TString& message)
{
    if (QM::Layout* layout = MainOf(this))
        SetRaw(layout, "servermsg", message);
    // A code of 1 or more leaves the message on show for 2 seconds and then closes the page. A
    // lower code keeps the page open for another try and also cancels a closing already under way.
    close_timer = code >= 1 ? 2.0f : never;
}

// Repeats the steps of SubState::Update and then runs the closing timer. With steps of 0.5 a timer
// of 2.0 reaches 0.0 in the fourth update and closes in the fifth, since only a value below zero
// counts.
void SubState_Login::Update()
{
    if (++frame_counter == 1)
        FirstFrame();
    QM::GameState::Update();
    close_timer -= frame_step;
    if (close_timer < 0.0f && parent != nullptr) {
        // Reset before the change, so that updates during the exit transition do not ask for it
        // again.
        close_timer = never;
        parent->sub_states.ChangeToState(GameStateID_Menu_Scores);
    }
}

// A server message arriving later must not reach a page that has been left, so the callback is
// cleared before the layout is purged.
void SubState_Login::Exit()
{
    if (leaderboards != nullptr)
        leaderboards->SetServerMessageCallback(nullptr);
    SubState::Exit();
}

// --- button placement ---

SubState_Menu_ButtonConfig::SubState_Menu_ButtonConfig(bool second)
    : SubState(second ? GameStateID_Menu_ButtonConfig2 : GameStateID_Menu_ButtonConfig,
               second ? "layout_menu_buttonconfig2.xml" : "layout_menu_buttonconfig.xml")
{
}

SubState_Menu_ButtonConfig::~SubState_Menu_ButtonConfig() = default;

bool SubState_Menu_ButtonConfig::Enter()
{
    SubState::Enter();
    // The flag goes into the parent's layout, not this page's; Exit sets it back to "0" after
    // storing the placement. Without a parent the page opens and sets nothing.
    if (QM::Layout* owner_main = MainOf(parent))
        owner_main->FindVariable(QM::GenerateHashFromString("config"))->value = "1";
    return true;
}

// The second variant differs only in its id and its layout; Enter and Exit are shared.
SubState_Menu_ButtonConfig2::SubState_Menu_ButtonConfig2() : SubState_Menu_ButtonConfig(true) {}

SubState_Menu_ButtonConfig2::~SubState_Menu_ButtonConfig2() = default;

// --- the dispatcher ---

namespace {

// The trigger a key page asked a control for (-1: none), and whether the
// control it was given is still held. That control may be the menu's confirm
// as well (Return, Space, a joystick button): while held it clicks the row it
// was chosen on, and that click must not ask again, which would clear the
// control just given. A page's click reaches the dispatcher in the frame
// after it, so the hold ends once a frame without controls has passed.
int l_assigning = -1;
bool l_assigned_held = false;
// Whether the previous call of HandleMenu found controls or touches queued.
bool l_controls_before = false;

}  // namespace

// Works in a fixed order: it ends an expired hold, takes in a finished assignment, then reads the
// click and acts on it. The result is the clicked code, also when the switch has no case for it,
// so the caller can react to codes of its own. It is 0 without a page, a main layout or a click,
// and when a click is dropped because its control is still held.
int HandleMenu(QM::GameState* owner)
{
    QM::GameState* page = owner != nullptr ? owner->sub_states.current : nullptr;
    if (page == nullptr)
        return 0;
    QM::Input& input = *owner->input;
    // previous_input_events: the controls and touches queued for this frame.
    const bool controls_before = l_controls_before;
    l_controls_before = input.previous_input_events != 0;
    // The flag of the frame before is tested, not the new one. If the control is last seen in
    // frame 1, the hold still stands in frame 2, where the click it caused arrives, and ends in
    // frame 3.
    if (l_assigned_held && !controls_before)
        l_assigned_held = false;
    if (input.configuration_ended) {
        input.configuration_ended = false;
        if (l_assigning >= 0) {
            // A mapping left clear means no control was given, so there is nothing to hold and the
            // row can be clicked again at once. With l_assigning at -1 the assignment was not
            // asked for here and the hold stays as it is.
            const QM::InputTrigger* trigger = input.GetInputTriggerByID(unsigned(l_assigning));
            l_assigned_held = trigger != nullptr && !trigger->mapping.IsClear();
            l_assigning = -1;
        }
        if (owner->sound_manager != nullptr) {
            const unsigned int sound = owner->sound_manager->ActivateSoundResource("sound0038");
            owner->sound_manager->Play(sound, nullptr);
        }
        // Shows the new mapping in its row, or the old one again if nothing was changed.
        ControllerAssignmentsToLayout(page, page->layouts[QM::GameStateLayoutID_Main]);
    }
    QM::Layout* layout = page->layouts[QM::GameStateLayoutID_Main];
    if (layout == nullptr)
        return 0;
    QM::Layout_Variable* pushed = layout->FindVariable(QM::GenerateHashFromString("pushed"));
    // The page's buttons write their code as text; "0" means that nothing was clicked.
    const int code = QM::ReadLeadingInteger(pushed->value.c_str());
    if (code == 0)
        return 0;
    // The record may move once another variable is made: reset it first.
    pushed->value = "0";
    // Codes 6100 to 6107 ask for player 1's controls, 6200 to 6207 for player 2's. The click has
    // already been reset, so returning here drops it and does not put it off to the next frame.
    const bool asks_for_control = (code >= 6100 && code <= 6107) || (code >= 6200 && code <= 6207);
    if (asks_for_control && l_assigned_held)
        return 0;
    QM::GameManager& manager = *owner->game_manager;
    QM::Layout* owner_exit = owner->layouts[QM::GameStateLayoutID_Exit];
    auto page_to = [&](int id) { owner->sub_states.ChangeToState(id); };
    bool configuring = false;
    switch (code) {
    case 1:
        // A page that starts a game may choose its mode and difficulty.
        StoreSettings(owner);
        // The settings are stored before the change because PseudoMovie::Enter chooses its layout
        // by "mode". The "vol" of 0 keeps the music at its volume through the transition.
        SetLayoutVariable(owner_exit, "vol", "0");
        // With old_gfx_card set, the sequence is left out and the game starts directly.
        manager.ChangeToState(QM::old_gfx_card ? GameStateID_InGame : GameStateID_PseudoMovie);
        break;
    case 3:
        SetLayoutVariable(owner_exit, "vol", "1");
        manager.ChangeToState(GameStateID_Story);
        break;
    case 4:
        SetLayoutVariable(owner_exit, "vol", "1");
        manager.ChangeToState(GameStateID_HowTo);
        break;
    // Several codes share one target, so the buttons of different pages can lead to the same
    // place.
    case 5: case 505: case 511: case 522: page_to(GameStateID_Menu_Options); break;
    case 6: manager.Exit(); break;
    case 7: case 10103: page_to(GameStateID_Menu_Scores); break;
    case 50: page_to(GameStateID_Menu_Graphics); break;
    case 51: page_to(GameStateID_Menu_Audio); break;
    case 52: case 5201: page_to(GameStateID_Menu_Controls); break;
    case 53: page_to(GameStateID_Menu_Main); break;
    case 54:
        SetLayoutVariable(owner_exit, "vol", "0");
        manager.ChangeToState(GameStateID_Menu);
        break;
    case 55: page_to(GameStateID_Menu_Gameplay); break;
    case 56: page_to(GameStateID_Menu_ButtonConfig); break;
    // No page has id -2: the page plays its exit transition and the owner is left without one.
    case 57: page_to(-2); break;
    case 520: page_to(GameStateID_Menu_Controls_P1); break;
    case 521: page_to(GameStateID_Menu_Controls_P2); break;
    case 1000: case 1001: case 1002: case 1003: case 1004: case 1005: case 1006: case 1007:
        // Set before the page is entered, as its Enter fills the rows from this id: code 1003
        // shows table 3.
        SubState_Menu_Leaderboard::leaderboard_id = unsigned(code - 1000);
        page_to(GameStateID_Menu_Leaderboard);
        break;
    case 1008: page_to(GameStateID_Menu_Achievements); break;
    case 1009:
        if (owner->leaderboards != nullptr)
            owner->leaderboards->ShowGameCenter();
        break;
    case 6100: case 6101: case 6102: case 6103: case 6104: case 6105: case 6106: case 6107:
    case 6200: case 6201: case 6202: case 6203: case 6204: case 6205: case 6206: case 6207: {
        // Both ranges map onto the trigger ids 0 to 15: 6103 gives 3, and 6203 gives 6203 - 6192 =
        // 11, the fourth control of player 2.
        const unsigned int id = unsigned(code < 6200 ? code - 6100 : code - 6192);
        input.ConfigureTrigger(id);
        // Remembered only if the input really is waiting for this trigger; otherwise a later end
        // of configuration would be credited to the wrong row.
        if (input.trigger_under_configuration != nullptr && input.trigger_under_configuration->id == id)
            l_assigning = int(id);
        ControllerAssignmentsToLayout(page, layout);
        // Keeps the cancel after the switch from ending the request just made.
        configuring = true;
        break;
    }
    case 9876:
        // The login page opens only when ToggleLogin returns true.
        if (owner->leaderboards != nullptr && owner->leaderboards->ToggleLogin())
            page_to(GameStateID_Login);
        break;
    case 9998:
        // A page with volume sliders takes this branch: the two slider values become "music" and
        // "sound" and are applied at once. Only the first slider is tested for, so a page that has
        // it needs both.
        if (layout->ExistsVariable("slival_music")) {
            QM::Settings& settings = *owner->settings;
            settings.Set("music", float(QM::ReadLayoutNumber(
                                      layout->FindVariable(QM::GenerateHashFromString("slival_music"))->value.c_str())));
            settings.Set("sound", float(QM::ReadLayoutNumber(
                                      layout->FindVariable(QM::GenerateHashFromString("slival_sound"))->value.c_str())));
            ApplySettings(owner);
        } else {
            // Pages without sliders are only stored here; code 9999 is the one that also applies.
            StoreSettings(owner);
        }
        break;
    case 9999:
        // The order matters: ApplySettings reads the stored values, so the other way round it
        // would apply the old ones.
        StoreSettings(owner);
        ApplySettings(owner);
        break;
    case 10102:
        if (owner->leaderboards != nullptr) {
            // Copies: the second lookup may move the first record.
            const QM::TString name(layout->FindVariable(QM::GenerateHashFromString("edittxtusername"))->value);
            const QM::TString mail(layout->FindVariable(QM::GenerateHashFromString("edittxtpassword"))->value);
            owner->leaderboards->SetOnlinePlayerName(name, mail);
        }
        break;
    default: break;
    }
    // A click on anything but a control row gives up a pending assignment. Frames without a click
    // have returned earlier and leave it waiting.
    if (!configuring)
        input.CancelConfigureTrigger();
    return code;
}

}  // namespace Zephyrant
