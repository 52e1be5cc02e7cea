#include "game/core/Slides.h"

#include <cstring>

#include "game/core/Drawing.h"
#include "game/core/Players.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Records.h"
#include "game/core/Resets.h"
#include "game/core/Sound.h"

const uint16_t DummyCol[4] = {0x0F0, 0x0F0, 0x0F0, 0x0F0};

// Speeds of the letter pairs in 1/64 pixel per call: the fly-in from entry 0,
// the same twelve reversed for the fly-out.
const int16_t LisXAd[24] = {
    121, 141, 161, 180, 199, 218, 238, 258, 277, 297, 317, 336,
    336, 317, 297, 277, 258, 238, 218, 199, 180, 161, 141, 121,
};

SlideStruct* const PicXTx = &FinTxt[kEndingSlides - 1];

void InitLists() {
    static uint8_t l_bonus_table[8 * kListRowBytes];
    static bool l_saved = false;
    if (!l_saved) {
        std::memcpy(l_bonus_table, BonTab, sizeof l_bonus_table);
        l_saved = true;
    }
    std::memcpy(BonTab, l_bonus_table, sizeof l_bonus_table);
    EndLis = 0;
    LisCnt = 0;
    Tables = nullptr;
    AntLis = 0;
    Timers = 0;
    std::memset(LisXCo, 0, sizeof LisXCo);
    SlidePtr = nullptr;
    SaveA4 = nullptr;
    StoryPause = 0;
    ExiSto = 0;
    ActiveLine = ActivePos = XPos = 0;
}

// ---- List screens ------------------------------------------------------------

namespace {

constexpr int kPairsHiTabl = 12, kPairs = 8;
constexpr int kLetterX0 = 113, kLetterX1 = 121, kLetterY = 240;
constexpr int kPositionScale = 64;
constexpr uint16_t kListShade = 0x600;
constexpr int kColourCycle = 64;
constexpr int kColoursPerGroup = 4;
constexpr int kRowStep = 12;              // calls between the rows' starts
constexpr int kFlyInStart = 2, kFlyInCalls = 52, kFlyOutCalls = 58;
constexpr int kFlyOutSpeedHiTabl = 12, kFlyOutSpeed = 16;

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// How long a list stays after its rows have begun to fly out.
int ListDuration(const uint8_t* table) {
    if (table == Compl9) return 135;
    if (table == GoFinl) return 170;
    if (table == HiTabl) return 205;
    if (table == CreTab) return 175;
    if (table == CodTab) return 205;
    if (table == BetTab) return 275;
    return 125;
}

// The rows of the table up to its end row and within the positions.
int TableRows(const uint8_t* table, int pairs) {
    int rows = 0;
    while (rows < kListPositions / pairs && Be16(table + rows * kListRowBytes) != 0) ++rows;
    return rows;
}

void DrawRow(const uint8_t* row, const uint16_t* positions, int pairs, int& colour) {
    const int y = Be16(row + 2) + kLetterY;
    const char* text = reinterpret_cast<const char*>(row + kListTextOffset);
    for (int j = 0; j < pairs; ++j) {
        const int x = positions[j] / kPositionScale;
        const uint16_t* colours = LisCol + colour;
        const char first = text[2 * j];
        // The first letter of every second pair is the third of its group.
        if ((j & 1) && first == '%')
            PrintBonusSpriteWithShade2(first, x + kLetterX0, y, kListShade, colours);
        else
            PrintLetterWithShade2(first, x + kLetterX0, y, kListShade, colours);
        PrintLetterWithShade2(text[2 * j + 1], x + kLetterX1, y, kListShade, colours);
        if (j & 1) {
            colour += kColoursPerGroup;
            if (colour >= kColourCycle) colour -= kColourCycle;
        }
    }
}

}  // namespace

