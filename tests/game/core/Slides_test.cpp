/*
 * Exercises the typed story slides and the lists that fly in and out, by calling
 * FrameCallFuncStory and Lister one frame at a time. Both are driven through globals: SlidePtr,
 * ActiveLine, ActivePos and Countr say where a show stands, and Tables, AntLis, Timers and LisCnt
 * do the same for a list. StartShow or StartList must therefore set them before the first call.
 * The tests use small tables built here for exact steps, and the game's own tables for limits,
 * timing and the ending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/core/Bullets.h"
#include "game/core/Flow.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Slides.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

class SlidesAndLists : public testing::Test {
protected:
    // Built anew for each test, ahead of the body, so every test starts with a manager in the
    // in-game state.
    core_test::ManagerHolder manager{StateId_InGame};

    // One slide row: line, column, text.
    static std::vector<uint8_t> Row(uint8_t y, uint8_t x, const char* text) {
        // Starting from zeros gives the text its end byte, as long as it is shorter than the room
        // left after the two position bytes.
        std::vector<uint8_t> row(kSlideRowBytes, 0);
        row[0] = y;
        row[1] = x;
        std::memcpy(row.data() + 2, text, std::strlen(text));
        return row;
    }
    // The slide tables keep plain pointers into the returned bytes, so the vector must outlive the
    // show that reads it.
    static std::vector<uint8_t> Slide(std::initializer_list<std::vector<uint8_t>> rows) {
        std::vector<uint8_t> out;
        for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
        out.resize(out.size() + kSlideRowBytes, 0);   // the end row
        return out;
    }
    void StartShow(SlideStruct* table) {
        SlidePtr = table;
        // Countr at -1 is the state from which these tests begin a show. ActivePos and ActiveLine
        // are left as they were.
        Countr = -1;
        FrameCallType = FrameCall_Story;
        ScreenTouched = 0;
    }
    void StartList(const uint8_t* table, int rows, int timers) {
        Tables = table;
        AntLis = rows;
        Timers = timers;
        EndLis = 0;
        // 1 marks a list that is about to start and 0 one that is over, which is why the tests
        // loop until LisCnt returns to 0.
        LisCnt = 1;
    }
};

}  // namespace

TEST_F(SlidesAndLists, LettersAdvanceByTheirWidths) {
    const auto rows = Slide({Row(20, 2, "A I")});
    SlideStruct table[2] = {{nullptr, rows.data()}, {nullptr, nullptr}};
    StartShow(table);
    std::vector<int> xs;
    int pos = -1;
    for (int i = 0; i < 40; ++i) {
        FrameCallFuncStory();
        // A position is noted only when a letter was typed. The last letter puts ActivePos back to
        // 0 and so is not noted; its end position, 282 + 6 = 288, is checked through XPos instead.
        if (ActivePos != pos && ActivePos != 0) xs.push_back(XPos);
        pos = ActivePos;
    }
    // A at 270, the space at 277, I at 282: the positions after each letter.
    EXPECT_EQ(xs, (std::vector<int>{277, 282}));
    EXPECT_EQ(XPos, 288);
    EXPECT_EQ(SlidePtr, table + 1) << "a one-row slide ends with its row";
    EXPECT_NE(ExiSto, 0);
}

TEST_F(SlidesAndLists, APolygonOnlyPictureTypesThreeLettersACallOnAClearedScreen) {
    // Sixteen letters are enough for three typing calls of three letters, so the row cannot end
    // within the 24 calls.
    const auto rows = Slide({Row(20, 2, "ABCDEFGHIJKLMNOP")});
    SlideStruct table[2] = {{nullptr, rows.data()}, {nullptr, nullptr}};
    struct Case {
        int32_t enableState;
        int lettersPerTypingCall;
    };
    for (const Case c : {Case{0, 1}, Case{1, 3}}) {
        MORVANE::PolygonRenderer::enable_state = c.enableState;
        // White beforehand, so that a black first pixel proves the clearing.
        std::fill(ScreenPtr0, ScreenPtr0 + 256 * PxShWdGL, uint16_t(0xFFFF));
        StartShow(table);
        // StartShow leaves the position of the previous case in place. Without this reset, the
        // first call's jump back would be counted as typing.
        ActivePos = 0;
        std::vector<int> typed;
        for (int i = 0; i < 24; ++i) {
            const int before = ActivePos;
            FrameCallFuncStory();
            if (ActivePos != before) typed.push_back(ActivePos - before);
        }
        EXPECT_EQ(typed, std::vector<int>(3, c.lettersPerTypingCall)) << "enable state " << c.enableState;
        EXPECT_EQ(ScreenPtr0[0], 0) << "the show clears the frame buffer it still draws into";
    }
    // The state is global, so it is put back for the tests that follow.
    MORVANE::PolygonRenderer::enable_state = -1;
}

TEST_F(SlidesAndLists, TypingStopsAtARowsLastByteAndAShowWithoutSlidesEnds) {
    // A row whose 41 characters leave no room for its end byte.
    auto rows = Slide({Row(20, 0, ""), Row(40, 0, "B")});
    // Fills all 41 text bytes, so the row has no zero to stop at and the next byte in memory
    // belongs to the row with the B.
    std::memset(rows.data() + 2, 'A', kSlideTextBytes);
    SlideStruct table[2] = {{nullptr, rows.data()}, {nullptr, nullptr}};
    StartShow(table);
    int typed = 0;
    for (int i = 0; i < 400 && ActiveLine == 0; ++i) {
        const int before = ActivePos;
        FrameCallFuncStory();
        // Counts calls that moved forward. The letter that ends the row sends ActivePos back
        // instead, hence the + 1 below: 39 counted calls and the last one make 40 letters.
        typed += ActivePos > before;
    }
    EXPECT_EQ(typed + 1, kSlideTextBytes - 1) << "the 40th letter ends the row";
    EXPECT_EQ(ActiveLine, 1);

    // A show with no slide pointer at all must leave on its first call rather than read through
    // it.
    SlidePtr = nullptr;
    Countr = -1;
    FrameCallType = FrameCall_Story;
    FrameCallFuncStory();
    EXPECT_EQ(FrameCallType, FrameCall_Leave);
}

TEST_F(SlidesAndLists, ATouchCutsATypedSlideButNotThePauseBetweenSlides) {
    const auto one = Slide({Row(20, 2, "FIRST ROW OF TEXT"), Row(40, 2, "SECOND")});
    const auto two = Slide({Row(20, 2, "NEXT")});
    SlideStruct table[3] = {{nullptr, one.data()}, {nullptr, two.data()}, {nullptr, nullptr}};
    StartShow(table);
    // Few enough calls to stop inside the first row, so the touch has both the rest of that row
    // and a whole second row to skip.
    for (int i = 0; i < 20; ++i) FrameCallFuncStory();
    ASSERT_EQ(ActiveLine, 0);
    ASSERT_GT(ActivePos, 0) << "typing the first row";
    ScreenTouched = 1;
    FrameCallFuncStory();
    EXPECT_EQ(SlidePtr, table + 1);
    EXPECT_EQ(ScreenTouched, 0);
    EXPECT_EQ(Countr, 0);

    // Typed to its end, the second slide pauses with Countr at 0: a touch
    // then waits.
    while (SlidePtr == table + 1) FrameCallFuncStory();
    EXPECT_EQ(StoryPause, 200) << "the last slide of a story";
    ScreenTouched = 1;
    // 150 calls lie within the pause of 200, so the touch must stay pending and the show must go
    // on. The 60 calls allowed after that take the total to 210, enough for the pause to run out
    // by itself.
    for (int i = 0; i < 150; ++i) FrameCallFuncStory();
    EXPECT_EQ(ScreenTouched, 1);
    EXPECT_EQ(FrameCallType, FrameCall_Story);
    for (int i = 0; i < 60 && FrameCallType == FrameCall_Story; ++i) FrameCallFuncStory();
    EXPECT_EQ(FrameCallType, FrameCall_Leave);
    EXPECT_EQ(SlidePtr, nullptr);
}

TEST_F(SlidesAndLists, EndingPausesLongestAfterItsFourthSlideThenRestartsTheGame) {
    // The ending is played on top of a started game, because it finishes by returning to that game
    // with faster bullets.
    manager->Game(false, false);
    const int16_t speed = BulSpd;
    StartShow(FinTxt);
    std::vector<int> pauses;
    SlideStruct* shown = SlidePtr;
    int calls = 0;
    while (FrameCallType == FrameCall_Story && calls < 20000) {
        FrameCallFuncStory();
        ++calls;
        // StoryPause is read at the moment the show moves to the next entry, when it holds the
        // pause of the slide just finished. The null pointer test leaves out a move to no slide.
        if (SlidePtr != shown && SlidePtr) pauses.push_back(StoryPause);
        shown = SlidePtr;
    }
    EXPECT_EQ(pauses, (std::vector<int>{100, 100, 100, 300, 100, 100, 1}));
    EXPECT_EQ(FrameCallType, FrameCall_Game);
    EXPECT_EQ(BulSpd, speed + 128);
    EXPECT_EQ(IntroScrollCounter, 126);
    EXPECT_EQ(Countr, 0);
}

TEST_F(SlidesAndLists, EveryShownTextFitsItsFormat) {
    for (SlideStruct* table : {StoTxt, FinTxt}) {
        int slides = 0;
        for (SlideStruct* s = table; s->text; ++s, ++slides) {
            int rows = 0;
            for (const uint8_t* r = s->text; r[0] != 0; r += kSlideRowBytes, ++rows) {
                const size_t length = strnlen(reinterpret_cast<const char*>(r + 2), kSlideTextBytes);
                EXPECT_GT(length, 0u);
                // Strictly less, so that each row keeps a zero end byte within its text field.
                EXPECT_LT(length, size_t(kSlideTextBytes));
                EXPECT_LE(7 * r[1] + 8 * int(length), 288) << "row inside the screen";
                // Allows a row's line to be 218 at most, as 218 + 28 + 10 = 256.
                EXPECT_LE(r[0] + 28 + 10, 256);
            }
            EXPECT_GT(rows, 0);
        }
        EXPECT_EQ(slides, table == StoTxt ? kStorySlides : kEndingSlides);
    }
    struct List {
        const uint8_t* table;
        int rows;
    };
    const List lists[] = {{Compl0, 7}, {Compl9, 8}, {GoFinl, 11}, {BonTab, 7}, {PoiTab, 6},
                          {SecTab, 5}, {CreTab, 10}, {CodTab, 12}, {BetTab, 16}};
    for (const List& l : lists) {
        int rows = 0;
        // A list row opens with two 16-bit numbers, high byte first: x, then the line. An x of 0
        // marks the end row, so a list needs no stored length and the count found here must match
        // the rows asked for elsewhere.
        for (const uint8_t* r = l.table; (r[0] << 8 | r[1]) != 0; r += kListRowBytes, ++rows) {
            const int x = r[0] << 8 | r[1];
            EXPECT_GE(x, 115);
            EXPECT_LE(x, 127);
            EXPECT_LE((r[2] << 8 | r[3]) + 240 + 9, 512);
            for (int c = 0; c < 16; ++c)
                if (r[kListTextOffset + c] == '%') {
                    EXPECT_EQ(c % 4, 2) << "a bonus star only as a group's third";
                }
        }
        EXPECT_EQ(rows, l.rows);
    }
}

TEST_F(SlidesAndLists, ListsEndAfterTheirTimeAndMayLeaveTheGame) {
    struct Case {
        const uint8_t* table;
        int rows, timers, lastCount;
    };
    const Case cases[] = {
        {Compl0, 7, 200, 325}, {Compl9, 8, 240, 375}, {GoFinl, 11, 400, 570},
        {CreTab, 10, 300, 475}, {CodTab, 12, 300, 505}, {BetTab, 16, 300, 575}, {PoiTab, 6, 100, 225},
    };
    for (const Case& c : cases) {
        StartList(c.table, c.rows, c.timers);
        // Set after StartList, which clears it. With this flag a finished list also leaves the
        // game, and the flag is used up in doing so.
        EndLis = 255;
        FrameCallType = FrameCall_Game;
        int count = 0;
        while (LisCnt != 0 && count < 2000) {
            // Worked out before the call, because the last call sets LisCnt to 0 and the count
            // reached would be lost. The time after Timers depends on the list: Compl0 ends 125
            // calls later, 200 to 325, while the longer BetTab takes 275, 300 to 575.
            count = LisCnt + 1;   // the count this call reaches
            Lister();
        }
        EXPECT_EQ(count, c.lastCount) << c.rows << " rows";
        EXPECT_EQ(EndLis, 0);
        EXPECT_EQ(FrameCallType, FrameCall_Leave);
    }
}

TEST_F(SlidesAndLists, RowsFlyInSpreadOutAndFlyOut) {
    // Only 4 of the table's 7 rows are asked for. All 7 get start positions, but just the first 4
    // may move.
    StartList(Compl0, 4, 200);
    std::fill(std::begin(LisXCo), std::end(LisXCo), 0xABCD);
    Lister();   // start: every row's positions
    // Positions are kept in 64ths, so the table's x of 121 becomes 7744.
    const int x = 121 * 64;
    for (int r = 0; r < 7; ++r) EXPECT_EQ(LisXCo[r * 8], x) << r;
    EXPECT_EQ(LisXCo[7 * 8], 0xABCD) << "nothing past the end row";
    while (LisCnt <= 200) Lister();
    // By now each of the eight pairs in a row has made 52 steps at its own speed from LisXAd,
    // which is what spreads the row out.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(LisXCo[r * 8 + k], x + 52 * LisXAd[k]) << r << "," << k;
    EXPECT_EQ(LisXCo[4 * 8 + 7], x) << "only the rows shown move";
    Lister();   // LisCnt 201: the first row flies out, left pairs fastest
    // Flying out uses a second run of speeds, starting at entry 16 for these lists.
    EXPECT_EQ(LisXCo[0], x + 52 * LisXAd[0] + LisXAd[16]);
    EXPECT_EQ(LisXCo[8], x + 52 * LisXAd[0]) << "the next row starts 12 calls later";
}

TEST_F(SlidesAndLists, RowsPastTheTableEndAreNeitherDrawnNorMoved) {
    // More rows asked for than the table has: the list stops at its end row.
    StartList(SecTab, 16, 60);
    // A marker value that no move here is expected to produce, so any write past the fifth row
    // shows up.
    std::fill(std::begin(LisXCo), std::end(LisXCo), 0xABCD);
    while (LisCnt != 0) Lister();
    for (int i = 5 * 8; i < kListPositions; ++i) EXPECT_EQ(LisXCo[i], 0xABCD) << i;

    // The high-score list moves 12 pairs a row and flies out from speed 12.
    std::memset(HiTabl, 0, sizeof HiTabl);
    for (int r = 0; r < 2; ++r) {
        HiTabl[r * kListRowBytes + 1] = 115;
        HiTabl[r * kListRowBytes + 3] = static_cast<uint8_t>(40 + 16 * r);
    }
    StartList(HiTabl, 14, 100);
    std::fill(std::begin(LisXCo), std::end(LisXCo), 0xABCD);
    while (LisCnt <= 100) Lister();
    // Entry 11 is the last pair of the first row. The table ends after two rows of 12, so entry 24
    // below must keep its marker although 14 rows were asked for.
    EXPECT_EQ(LisXCo[11], 115 * 64 + 52 * LisXAd[11]);
    EXPECT_EQ(LisXCo[2 * 12], 0xABCD);
    Lister();
    EXPECT_EQ(LisXCo[0], 115 * 64 + 52 * LisXAd[0] + LisXAd[12]);
    int calls = 0;
    while (LisCnt != 0) Lister(), ++calls;
    // LisCnt stands at 102 after the first call of the flight out, so 203 more calls bring it to
    // 305.
    EXPECT_EQ(calls, 100 + 205 - 102) << "it ends when LisCnt reaches Timers + 205";
}
