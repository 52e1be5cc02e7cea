#pragma once

#include <cstdint>

// The slides and lists family: the story and ending slide shows and the
// animated list screens.
//
// Texts are in SlideTexts.cpp. Slide rows are SlideRow (line, column, text),
// list rows 30 bytes with the text beside each. Lister draws and moves only
// rows before a table's end row, however large AntLis is. HiTabl is the score
// glue's to write.

// One slide: a 240 x 160 picture (or none) and its text rows (43 bytes each,
// ended by a row whose first byte is 0). A null text ends the table.
struct SlideStruct {
    uint16_t* picture;
    const uint8_t* text;
};

constexpr int kStorySlides = 6;
constexpr int kEndingSlides = 7;
constexpr int kSlideRowBytes = 43;   // line, column, 41 characters with their end
constexpr int kSlideTextBytes = kSlideRowBytes - 2;
extern SlideStruct StoTxt[kStorySlides + 1];
extern SlideStruct FinTxt[kEndingSlides + 1];

// Show state.
extern SlideStruct* SlidePtr;   // the slide being shown
extern SlideStruct* SaveA4;     // the table of this show
extern int32_t StoryPause;      // calls still to wait
extern uint8_t ExiSto;          // non-zero once the last slide has ended
extern int32_t ActiveLine;      // the row being typed
extern int32_t ActivePos;       // the character being typed
extern int32_t XPos;            // Amiga x of the next letter
extern const uint16_t DummyCol[4];
// The ending slide under which the group picture is shown (the picture shows
// while fewer than 5 of its rows are out).
extern SlideStruct* const PicXTx;

// List rows: 30 bytes (big-endian x, big-endian y, 26 text bytes); a row
// whose x is 0 ends the list.
constexpr int kListRowBytes = 30;
constexpr int kListTextOffset = 4;
constexpr int kHiTablRows = 15;
constexpr int kHiTablBytes = kHiTablRows * kListRowBytes + 2;
extern const uint8_t Compl0[];
extern const uint8_t Compl9[];
extern const uint8_t GoFinl[];
extern uint8_t BonTab[];   // the bonus table; the count rewrites its digits
extern const uint8_t PoiTab[];
extern const uint8_t SecTab[];
extern const uint8_t CreTab[];
extern const uint8_t CodTab[];
extern const uint8_t BetTab[];
extern uint8_t HiTabl[kHiTablBytes];

constexpr int kListColours = 96;   // a cycle of 64 and its first 32 again
constexpr int kListPositions = 240;
extern const uint16_t LisCol[kListColours];
extern const int16_t LisXAd[24];

extern uint8_t EndLis;
extern int32_t LisCnt;
extern const uint8_t* Tables;
extern int32_t AntLis;
extern int32_t Timers;
extern uint16_t LisXCo[kListPositions];   // one per letter pair, 1/64 pixel

// Back to no list and no show, the bonus table as written (a new Manager).
void InitLists();
void Lister();
uint16_t* FrameCallFuncStory();