void Lister() {
    if (LisCnt == 0 || !Tables) return;
    const bool hi = Tables == HiTabl;
    const int pairs = hi ? kPairsHiTabl : kPairs;
    // Rows past the table's end row are neither drawn nor moved.
    const int rows = TableRows(Tables, pairs);
    const int shown = AntLis < rows ? AntLis : rows;
    if (LisCnt == 1) {
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < pairs; ++k)
                LisXCo[r * pairs + k] = static_cast<uint16_t>(Be16(Tables + r * kListRowBytes) * kPositionScale);
    }

    int colour = (Countr / 4) % kColourCycle;
    if (colour < 0) colour += kColourCycle;
    for (int r = 0; r < shown; ++r) {
        DrawRow(Tables + r * kListRowBytes, LisXCo + r * pairs, pairs, colour);
        colour -= hi ? 19 : 11;
        if (colour < 0) colour += kColourCycle;
    }

    const bool flyIn = LisCnt <= Timers;
    const int speeds = flyIn ? 0 : hi ? kFlyOutSpeedHiTabl : kFlyOutSpeed;
    const int16_t count = static_cast<int16_t>(LisCnt);
    for (int r = 0; r < shown; ++r) {
        const int start = flyIn ? kFlyInStart + kRowStep * r : Timers + kRowStep * r;
        const int16_t from = static_cast<int16_t>(start);
        const int16_t to = static_cast<int16_t>(start + (flyIn ? kFlyInCalls : kFlyOutCalls));
        if (count < from || count >= to) continue;
        for (int k = 0; k < pairs; ++k)
            LisXCo[r * pairs + k] = static_cast<uint16_t>(LisXCo[r * pairs + k] + LisXAd[speeds + k]);
    }

    LisCnt += 1;
    if (static_cast<int16_t>(LisCnt - ListDuration(Tables)) >= Timers) {
        LisCnt = 0;
        if (EndLis) {
            EndLis = 0;
            if (Musicbox) Musicbox->SetupMusic(1, true);
            FrameCallType = FrameCall_Leave;
        }
    }
}

// ---- Slide shows -------------------------------------------------------------

namespace {

constexpr int kClearCall = 0, kPictureCall = 6, kFirstTypingCall = 10, kTypingPeriod = 4;
constexpr int kSkipAfter = 12;
constexpr int kPictureWidth = 240, kPictureHeight = 160;
constexpr int kPictureX = 280, kPictureX256 = 264, kPictureY = 304;
constexpr int kTextX = 256, kColumnStep = 7, kTextY = 284;
constexpr uint16_t kSlideShade = 0x222;
constexpr int kRowPause = 10, kSlidePause = 100, kLongSlidePause = 300;
constexpr int kStoryEndPause = 200, kEndingEndPause = 1;
constexpr int kLongPauseSlide = 3;   // the fourth ending slide
constexpr int kTypingSound = 29, kSkipSound = 30;
constexpr int kEndingMusic = 4, kGameMusic = 2;
constexpr int kBulletSpeedUp = 128;
constexpr int kLettersAlone = 3;     // letters per call when the polygon renderer draws alone

int Advance(char c) {
    switch (c) {
    case ' ': return 5;
    case '.': case '6': case 'I': return 6;
    case '0': case '1': case '2': case 'A': case 'N': case 'O': case 'S': case 'T': case 'U': return 7;
    default: return 8;
    }
}

bool Ending() { return SaveA4 == FinTxt; }
const uint8_t* RowOf(int line) { return SlidePtr->text + line * kSlideRowBytes; }

// Moves on to the next slide; at the table's end the show is to end.
void NextSlide() {
    ++SlidePtr;
    if (!SlidePtr->text) ExiSto = static_cast<uint8_t>(ExiSto - 1);
}

// The slide's rows are done: the pause before the next one.
void EndSlide(bool& slideEnded) {
    const bool longPause = Ending() && SlidePtr == FinTxt + kLongPauseSlide;
    StoryPause = longPause ? kLongSlidePause : kSlidePause;
    NextSlide();
    if (!SlidePtr->text) StoryPause = Ending() ? kEndingEndPause : kStoryEndPause;
    slideEnded = true;
}

// Types one letter; false when typing stops for this call.
bool TypeLetter(bool& slideEnded) {
    const uint8_t* row = RowOf(ActiveLine);
    if (row[0] == 0) {   // a slide without rows
        EndSlide(slideEnded);
        return false;
    }
    const char* text = reinterpret_cast<const char*>(row + 2);
    if (ActivePos == 0) XPos = kTextX + kColumnStep * row[1];
    const char c = text[ActivePos];
    if (c != 0) {
        PrintLetterWithShade2(c, XPos, row[0] + kTextY, kSlideShade, DummyCol);
        XPos += Advance(c);
        if (c != ' ') PlaySfx(kTypingSound);
        ++ActivePos;
    }
    // A row holds at most 40 characters before its end byte.
    if (c != 0 && ActivePos < kSlideTextBytes - 1 && text[ActivePos] != 0) return true;
    ++ActiveLine;
    ActivePos = 0;
    StoryPause = kRowPause;
    if (RowOf(ActiveLine)[0] == 0) EndSlide(slideEnded);
    return false;
}

void EndShow() {
    const bool ending = Ending();
    SlidePtr = nullptr;
    if (!ending) {
        FrameCallType = FrameCall_Leave;
        return;
    }
    BulSpd = static_cast<int16_t>(BulSpd + kBulletSpeedUp);
    ResNew();
    StrPla(&Pl1Dat);
    StrPla(&Pl2Dat);
    IntroScrollCounter = 126;
    ActiveScreenNum = 0;
    ActiveScreenPtr = ScreenPtr0;
    Countr = 0;
    if (Musicbox) Musicbox->SetupMusic(kGameMusic, true);
    FrameCallType = FrameCall_Game;
}

}  // namespace

