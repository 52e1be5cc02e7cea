#include "game/frontend/InGame.h"

#include <cmath>

#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/core/Util.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutAnimation.h"
#include "game/core/Drawing.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/Players.h"
#include "game/core/Weapons.h"
#include "game/frontend/AchievementHandler.h"
#include "game/frontend/GameCoreLinks.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "game/frontend/Menu.h"
#include "game/frontend/Pointer.h"
#include "game/frontend/SettingsGlue.h"
#include "game/frontend/StartStates.h"

namespace Zephyrant {

namespace {

// The eight controls of a player, in trigger order.
enum Control { Control_Up, Control_Down, Control_Left, Control_Right, Control_Fire, Control_Nova, Control_Slow,
               Control_Fast, Control_Count };

constexpr float l_key_speed = 2.5f;
constexpr float l_fast_factor = 1.3f;
constexpr float l_slow_factor = 0.5f;
// Relative mouse movement is given in fractions of the screen.
constexpr float l_mouse_speed = 200.0f;
// The mouse buttons' trackers and the relative pointer's.
constexpr int l_left_button = 1, l_right_button = 2, l_relative_pointer = -1;

// The achievements read the game's values through a copy of their own: in
// before the handler works, back for what it resets.
void LoadAchievementCounters(AchievementCounters& c)
{
    c.Stagen = Stagen;
    c.YCoord = YCoord;
    c.IntroScrollCounter = IntroScrollCounter;
    c.ComGamCounter = ComGamCounter;
    c.optionDifficulty = optionDifficulty;
    c.GamDem = GamDem;
    c.flagLatestGameWasTwoPlayer = flagLatestGameWasTwoPlayer;
    c.flagExplosionOccurred = flagExplosionOccurred;
    c.flagNovaFiredUnderworld = flagNovaFiredUnderworld;
    c.flagHadWeaponUpgrade = flagHadWeaponUpgrade;
    c.flagStage3Completed = flagStage3Completed;
    c.counterTanksDestroyed = counterTanksDestroyed;
    c.counterTrainsDestroyed = counterTrainsDestroyed;
    c.counterScarpiosDestroyed = counterScarpiosDestroyed;
    c.counterBeansDestroyed = counterBeansDestroyed;
    c.counterHidersDestroyed = counterHidersDestroyed;
    c.counterBonusStarsStage0 = counterBonusStarsStage0;
    c.counterBonusStarsStageX = counterBonusStarsStageX;
    c.flagSurfaceOverflown = flagSurfaceOverflown;
    c.flagNovaMissileFired = flagNovaMissileFired;
    c.counterBonusStarsTotal = counterBonusStarsTotal;
    c.Pl1Level = Pl1Dat.level;
}

void StoreAchievementCounters(const AchievementCounters& c)
{
    flagExplosionOccurred = uint8_t(c.flagExplosionOccurred);
    flagNovaFiredUnderworld = uint8_t(c.flagNovaFiredUnderworld);
    flagHadWeaponUpgrade = uint8_t(c.flagHadWeaponUpgrade);
    flagStage3Completed = uint8_t(c.flagStage3Completed);
    counterTanksDestroyed = c.counterTanksDestroyed;
    counterTrainsDestroyed = c.counterTrainsDestroyed;
    counterScarpiosDestroyed = c.counterScarpiosDestroyed;
    counterBeansDestroyed = c.counterBeansDestroyed;
    counterHidersDestroyed = c.counterHidersDestroyed;
    counterBonusStarsStage0 = c.counterBonusStarsStage0;
    counterBonusStarsStageX = c.counterBonusStarsStageX;
    flagSurfaceOverflown = uint8_t(c.flagSurfaceOverflown);
    flagNovaMissileFired = uint8_t(c.flagNovaMissileFired);
    counterBonusStarsTotal = c.counterBonusStarsTotal;
}

bool ReadBool(QM::Layout* layout, const char* name)
{
    return layout != nullptr && layout->FindVariable(QM::GenerateHashFromString(name))->value.ToBool();
}

bool IsTrackerHeld(const QM::Input& input, int id)
{
    const QM::TouchHandler* touch = input.GetByID(unsigned(id));
    return touch != nullptr && touch->last_phase > QM::TouchPhase_Relative;
}

}  // namespace

void ResetRound()
{
    FlushPrintLater();
    LoadAchievementCounters(achievement_handler.counters);
    achievement_handler.NewRound();
    StoreAchievementCounters(achievement_handler.counters);
}

InGame::InGame() : AmigaGameState(GameStateID_InGame)
{
    // The pages over the game; their own behaviour comes with the menu.
    sub_states.RegisterState(new SubState_Menu_OptionsInGame());
    sub_states.RegisterState(new SubState_Menu_Graphics());
    sub_states.RegisterState(new SubState_Menu_AudioInGame());
    sub_states.RegisterState(new SubState_Menu_Controls());
    sub_states.RegisterState(new SubState_Menu_Controls_P1());
    sub_states.RegisterState(new SubState_Menu_Controls_P2());
    sub_states.RegisterState(new SubState_Menu_ButtonConfig());
    sub_states.RegisterState(new SubState_Menu_ButtonConfig2());
    sub_states.RegisterState(new SubState_EnterName());
    sub_states.RegisterState(new SubState_SubLevel());
}

InGame::~InGame() = default;

bool InGame::Enter()
{
    two_players = PlayedByTwo(*settings);
    AmigaGameState::Enter();
    ApplySettings();
    MORVANE::HandleManager->Game(two_players, false);
    // The new game's players take the settings too.
    ApplySettings();
    fire_counter[0] = fire_counter[1] = 0;
    right_button_released = true;
    banner_cooldown = 0.0f;

    LoadStdLayouts("layout_enter.xml", "layout_ingame_1p.xml", "layout_exit.xml", nullptr, nullptr);
    ApplyInGameSettingsVars();
    ApplyZoomToLayout();
    SetLayoutVariable(layouts[QM::GameStateLayoutID_Enter], "vol", "0");
    SetLayoutVariable(layouts[QM::GameStateLayoutID_Exit], "vol", "0");

    if (sound_manager != nullptr)
        achievement_handler.Init(*sound_manager);
    AchievementRenderHook = &RenderAchievementMessage;
    leaderboard_handler.Init(*settings);
    if (leaderboards != nullptr) {
        // The leaderboards keep a clone of the closure.
        const QM::ClosureDispMethod_3<InGame, QM::Leaderboard_Table*, unsigned int, QM::Leaderboard_Score> on_enter_name(
            this, &InGame::OnEnterName);
        leaderboards->SetEnterNameCallback(&on_enter_name);
    }

    placement_pending = true;
    display_alpha = 1.0f;
    pointer_movement[0] = pointer_movement[1] = 0.0f;
    AdjustOrthoCoords();
    QM::EnableScreenSaver(false);
    return true;
}

void InGame::Exit()
{
    if (leaderboards != nullptr)
        leaderboards->SetEnterNameCallback(nullptr);
    AchievementRenderHook = nullptr;
    sub_states.NoState();
    AmigaGameState::Exit();
}

void InGame::ApplySettings()
{
    if (MORVANE::Manager* manager = MORVANE::HandleManager) {
        manager->SetDifficulty(int(PlayedDifficulty(*settings)));
        manager->SetAutofire(0, unsigned(QM::ReadLeadingInteger(settings->Get("auto1").c_str())));
        manager->SetAutofire(1, unsigned(QM::ReadLeadingInteger(settings->Get("auto2").c_str())));
        manager->SetZoom(0, int(SettingIndex("zoom1", 3, 0)));
        manager->SetZoom(1, int(SettingIndex("zoom2", 3, 0)));
        manager->SetSticky(0, settings->Get("sticky1").ToBool());
        manager->SetSticky(1, settings->Get("sticky2").ToBool());
        manager->SetTouchFactor(0, float(QM::ReadDecimal(settings->Get("slival_factor1").c_str())));
        manager->SetTouchFactor(1, float(QM::ReadDecimal(settings->Get("slival_factor2").c_str())));
    }
    AdjustOrthoCoords();
    RefreshSettings();
}

void InGame::ApplyInGameSettingsVars()
{
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    if (main == nullptr)
        return;
    for (unsigned int i = setting_index_sticky1; g_setting_names[i] != nullptr; ++i) {
        const QM::TString& value = settings->Get(g_setting_names[i]);
        if (QM::ReadLeadingInteger(value.c_str()) >= 0)
            main->FindVariable(QM::GenerateHashFromString(g_setting_names[i]))->value = value;
    }
}

void InGame::AdjustOrthoCoords()
{
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    if (main == nullptr)
        return;
    const float left = CalcSidePanelPos(0);
    for (int i = 0; i < 4; ++i)
        picture_rect[0][i] = main->visible[i];
    picture_rect[0][0] = left;
    picture_rect[0][2] = layout_width - left;
    for (int i = 0; i < 4; ++i)
        picture_rect[1][i] = picture_rect[0][i];
}

void InGame::Update()
{
    if (FrameCallType == FrameCall_Story) {
        display_alpha -= frame_step;
        if (display_alpha < 0.0f)
            display_alpha = 0.0f;
        game_manager->NeedsClearHint(0);
    } else {
        display_alpha += frame_step;
        if (display_alpha > 1.0f)
            display_alpha = 1.0f;
    }
    AmigaGameState::Update();
}

void InGame::Render()
{
    if (QM::Layout* main = layouts[QM::GameStateLayoutID_Main])
        main->master_alpha = display_alpha;
    AmigaGameState::Render();
    if (placement_pending) {
        placement_pending = false;
        AdjustOrthoCoords();
    }
}

void InGame::DoBeforeZYUpdate()
{
    MORVANE::Manager* manager = MORVANE::HandleManager;
    if (manager == nullptr)
        return;
    // Slides are shown on the full-width screen.
    if (frame_kind_changed && QualitySetting() != 1) {
        if (FrameCallType == FrameCall_Story && use_256_texture) {
            use_256_texture = 0;
            manager->ChangeQuality();
        } else if (FrameCallType != FrameCall_Story && !use_256_texture) {
            use_256_texture = 1;
            manager->ChangeQuality();
        }
    }
    // Achievements are a one-player matter, looked at on every second tick:
    // only in frames that run one (at 50 Hz on a 60 Hz display some frames
    // run none, and Countr stands still in them).
    const bool ticks = FrameRunsTick();
    if (ticks && !two_players && (Countr & 1) == 0 && leaderboards != nullptr) {
        LoadAchievementCounters(achievement_handler.counters);
        achievement_handler.Update();
        leaderboards->CheckAchievementConditions(0xFFFFFFFFu);
        leaderboards->TriggerAchievementMessages();
        StoreAchievementCounters(achievement_handler.counters);
    }
    if (IntroScrollCounter > 45) {
        // The scroll-in of a new round has just begun: the print-later queues
        // start empty, and so do the round's achievement counters.
        if (IntroScrollCounter == 126)
            ResetRound();
        game_manager->NeedsClearHint(0);
    }
    if (game_manager->states.change_pending)
        return;
    if (FrameCallType != FrameCall_Game && FrameCallType != FrameCall_NextStage && FrameCallType != FrameCall_Story) {
        // The game core has ended the game.
        game_manager->ChangeToState(GameStateID_Menu);
        return;
    }

    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    const bool sub_state_active = sub_states.current != nullptr || sub_states.next != nullptr;
    if (!ReadBool(main, "clickpause3")) {
        manager->Pause(false);
        if (sub_state_active) {
            QM::EnableScreenSaver(false);
            HidePointerForPlay();
            const QM::GameState* page = sub_states.current != nullptr ? sub_states.current : sub_states.next;
            if (page->id != GameStateID_SubLevel) {
                ApplyQualityChange(true);
                ApplySettings();
                sub_states.NoState();
            }
        }
        banner_cooldown -= frame_step;
        if (manager->entranceTouched) {
            manager->entranceTouched = false;
            if (banner_cooldown <= 0.0f) {
                banner_cooldown = banner_cooldown_seconds;
                ForceSubState(GameStateID_SubLevel);
            }
        }
        HandlePlayerInput(main, 0);
        if (two_players)
            HandlePlayerInput(main, 1);
        return;
    }

    manager->Pause(true);
    if (!sub_state_active) {
        sub_states.ChangeToState(GameStateID_Menu_Options);
        QM::EnableScreenSaver(true);
        ShowPointer();
    } else {
        const int code = HandleMenu(this);
        if (code == 9999)
            ApplySettings();
        // Back that no Back button of the page took (the pages that place
        // the on-screen buttons have only Done): to the pause page, as Done.
        if (input->special_command == QM::SpecialCommand_Back && code == 0 && sub_states.current != nullptr &&
            sub_states.next == nullptr && sub_states.current->id != GameStateID_Menu_Options)
            sub_states.ChangeToState(GameStateID_Menu_Options);
        if (input->special_command == QM::SpecialCommand_Pause || code == 53 || code == 57) {
            SetLayoutVariable(main, "clickpause3", "0");
            input->special_command = QM::SpecialCommand_None;
            if (code != 57) {
                ApplyQualityChange(true);
                ApplySettings();
            }
            QM::EnableScreenSaver(false);
            HidePointerForPlay();
        }
    }
    // The display's buttons keep reacting while the game stands still; the
    // platform command is not theirs to take.
    ApplyZoomToLayout();
    if (main != nullptr) {
        const QM::SpecialCommand command = input->special_command;
        input->special_command = QM::SpecialCommand_None;
        main->Update(0.0f, input);
        input->special_command = command;
    }
}

void InGame::HandlePlayerInput(QM::Layout* layout, unsigned int player)
{
    MORVANE::Manager* manager = MORVANE::HandleManager;
    bool on[Control_Count] = {};
    bool nova_button = false;
    if (two_players) {
        for (int c = 0; c < Control_Count; ++c)
            on[c] = input->IsTriggered(8 * player + unsigned(c));
        on[Control_Fire] = on[Control_Fire] || ReadBool(layout, player == 0 ? "pushfire3" : "pushfire2");
        nova_button = ReadBool(layout, player == 0 ? "pushnova3" : "pushnova2");
    } else {
        // One player flies with the keys and buttons of both.
        for (int c = 0; c < Control_Count; ++c)
            on[c] = input->IsTriggered(8 + unsigned(c)) || input->IsTriggered(unsigned(c));
        on[Control_Fire] = on[Control_Fire] || ReadBool(layout, "pushfire2") || ReadBool(layout, "pushfire1");
        nova_button = ReadBool(layout, "pushnova2") || ReadBool(layout, "pushnova1");
    }
    on[Control_Nova] = on[Control_Nova] || nova_button;

    if (on[Control_Nova]) {
        manager->NovaMissile(player);
        if (two_players) {
            SetLayoutVariable(layout, player == 0 ? "pushnova3" : "pushnova2", "0");
        } else {
            // Both sets' buttons: one left set would launch a nova every frame.
            SetLayoutVariable(layout, "pushnova1", "0");
            SetLayoutVariable(layout, "pushnova2", "0");
        }
    }

    float x = 0.0f, y = 0.0f;
    int directions = 0;
    if (on[Control_Up]) y -= 1.0f, ++directions;
    if (on[Control_Down]) y += 1.0f, ++directions;
    if (on[Control_Left]) x -= 1.0f, ++directions;
    if (on[Control_Right]) x += 1.0f, ++directions;

    // Movement goes to the Manager in the frames that run a tick: from Update
    // at the tick rate, or every frame with the polygon renderer, which ticks
    // from Render.
    const bool ticks = FrameRunsTick();
    if (directions == 0) {
        if (player == 0) {
            if (QM::TouchHandler* pointer = input->GetByID(unsigned(l_relative_pointer))) {
                pointer_movement[0] += pointer->x;
                pointer_movement[1] += pointer->y;
                if (ticks) {
                    manager->Move(0, pointer_movement[0] * l_mouse_speed, pointer_movement[1] * l_mouse_speed, true);
                    pointer_movement[0] = pointer_movement[1] = 0.0f;
                }
                // Taken once: the handler no longer answers to the relative id.
                pointer->touch_id = 0;
                pointer->active = false;
            }
            if (IsTrackerHeld(*input, l_left_button))
                on[Control_Fire] = true;
            if (!IsTrackerHeld(*input, l_right_button)) {
                right_button_released = true;
            } else if (right_button_released) {
                right_button_released = false;
                manager->NovaMissile(0);
            }
        }
    } else {
        if (directions > 1) {
            const float length = std::sqrt(x * x + y * y);
            if (length > 0.00001f) {
                x /= length;
                y /= length;
            }
        }
        float factor = 1.0f;
        if (on[Control_Fast] && !on[Control_Slow])
            factor = l_fast_factor;
        else if (on[Control_Slow] && !on[Control_Fast])
            factor = l_slow_factor;
        if (ticks)
            manager->Move(player, x * factor * l_key_speed, y * factor * l_key_speed, true);
    }

    const unsigned int slot = player == 0 ? 0 : 1;
    uint32_t& counter = fire_counter[slot];
    counter = on[Control_Fire] ? counter + 1 : 0;
    bool& pending = press_pending[slot];
    bool& reaches_half_a = press_reaches_half_a[slot];
    if (pending) {
        if (reaches_half_a && ActiveScreenNum == 1)
            pending = false;
        else if (ActiveScreenNum == 0)
            reaches_half_a = true;
    }
    const PlayerStruct& record = player == 0 ? Pl1Dat : Pl2Dat;
    if (counter == 1 && record.state >= PlayerState_Exploding) {
        pending = true;
        reaches_half_a = ActiveScreenNum == 0;
    }
    manager->Fire(player, pending ? 1u : counter);
}

bool InGame::FilterSpecialCommand(QM::SpecialCommand& command)
{
    const QM::GameState* page = sub_states.current != nullptr ? sub_states.current : sub_states.next;
    if (page != nullptr && (page->id == GameStateID_EnterName || page->id == GameStateID_SubLevel)) {
        // Pause and back do nothing over the name entry and the banner.
        if (command <= QM::SpecialCommand_Back)
            command = QM::SpecialCommand_None;
    } else if (command == QM::SpecialCommand_Back && (page == nullptr || page->id == GameStateID_Menu_Options)) {
        // Over the game and on the pause page, back is the pause button; on
        // the pages below the pause page it is their own Back button.
        command = QM::SpecialCommand_Pause;
    }
    return true;
}

void InGame::ForceSubState(int id)
{
    sub_states.ChangeToState(id);
    SetLayoutVariable(layouts[QM::GameStateLayoutID_Main], "clickpause3", "1");
    QM::EnableScreenSaver(true);
    ShowPointer();
}

void InGame::OnEnterName(QM::Leaderboard_Table* table, unsigned int rank, QM::Leaderboard_Score score)
{
    SubState_EnterName::hiscore_table = table;
    SubState_EnterName::hiscore = score;
    SubState_EnterName::rank = rank;
    if (rank >= 1 && rank <= last_named_rank)
        ForceSubState(GameStateID_EnterName);
}

void InGame::EnteredSubState(QM::GameState* state)
{
    HandleEnterSubState(state);
    ApplyInGameSettingsVars();
    if (QM::Layout* page = state != nullptr ? state->layouts[QM::GameStateLayoutID_Main] : nullptr) {
        page->virtual_coords[1] += page_shift;
        page->virtual_coords[3] += page_shift;
    }
}

void InGame::ReloadLayouts()
{
    QM::GameState::ReloadLayouts();
    ApplyInGameSettingsVars();
    placement_pending = true;
    if (sub_states.current != nullptr) {
        if (QM::Layout* page = sub_states.current->layouts[QM::GameStateLayoutID_Main]) {
            page->virtual_coords[1] += page_shift;
            page->virtual_coords[3] += page_shift;
        }
    }
}

void InGame::WakeUp()
{
    AmigaGameState::WakeUp();
    // A game always comes back paused.
    SetLayoutVariable(layouts[QM::GameStateLayoutID_Main], "clickpause1", "1");
    SetLayoutVariable(layouts[QM::GameStateLayoutID_Main], "clickpause3", "1");
}

QM::Leaderboard_Table* SubState_EnterName::hiscore_table = nullptr;
QM::Leaderboard_Score SubState_EnterName::hiscore = {0, QM::Leaderboard_Score::date_game};
unsigned int SubState_EnterName::rank = 0;

SubState_EnterName::SubState_EnterName() : SubState(GameStateID_EnterName, "layout_enter_name.xml") {}

SubState_EnterName::~SubState_EnterName() = default;

bool SubState_EnterName::Enter()
{
    was_editing = false;
    entry = nullptr;
    applied_name.Empty();
    // The score is in the table from the moment the page opens, under the
    // name as typed so far: a quit while the page is open (a signal, the
    // window closed) saves the tables without leaving it, and keeps it so.
    if (hiscore_table != nullptr) {
        const unsigned int at = hiscore_table->InsertScore(hiscore, QM::TString(), true);
        if (at != 0)
            entry = hiscore_table->entries[at - 1];
    }
    return SubState::Enter();
}

QM::TString SubState_EnterName::TypedName() const
{
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    return main != nullptr ? main->FindVariable(QM::GenerateHashFromString("edittxtname"))->value : QM::TString();
}

bool SubState_EnterName::NameEntry(const QM::TString& name)
{
    if (entry == nullptr || hiscore_table == nullptr)
        return false;
    // Only while the entry is still the table's: a table at its bound drops
    // its last entry for a better score.
    if (hiscore_table->RankOf(entry) == 0) {
        entry = nullptr;
        return false;
    }
    if (!applied_name.Equals(name.c_str())) {
        entry->Set(entry->score, name, hiscore_table->max_name_length);
        applied_name.Set(name);
    }
    return true;
}

void SubState_EnterName::Update()
{
    SubState::Update();
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    QM::Layout_Animation* page = main != nullptr ? main->current_animation : nullptr;
    const bool editing = main != nullptr && main->IsEditing();
    // Typing ended while the field kept the focus: that was Return (a move
    // to OK or a touch elsewhere takes the focus with it). It presses OK.
    if (was_editing && !editing && page != nullptr && page->focused_item != nullptr &&
        page->focused_item->editable != 0) {
        if (QM::Layout_AnimationItem* ok = page->GetAnimationItemByNameHash(QM::GenerateHashFromString("ok")))
            ok->ApplyEventVariable(QM::LayoutEventID_OnClick);
    }
    was_editing = editing;
    NameEntry(TypedName());
}

void SubState_EnterName::Exit()
{
    if (hiscore_table != nullptr) {
        const QM::TString name = TypedName();
        // An entered score's date becomes 0, so it is never entered twice.
        if (!NameEntry(name)) {
            hiscore_table->InsertScore(hiscore, name, true);
        } else {
            // Under its name it may now stand twice (the same pilot with
            // the same score): the table keeps one, as for any entry.
            for (const QM::Leaderboard_TableEntry* e : hiscore_table->entries) {
                if (e != entry && *e == *entry) {
                    hiscore_table->DeleteEntry(hiscore_table->RankOf(entry));
                    break;
                }
            }
        }
    }
    entry = nullptr;
    leaderboard_handler.UpdateHiTabl();
    SubState::Exit();
}

SubState_SubLevel::SubState_SubLevel() : SubState(GameStateID_SubLevel, "layout_sublevel.xml") {}

SubState_SubLevel::~SubState_SubLevel() = default;

void SubState_SubLevel::Update()
{
    SubState::Update();
    const unsigned int level = NewStg >= 1 && NewStg <= 3 ? unsigned(NewStg) : 1u;
    scratch.Printf("sublevel%u", level);
    if (QM::Layout* main = layouts[QM::GameStateLayoutID_Main]) {
        QM::Layout_Variable* variable = main->FindVariable(QM::GenerateHashFromString("level"));
        variable->value = scratch;
        variable->default_value = scratch;
    }
}

}  // namespace Zephyrant
