/*
 * Keeps the players' scores as eight ASCII digits, draws the panel and steps the game-over and
 * demo sequences. Additions work on the digits directly; scores become integers for the high-score
 * comparison. Drawing has side effects: while GamDem is set, each PriSco call advances the demo by
 * one count, and ScoHig carries either the high score or the demo's text to the same panel place.
 * EntNam watches the players' states and leaves the countdown to a continue offer to DoName. Both
 * sequences leave the screen through FrameCallType and share ScreenTouched, LisCnt and Timers.
 */
#include "game/core/Score.h"

#include <cstring>
#include <initializer_list>

#include "game/core/Drawing.h"
#include "game/core/Globals.h"
#include "game/core/ManagerView.h"
#include "game/core/Players.h"
#include "game/core/Records.h"
#include "game/core/Sound.h"
#include "game/frontend/LeaderBoardHandler.h"

// In the form AddSco takes: most significant digit first, no terminating null. This one is worth
// 1000, AddCol 10000.
char AddCom[8] = {'0', '0', '0', '0', '1', '0', '0', '0'};
char AddBon[8] = {'0', '0', '0', '0', '1', '0', '0', '0'};
char AddCol[8] = {'0', '0', '0', '1', '0', '0', '0', '0'};
// PreAdd rewrites only the last four digits and relies on the first four staying '0'.
char AddBuf[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
char ScoHig[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

namespace {

constexpr int kScoreDigits = 8;

// Panel places (playfield coordinates) and picture sizes.
constexpr int kScore1X = 273, kScore2X = 461, kHighX = 369, kFpsX = 349;
constexpr int kScoreY = 269, kBadgeY = 258, kNovaY = 497;
constexpr int kUp1X = 279, kUp2X = 469, kHighAX = 385, kHighBX = 401;
constexpr int kLives1X = 299, kLives2X = 487, kLivesStep = 8;
constexpr int kNova1X = 257, kNova2X = 527, kNovaStep = 16;
constexpr int kBadgeWidth = 16, kBadgeHeight = 9, kNovaHeight = 13;
// Icons past these no longer lie on the screen; the loops stop there.
constexpr int kMaxLivesIcons = 32, kMaxNovaIcons = 18;

constexpr int kSfxLeave = 30;
constexpr int kSfxContinue = 19;
constexpr int kHighScoreMusic = 3;

// The high-score list at a game's end: rows, and calls until it fades.
constexpr int32_t kHiTablShown = 14;
constexpr int32_t kEndListTimer = 20100;
constexpr int32_t kDemoListTimer = 380;

// Continue prompt: the fader counts that mean "prompt up".
constexpr uint16_t kPromptFade = 999;
constexpr uint16_t kPromptShown = 998;

// Each text must be exactly eight characters long, because HanDem copies that many into ScoHig
// without looking for an end.
const char kTextDemo[] = "  DEMO  ";
const char kTextScores[] = " SCORES ";
const char kTextPoints[] = " POINTS ";
const char kTextCredits[] = " CREDITS";

// The demo's list changes: from which count, the table, its rows and timer.
struct DemoList {
    // Compared for equality, so a list starts on one single count; HanDem's steps of one make sure
    // that none is skipped.
    int32_t count;
    const uint8_t* table;
    int32_t rows;
    int32_t timer;
};
const DemoList kDemoLists[] = {
    {kDemoScores, HiTabl, 14, kDemoListTimer},  {kDemoPoints, PoiTab, 6, kDemoListTimer},
    {kDemoPoints2, SecTab, 5, kDemoListTimer},  {kDemoCredits, CreTab, 10, 370},
    {kDemoCredits2, CodTab, 12, kDemoListTimer}, {kDemoCredits3, BetTab, 16, kDemoListTimer},
};

void PrintCharacter(char c, int x, int y) {
    // Where char is signed, the cast keeps codes above 127 at 128 to 255. A code without a glyph
    // draws nothing, but PrintField still leaves its cell free.
    const unsigned code = static_cast<unsigned char>(c);
    if (!CharactersetPtr || code < kFirstGlyph || code >= kFirstGlyph + kGlyphCount) return;
    PrintSprite2(CharactersetPtr + (code - kFirstGlyph) * kGlyphPixels, x, y, kGlyphWidth, kGlyphRows, -1);
}

// Exactly count characters from text; never reads or draws more.
void PrintField(const char* text, int count, int x, int y) {
    for (int i = 0; i < count; ++i) PrintCharacter(text[i], x + kGlyphWidth * i, y);
}

void PrintIcon(const uint16_t* picture, int x, int y, int height) {
    if (picture) PrintSprite2(picture, x, y, kBadgeWidth, height, -1);
}

bool Present(const PlayerStruct& p) { return p.present != 0; }

unsigned int ScoreValue(const PlayerStruct& p) {
    return Zephyrant::ConvertCharToIntScore(reinterpret_cast<const unsigned char*>(p.score));
}

// With two players the sum counts: 50000 and 30000 against a best of 70000 shows 80000. A tie
// still shows the stored best score.
void FillHighScoreField() {
    unsigned int current = ScoreValue(Pl1Dat);
    if (Present(Pl2Dat)) current += ScoreValue(Pl2Dat);
    unsigned char field[kScoreDigits];
    // The conversions take unsigned char, so they work on a copy that starts out with the digits
    // shown so far.
    std::memcpy(field, ScoHig, kScoreDigits);
    if (current > Zephyrant::leaderboard_handler.best_score)
        Zephyrant::ConvertIntToCharScore(field, current);
    else
        Zephyrant::leaderboard_handler.GetCurrentHiscoreAs8Chars(field);
    std::memcpy(ScoHig, field, kScoreDigits);
}

void LeaveGameScreen() { FrameCallType = FrameCall_Leave; }

// The demo's players fly off and leave no shot behind when the lists begin.
void EndDemoPlay() {
    for (PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
        p->y = 256;
        p->state = PlayerState_Out;
        for (MissileStruct& m : p->missiles) m = MissileStruct{};
    }
    for (BulletStruct& b : BulDat) b = BulletStruct{};
}

const char* DemoPhaseText() {
    // The tests run in ascending order, so each phase lasts until the next threshold is reached.
    if (DemCnt < kDemoScores) return kTextDemo;
    if (DemCnt < kDemoPoints) return kTextScores;
    if (DemCnt < kDemoCredits) return kTextPoints;
    return kTextCredits;
}

}  // namespace

// Adds an eight-digit decimal value to the player's eight score digits; the
// score wraps past 99999999.
void AddSco(PlayerStruct* player, const char* digits) {
    // Works from the last digit to the first: 7 + 5 writes 2 and carries 1. Both inputs must hold
    // only '0' to '9', and the carry out of the first digit is dropped.
    int carry = 0;
    for (int i = 7; i >= 0; --i) {
        int d = (player->score[i] - '0') + (digits[i] - '0') + carry;
        carry = d >= 10;
        player->score[i] = static_cast<char>('0' + (d % 10));
    }
}

// The value holds four decimal digits, one per nibble, with its two bytes swapped: 0x5012 becomes
// 00001250 and adds 1250. Each nibble must be 0 to 9.
void PreAdd(PlayerStruct* player, unsigned short value) {
    AddBuf[4] = static_cast<char>('0' + ((value >> 4) & 15));
    AddBuf[5] = static_cast<char>('0' + (value & 15));
    AddBuf[6] = static_cast<char>('0' + (value >> 12));
    AddBuf[7] = static_cast<char>('0' + ((value >> 8) & 15));
    AddSco(player, AddBuf);
}

void PriSco() {
    PrintField(Pl1Dat.score, kScoreDigits, kScore1X, kScoreY);
    if (Present(Pl2Dat)) PrintField(Pl2Dat.score, kScoreDigits, kScore2X, kScoreY);
    // Either branch fills ScoHig, so this has to come before the field is printed.
    if (GamDem)
        HanDem();
    else
        FillHighScoreField();
    PrintField(ScoHig, kScoreDigits, kHighX, kScoreY);
    const MORVANE::ManagerView* manager = MORVANE::CurrentManagerView;
    if (manager && manager->showfps) {
        char text[9];
        FrameRateText(manager->fps, text);
        // The length is capped at the field's eight characters, and a shorter text ends at its
        // null.
        PrintField(text, static_cast<int>(strnlen(text, kScoreDigits)), kFpsX, kBadgeY);
    }
}

void PrUpHi() {
    PrintIcon(Up1Ptr, kUp1X, kBadgeY, kBadgeHeight);
    if (Present(Pl2Dat)) PrintIcon(Up2Ptr, kUp2X, kBadgeY, kBadgeHeight);
    PrintIcon(HighAPtr, kHighAX, kBadgeY, kBadgeHeight);
    PrintIcon(HighBPtr, kHighBX, kBadgeY, kBadgeHeight);
}

void PriLiv() {
    // Icons are 16 wide but 8 apart, so they overlap by half: three lives lie at x 299, 307 and
    // 315.
    for (int i = 0; i < Pl1Dat.lives && i < kMaxLivesIcons; ++i)
        PrintIcon(SomeShip1Ptr, kLives1X + kLivesStep * i, kBadgeY, kBadgeHeight);
    if (!Present(Pl2Dat)) return;
    for (int i = 0; i < Pl2Dat.lives && i < kMaxLivesIcons; ++i)
        PrintIcon(SomeShip2Ptr, kLives2X + kLivesStep * i, kBadgeY, kBadgeHeight);
}

void PriSmr() {
    for (int i = 0; i < Pl1Dat.novas && i < kMaxNovaIcons; ++i)
        PrintIcon(SmartBombIcon1Ptr, kNova1X + kNovaStep * i, kNovaY, kNovaHeight);
    if (!Present(Pl2Dat)) return;
    // The second player's row grows to the left from its edge: 527, 511, 495.
    for (int i = 0; i < Pl2Dat.novas && i < kMaxNovaIcons; ++i)
        PrintIcon(SmartBombIcon2Ptr, kNova2X - kNovaStep * i, kNovaY, kNovaHeight);
}

void EntNam() {
    NonEne = 0;
    bool anyPlaying = false;
    bool allDone = true;
    for (const PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
        if (!Present(*p)) continue;
        if (p->state < PlayerState_GameOver) anyPlaying = true;
        // DoName starts fadeCount at 999, so a player with an open offer counts as done only once
        // it has come down to 998.
        if (p->state != PlayerState_Out && p->fadeCount != kPromptShown) allDone = false;
    }
    if (!anyPlaying) NonEne = 255;
    if (allDone) {
        // The delay runs down only while all present players are done. A touch made during it is
        // discarded when it reaches 0, so it cannot close the list that may open in this same
        // call.
        if (ExGame != 0) {
            ExGame = static_cast<int16_t>(ExGame - 1);
            if (ExGame == 0) ScreenTouched = 0;
        }
        if (ExGame == 0 && ScreenTouched) {
            ScreenTouched = 0;
            // Silent when the high-score list had already been opened.
            if (!EndLis) PlaySfx(kSfxLeave);
            EndLis = 0;
            LeaveGameScreen();
        } else if (ExGame == 0 && LisCnt == 0 && DemCnt == 0 && !EndLis) {
            ScreenTouched = 0;
            // Together with LisCnt this keeps the list from being started again on the next call.
            EndLis = 255;
            LisCnt = 1;
            Tables = HiTabl;
            AntLis = kHiTablShown;
            Timers = kEndListTimer;
            if (Musicbox) Musicbox->SetupMusic(kHighScoreMusic, false);
        }
    }
    // Runs after the checks above, so an offer or a change to Out made here is first seen there on
    // the next call.
    if (Pl1Dat.state == PlayerState_GameOver) DoName(&Pl1Dat);
    if (Pl2Dat.state == PlayerState_GameOver) DoName(&Pl2Dat);
}

void DoName(PlayerStruct* p) {
    if (!p->continueOffered) {
        // A countdown already at 0 ends now rather than wrapping to 65535.
        if (p->nameCountdown != 0) p->nameCountdown -= 1;
        // continueOffered is set in both cases, so this step happens once per countdown;
        // noContinue sends the player straight to Out.
        if (p->nameCountdown == 0) {
            p->continueOffered = 255;
            if (p->noContinue) {
                p->state = PlayerState_Out;
            } else {
                p->fadeProgress = 0;
                p->fadeCount = p->fadeStart = kPromptFade;
                p->panelImage = FireToContPtr;
                // One delay serves both players: a later offer to the other player starts it
                // afresh.
                ExGame = kExitGameDelay;
            }
        }
    }
    // Tested outside the countdown branch, so a fire latch that is already set accepts the offer
    // in the very call that makes it.
    if (p->continueOffered && p->fireLatch && !p->noContinue) {
        SomPly(p);
        PlaySfx(kSfxContinue);
    }
}

void HanDem() {
    // Starts blank on each call, which gives the text its blinking and leaves the field empty when
    // the demo ends below.
    std::memset(ScoHig, ' ', kScoreDigits);
    DemCnt += 1;
    // The count was raised just before, so this runs on one call only.
    if (DemCnt == kDemoScores) {
        // From here on the waves are the parade of the enemies with their points.
        EneAdr = Apenes;
        EndDemoPlay();
    }
    for (const DemoList& list : kDemoLists) {
        if (DemCnt != list.count) continue;
        Tables = list.table;
        AntLis = list.rows;
        Timers = list.timer;
        // Restarts the list sequence even if the previous list is still showing.
        LisCnt = 1;
    }
    if (DemCnt >= kDemoEnd) {
        // With GamDem cleared, the next PriSco call goes back to filling in the high score.
        GamDem = 0;
        LeaveGameScreen();
        return;
    }
    // Shown for 24 of every 32 counts of Countr and blank for the other 8.
    if ((Countr & 31) < 24) std::memcpy(ScoHig, DemoPhaseText(), kScoreDigits);
    // Before kDemoPressFrom a touch is neither acted on nor cleared here.
    if (DemCnt >= kDemoPressFrom && ScreenTouched) {
        GamDem = 0;
        ScreenTouched = 0;
        PlaySfx(kSfxLeave);
        LeaveGameScreen();
    }
}
