#pragma once

#include <cstdint>

#include "game/core/Records.h"

// The slides and lists family: the story and ending slide shows and the
// animated list screens. Their records and tables are in Records.h.
//
// Texts are in SlideTexts.cpp. Slide rows are SlideRow (line, column, text),
// list rows 30 bytes with the text beside each. Lister draws and moves only
// rows before a table's end row, however large AntLis is. HiTabl is the score
// glue's to write.

// Back to no list and no show, the bonus table as written (a new Manager).
void InitLists();
void Lister();
uint16_t* FrameCallFuncStory();
