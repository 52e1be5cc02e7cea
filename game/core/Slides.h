#pragma once

#include <cstdint>

// The slides and lists family: the story and ending slide shows and the
// animated list screens.

// One slide: a 240 x 160 picture (or none) and its text rows (43 bytes each,
// ended by a row whose first byte is 0). A null text ends the table.
struct SlideStruct {
    uint16_t* picture;
    const uint8_t* text;
};

constexpr int kStorySlides = 6;
constexpr int kEndingSlides = 7;
extern SlideStruct StoTxt[kStorySlides + 1];
extern SlideStruct FinTxt[kEndingSlides + 1];
extern SlideStruct* SlidePtr;
// The ending slide under which the group picture is shown, and the text row
// being typed (the picture shows while fewer than 5 rows are out).
extern SlideStruct* const PicXTx;
extern int32_t ActiveLine;

// List rows: 30 bytes (big-endian x, big-endian y, 26 text bytes); a row
// whose x is 0 ends the list.
constexpr int kListRowBytes = 30;
constexpr int kListTextOffset = 4;
extern const uint8_t Compl0[];
extern const uint8_t Compl9[];
extern const uint8_t GoFinl[];
extern uint8_t BonTab[];   // the bonus table; the count rewrites its digits
// The high-score list, 15 rows, written by the front end's high-score handler.
constexpr int kHiTablRows = 15;
extern uint8_t HiTabl[kHiTablRows * kListRowBytes];

extern uint8_t EndLis;
extern int32_t LisCnt;
extern const uint8_t* Tables;
extern int32_t AntLis;
extern int32_t Timers;

// Back to no list and no show, the bonus table as written (a new Manager).
void InitLists();
void Lister();
uint16_t* FrameCallFuncStory();
