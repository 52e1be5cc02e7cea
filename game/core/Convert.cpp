#include "game/core/Convert.h"

bool ConvertAllAmigaFiles(bool, int) { return true; }
void ConvertStage0Files(const uint16_t*) {}