uint16_t* FrameCallFuncStory() {
    ActiveScreenPtr = ScreenPtr0;
    ActiveScreenNum = 0;
    FramePrintType = 3;
    if (Countr == -1) {
        Countr = 0;
        SaveA4 = SlidePtr;
        StoryPause = 0;
        ExiSto = 0;
        ComGamCounter = 0;
        ComGam = 0;
        FlkCnt = 0;
        if (Ending() && Musicbox) Musicbox->SetupMusic(kEndingMusic, true);
    }
    if (!SlidePtr) {   // no show
        EndShow();
        return ScreenPtr0;
    }
    if (StoryPause != 0) {
        if (--StoryPause == 0 && ExiSto) {
            EndShow();
            return ScreenPtr0;
        }
    } else if (!SlidePtr->text) {   // a show without slides, or past its last
        EndShow();
        return ScreenPtr0;
    } else {
        bool slideEnded = false;
        if (Countr == kClearCall) {
            if (ScreenPtr0 && !MORVANE::PolygonRenderer::IsUsedNowForReal()) std::memset(ScreenPtr0, 0, sizeof(uint16_t) * 256 * PxShWdGL);
            ActiveLine = 0;
            ActivePos = 0;
        }
        if (Countr == kPictureCall && SlidePtr->picture)
            PrintSprite2(SlidePtr->picture, PxShWdGL == 256 ? kPictureX256 : kPictureX, kPictureY, kPictureWidth,
                         kPictureHeight, -1);
        if (Countr > kFirstTypingCall && Countr % kTypingPeriod == 0) {
            // The renderer never takes calls during the show, so "draws alone"
            // is the enable state itself; the clear above also asks that it
            // take calls now.
            const int letters = MORVANE::PolygonRenderer::DrawsAlone() ? kLettersAlone : 1;
            for (int i = 0; i < letters && TypeLetter(slideEnded); ++i) {
            }
        }
        Countr = slideEnded ? 0 : Countr + 1;
    }
    if (Countr > kSkipAfter && ScreenTouched && SlidePtr && SlidePtr->text) {
        ScreenTouched = 0;
        PlaySfx(kSkipSound);
        Countr = 0;
        NextSlide();
        StoryPause = 1;
    }
    return ScreenPtr0;
}
