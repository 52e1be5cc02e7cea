/*
 * Decides when each of the 36 achievements is won and announces them one at a time over the game.
 * RegisterAchievements hands the texts and two callbacks to the leaderboard registry: one asks
 * AchievementConditionHolds, the other starts a message that Render then moves and draws frame by
 * frame. Update turns scroll positions into a percentage kept in two globals, which the conditions
 * read beside the handler's own counters. Init has to run before messages can have a sound, and
 * NewRound clears the progress but leaves a running message alone.
 */
#include "game/frontend/AchievementHandler.h"

#include "engine/core/Closure.h"
#include "engine/media/Music.h"
#include "engine/online/Leaderboard.h"

int32_t PercentCompletedTotal = 0;
int32_t PercentCompletedToAdd = 0;

namespace Zephyrant {

AchievementHandler achievement_handler;

// The online ids share their first 16 characters and end in the id.
const char* const l_achievement_info[achievement_count][4] = {
    {"DESTROYED 2%\nOF THESSAR EMPIRE", "ACH_2PCT", "4100000", "ZPHYRACH5T8N3W6J00"},
    {"DESTROYED 5%\nOF THESSAR EMPIRE", "ACH_5PCT", "4100001", "ZPHYRACH5T8N3W6J01"},
    {"DESTROYED 10%\nOF THESSAR EMPIRE", "ACH_10PCT", "4100002", "ZPHYRACH5T8N3W6J02"},
    {"DESTROYED 20%\nOF THESSAR EMPIRE", "ACH_20PCT", "4100003", "ZPHYRACH5T8N3W6J03"},
    {"DESTROYED 30%\nOF THESSAR EMPIRE", "ACH_30PCT", "4100004", "ZPHYRACH5T8N3W6J04"},
    {"DESTROYED 40%\nOF THESSAR EMPIRE", "ACH_40PCT", "4100005", "ZPHYRACH5T8N3W6J05"},
    {"DESTROYED 50%\nOF THESSAR EMPIRE", "ACH_50PCT", "4100006", "ZPHYRACH5T8N3W6J06"},
    {"DESTROYED 60%\nOF THESSAR EMPIRE", "ACH_60PCT", "4100007", "ZPHYRACH5T8N3W6J07"},
    {"DESTROYED 70%\nOF THESSAR EMPIRE", "ACH_70PCT", "4100008", "ZPHYRACH5T8N3W6J08"},
    {"DESTROYED 80%\nOF THESSAR EMPIRE", "ACH_80PCT", "4100009", "ZPHYRACH5T8N3W6J09"},
    {"DESTROYED 100%\nOF THESSAR EMPIRE", "ACH_100PCT", "4100010", "ZPHYRACH5T8N3W6J10"},
    {"DESTROYED\nALL TANKS\nFROM HANGARS", "ACH_ALLTANKS", "4100011", "ZPHYRACH5T8N3W6J11"},
    {"DESTROYED\nALL TRAINS\nON TRACKS", "ACH_ALLTRAINS", "4100012", "ZPHYRACH5T8N3W6J12"},
    {"STEALTH: FLOWN\nACROSS SURFACE -\nZERO EXPLOSIONS", "ACH_NOEXPLOSION", "4100013", "ZPHYRACH5T8N3W6J13"},
    {"COLLECTED 1\nBONUS STAR -\n1000 POINTS EACH", "ACH_1BONUS", "4100014", "ZPHYRACH5T8N3W6J14"},
    {"COLLECTED 5\nBONUS STARS", "ACH_5BONUS", "4100015", "ZPHYRACH5T8N3W6J15"},
    {"COLLECTED 10\nBONUS STARS", "ACH_10BONUS", "4100016", "ZPHYRACH5T8N3W6J16"},
    {"COLLECTED 25\nBONUS STARS", "ACH_25BONUS", "4100017", "ZPHYRACH5T8N3W6J17"},
    {"COLLECTED 50\nBONUS STARS", "ACH_50BONUS", "4100018", "ZPHYRACH5T8N3W6J18"},
    {"COLLECTED 100\nBONUS STARS", "ACH_100BONUS", "4100019", "ZPHYRACH5T8N3W6J19"},
    {"COLLECTED 250\nBONUS STARS", "ACH_250BONUS", "4100020", "ZPHYRACH5T8N3W6J20"},
    {"THESSAR DESTROYED\nWITHOUT USING\nNOVA MISSILE", "ACH_NONOVA", "4100021", "ZPHYRACH5T8N3W6J21"},
    {"COLLECTED ALL\nBONUS STARS\nON SURFACE", "ACH_ALLBONUS0", "4100022", "ZPHYRACH5T8N3W6J22"},
    {"COLLECTED ALL\nBONUS STARS\nIN UNDERWORLD 1", "ACH_ALLBONUS1", "4100023", "ZPHYRACH5T8N3W6J23"},
    {"COLLECTED ALL\nBONUS STARS\nIN UNDERWORLD 2", "ACH_ALLBONUS2", "4100024", "ZPHYRACH5T8N3W6J24"},
    {"COLLECTED ALL\nBONUS STARS\nIN UNDERWORLD 3", "ACH_ALLBONUS3", "4100025", "ZPHYRACH5T8N3W6J25"},
    {"DESTROYED ALL\nMEGA INSECTS\nIN UNDERWORLD 1", "ACH_ALLSCARPIOS", "4100026", "ZPHYRACH5T8N3W6J26"},
    {"DESTROYED ALL\nBEAN STALKS\nIN UNDERWORLD 2", "ACH_ALLBEANS", "4100027", "ZPHYRACH5T8N3W6J27"},
    {"DESTROYED ALL\nATTACK WORMS\nIN UNDERWORLD 3", "ACH_ALLHIDERS", "4100028", "ZPHYRACH5T8N3W6J28"},
    {"RESCUED FELLOW\nCOMMANDERS ON\nCADET", "ACH_DONECADET", "4100029", "ZPHYRACH5T8N3W6J29"},
    {"RESCUED FELLOW\nCOMMANDERS ON\nLIEUTENANT", "ACH_DONELIEUT", "4100030", "ZPHYRACH5T8N3W6J30"},
    {"RESCUED FELLOW\nCOMMANDERS ON\nZEPHYRON LEADER", "ACH_DONESQUAD", "4100031", "ZPHYRACH5T8N3W6J31"},
    {"RESCUED FELLOW\nCOMMANDERS ON\nAIR COMMODORE", "ACH_DONEAIRCO", "4100032", "ZPHYRACH5T8N3W6J32"},
    {"UNDERWORLD 1 OK\nSMALLEST WEAPON\nNO NOVA MISSILES", "ACH_SUB1SMALLNO", "4100033", "ZPHYRACH5T8N3W6J33"},
    {"UNDERWORLD 2 OK\nSMALLEST WEAPON\nNO NOVA MISSILES", "ACH_SUB2SMALLNO", "4100034", "ZPHYRACH5T8N3W6J34"},
    {"UNDERWORLD 3 OK\nSMALLEST WEAPON\nNO NOVA MISSILES", "ACH_SUB3SMALLNO", "4100035", "ZPHYRACH5T8N3W6J35"},
};

// PrepareText splits this at its two line breaks, just as it splits an achievement's text, so it
// fills the same three lines.
const char* const achievement_header_text =
    "*****                  *****\n*** ACHIEVEMENT ***\n **               **";

namespace {

// The surface ends at this scroll position, an underworld level at the other.
constexpr int32_t l_surface_end = 8050;
constexpr int32_t l_underworld_end = 8152;
// After the final enemy, the count from which the game counts as completed.
constexpr int32_t l_completed_after = 99;

// The first line's resting place before it slides in, and the centre column.
constexpr int32_t l_message_top = 223;
constexpr int32_t l_centre_x = 402;
// The lines of a message are drawn at top_line, top_line + 11 and top_line + 22.
constexpr int l_line_spacing = 11;
// At this count Render swaps the header for the achievement's own text and starts the slide again
// from l_message_top.
constexpr uint32_t l_text_frame = 180;

constexpr unsigned int l_shade = 0x222;
const uint16_t l_colours[4] = {0x0FF2, 0x0EE2, 0x0DD2, 0x0CC2};

}  // namespace

// ShowText uses these advances both to measure a line and to draw it, so the two agree and the
// line stays centred. Digits, '%', '*' and '-' take the default of 8.
int AchievementCharAdvance(char c)
{
    switch (c) {
    case ' ':
    case 'I':
        return 6;
    case '!':
    case 'A':
    case 'L':
    case 'O':
    case 'S':
    case 'T':
        return 7;
    case ',':
        return 2;
    case '.':
        return 5;
    case 'U':
        return 9;
    default:
        return 8;
    }
}

// Works only on its arguments and changes none of them. Ids 0 to 9 and 14 to 20 are settled by the
// two tables before the switch; the other ids below 36 each have a case.
bool AchievementConditionHolds(unsigned int id, const AchievementCounters& g, int32_t total, bool underworld3_done)
{
    const bool completed = g.ComGamCounter > l_completed_after;
    const int32_t stars = g.counterBonusStarsTotal;
    const bool small_no_nova = g.flagHadWeaponUpgrade == 0 && g.flagNovaFiredUnderworld == 0;
    // The percentages the first ten stand for, each reached above one less.
    static const int32_t l_percent[10] = {2, 5, 10, 20, 30, 40, 50, 60, 70, 80};
    static const int32_t l_stars[7] = {1, 5, 10, 25, 50, 100, 250};
    if (id < 10)
        return total > l_percent[id] - 1;
    // Id 17 reads entry 3 and so holds from 25 stars on.
    if (id >= 14 && id <= 20)
        return stars > l_stars[id - 14] - 1;
    switch (id) {
    case 10:
        return completed;
    case 11:
        // Equality, not a minimum: a count of 14 would no longer hold.
        return g.Stagen == 0 && g.counterTanksDestroyed == 13;
    case 12:
        return g.Stagen == 0 && g.counterTrainsDestroyed == 31;
    case 13:
        // Holds only while the scroll stands exactly at 8050, so the check has to happen at that
        // position.
        return g.Stagen == 0 && g.YCoord == l_surface_end && g.flagExplosionOccurred == 0;
    case 21:
        return completed && g.flagNovaMissileFired == 0;
    case 22:
        return g.Stagen == 0 && g.counterBonusStarsStage0 > 49;
    case 23:
        // The underworld levels share counterBonusStarsStageX, so Stagen decides which limit
        // applies: 74 stars in the first, 33 in the second and 37 in the third.
        return g.Stagen == 1 && g.counterBonusStarsStageX > 73;
    case 24:
        return g.Stagen == 2 && g.counterBonusStarsStageX > 32;
    case 25:
        return g.Stagen == 3 && g.counterBonusStarsStageX > 36;
    case 26:
        return g.Stagen == 1 && g.counterScarpiosDestroyed > 19;
    case 27:
        return g.Stagen == 2 && g.counterBeansDestroyed > 32;
    case 28:
        return g.Stagen == 3 && g.counterHidersDestroyed > 68;
    case 29:
    case 30:
    case 31:
    case 32:
        // The ids follow the difficulty values in order: id 31 needs optionDifficulty 2.
        return completed && g.optionDifficulty == int32_t(id - 29);
    case 33:
        return g.Stagen == 1 && g.YCoord >= l_underworld_end && small_no_nova;
    case 34:
        return g.Stagen == 2 && g.YCoord >= l_underworld_end && small_no_nova;
    case 35:
        // Uses the handler's own flag because Update clears flagStage3Completed as soon as it has
        // seen it.
        return underworld3_done && small_no_nova;
    default:
        return false;
    }
}

void AchievementHandler::RegisterAchievements(QM::Leaderboards& registry)
{
    // The row number becomes the achievement's id, and the conditions and the message text both go
    // by it. Moving a row without its condition would announce the wrong text.
    for (unsigned int id = 0; id < achievement_count; ++id)
        registry.RegisterAchievement(id, nullptr, l_achievement_info[id][0], l_achievement_info[id][3]);
    QM::ClosureDispMethod_1R<AchievementHandler, bool, QM::Leaderboard_Achievement*> condition(
        this, &AchievementHandler::OnCheckAchievementCondition);
    registry.SetAchievementConditionCallback(&condition);
    QM::ClosureDispMethod_1R<AchievementHandler, bool, QM::Leaderboard_Achievement*> message(
        this, &AchievementHandler::OnTriggerAchievementMessage);
    registry.SetAchievementMessageCallback(&message);
    frame_counter = 0;
    // Until Init supplies the sounds, Render finds null here and runs a message silently.
    sound_manager = nullptr;
}

unsigned int AchievementHandler::Init(QM::SoundManager& sounds)
{
    frame_counter = 0;
    sound_manager = &sounds;
    jingle = sounds.ActivateSoundResource("jinglea");
    NewRound();
    return jingle;
}

void AchievementHandler::NewRound()
{
    AchievementCounters& g = counters;
    // Starts as 1, unlike the other flags, so the stealth achievement (id 13) cannot hold until
    // the flag has been cleared from outside this class.
    g.flagExplosionOccurred = 1;
    g.flagSurfaceOverflown = 0;
    g.flagNovaMissileFired = 0;
    g.flagHadWeaponUpgrade = 0;
    g.flagNovaFiredUnderworld = 0;
    g.flagStage3Completed = 0;
    PercentCompletedTotal = 0;
    PercentCompletedToAdd = 0;
    g.counterTanksDestroyed = 0;
    g.counterTrainsDestroyed = 0;
    g.counterScarpiosDestroyed = 0;
    g.counterBeansDestroyed = 0;
    g.counterHidersDestroyed = 0;
    g.counterBonusStarsTotal = 0;
    g.counterBonusStarsStage0 = 0;
    g.counterBonusStarsStageX = 0;
    underworld3_done = false;
}

void AchievementHandler::Update()
{
    // Positions are compared for equality, so progress relies on an Update seeing each mark. The
    // surface gives 2 + 3 + 5 + 10 = 20 percent, the first two underworld levels 20 each, and the
    // third 10 at its halfway mark and 10 at its end, 80 in all.
    const AchievementCounters& g = counters;
    switch (g.Stagen) {
    case 0:
        if (g.YCoord == 1100 && g.IntroScrollCounter == 0)
            PercentCompletedToAdd += 2;
        else if (g.YCoord == 2100)
            PercentCompletedToAdd += 3;
        else if (g.YCoord == 3700)
            PercentCompletedToAdd += 5;
        else if (g.YCoord == 7400)
            PercentCompletedToAdd += 10;
        break;
    case 1:
        if (g.YCoord == 3700 || g.YCoord == l_underworld_end)
            PercentCompletedToAdd += 10;
        break;
    case 2:
        if (g.YCoord == 3800 || g.YCoord == l_underworld_end)
            PercentCompletedToAdd += 10;
        break;
    case 3:
        if (g.YCoord == 3700)
            PercentCompletedToAdd += 10;
        break;
    default:
        break;
    }
    // The end of the third underworld level is taken whenever the game
    // reports it, so its ten percent and achievement 35 can be won.
    if (counters.flagStage3Completed != 0) {
        // Cleared at once so that one report counts once; underworld3_done keeps the fact until
        // NewRound.
        counters.flagStage3Completed = 0;
        underworld3_done = true;
        // From 70 to 99 the total is set to 80 instead of raised, and a waiting increment is
        // dropped. A repeated report therefore cannot push it further: 70 becomes 80, and 80 stays
        // 80. Outside that range ten is added, so 40 becomes 50.
        if (PercentCompletedTotal >= 70 && PercentCompletedTotal <= 99) {
            PercentCompletedToAdd = 0;
            PercentCompletedTotal = 80;
        } else {
            PercentCompletedToAdd += 10;
        }
    }
    // Moving the increment over and zeroing it makes sure it is counted once.
    if (PercentCompletedToAdd != 0) {
        PercentCompletedTotal += PercentCompletedToAdd;
        PercentCompletedToAdd = 0;
    }
    // Set as soon as a level above 0 is seen and never cleared here, so losing the upgrade later
    // does not bring back the smallest-weapon achievements.
    if (g.Pl1Level != 0)
        counters.flagHadWeaponUpgrade = 1;
}

bool AchievementHandler::OnCheckAchievementCondition(QM::Leaderboard_Achievement* achievement)
{
    if (achievement == nullptr)
        return false;
    bool holds = AchievementConditionHolds(achievement->id, counters, PercentCompletedTotal, underworld3_done);
    // The whole empire: every percentage below is reached at the next check.
    if (holds && achievement->id == 10)
        PercentCompletedTotal = 100;
    return holds;
}

bool AchievementHandler::OnTriggerAchievementMessage(QM::Leaderboard_Achievement* achievement)
{
    // One message at a time: lines and top_line hold a single text, and a second start would
    // overwrite it.
    if (frame_counter != 0 || achievement == nullptr)
        return false;
    // Kept for later, since the header is prepared first and Render fetches the achievement's text
    // only at frame 180.
    shown_achievement = achievement->id;
    top_line = l_message_top;
    frame_counter = 1;
    PrepareText(achievement_header);
    return true;
}

// Ids from 36 on select the header. Text after a third line break is dropped, and a text with
// fewer lines leaves the rest empty, so nothing of the previous message remains.
void AchievementHandler::PrepareText(unsigned int id)
{
    const char* source = id < achievement_count ? l_achievement_info[id][0] : achievement_header_text;
    for (unsigned int i = 0; i < 3; ++i) {
        lines[i].Empty();
        line_start[i] = 0;
    }
    unsigned int line = 0;
    for (const char* p = source; *p != 0; ++p) {
        if (*p == '\n') {
            if (++line == 3)
                break;
            continue;
        }
        lines[line].Concat(*p);
    }
    ShowText(false);
}

// Measuring must come before drawing, because drawing starts from the line_start values that
// measuring leaves.
void AchievementHandler::ShowText(bool draw)
{
    for (unsigned int i = 0; i < 3; ++i) {
        const QM::TString& text = lines[i];
        if (!draw) {
            int32_t width = 0;
            for (unsigned int k = 0; k < text.Length(); ++k)
                width += AchievementCharAdvance(text[k]);
            // "DESTROYED 2%" is 91 pixels wide, so it starts at 402 - 45 = 357.
            line_start[i] = l_centre_x - width / 2;
            continue;
        }
        if (print_letter == nullptr)
            continue;
        int x = line_start[i];
        int y = top_line + l_line_spacing * int(i);
        for (unsigned int k = 0; k < text.Length(); ++k) {
            char c = text[k];
            // 'U' is drawn one pixel further right within its advance of 9; the next letter is not
            // affected.
            print_letter(c, c == 'U' ? x + 1 : x, y, l_shade, l_colours);
            x += AchievementCharAdvance(c);
        }
    }
}

void AchievementHandler::Render()
{
    // In a demo or after a two-player game the count stands still, so a running message is held
    // rather than ended, and OnTriggerAchievementMessage keeps refusing new ones.
    if (frame_counter == 0 || counters.GamDem != 0 || counters.flagLatestGameWasTwoPlayer != 0)
        return;
    // The count was set to 1 when the message started, so the first frame handled here is 2.
    const uint32_t c = ++frame_counter;
    if (c < l_text_frame) {
        if (c == 5 && sound_manager != nullptr)
            sound_manager->Play(jingle, nullptr);
        // Drawn before top_line moves, so a step shows in the next frame.
        ShowText(true);
        if (c < 71) {
            // Skipping two frames slows the end of the slide. Frames 2 to 70 move 67 pixels, from
            // 223 to 290, where the header rests until frame 145.
            if (c != 67 && c != 69)
                top_line += 1;
        } else if (c >= 145) {
            // Two single steps, then double ones: frames 145 to 179 take back 68 pixels, down to
            // 222.
            top_line -= (c == 145 || c == 146) ? 1 : 2;
        }
        return;
    }
    if (c == l_text_frame) {
        // Back to the start exactly, since the header's way out ends one pixel off.
        top_line = l_message_top;
        if (sound_manager != nullptr)
            sound_manager->Play(jingle, nullptr);
        PrepareText(shown_achievement);
    }
    ShowText(true);
    if (c < 251) {
        // The same slide for the text, with frame 180 included: 69 pixels, from 223 to 292.
        if (c != 247 && c != 249)
            top_line += 1;
    } else if (c >= 425) {
        top_line -= (c == 425 || c == 426) ? 1 : 2;
    }
    // The last frame is still drawn; zero then lets the next achievement in.
    if (c == achievement_message_frames)
        frame_counter = 0;
}

}  // namespace Zephyrant
