#pragma once

// The parts of zephyrant-mos's entry (main.cpp) that do not need the loop.

struct Library;

// The nine libraries the program calls directly; null while closed.
extern struct Library* IntuitionBase;
extern struct Library* GfxBase;
extern struct Library* CyberGfxBase;
extern struct Library* UtilityBase;
extern struct Library* TinyGLBase;
extern struct Library* KeymapBase;
extern struct Library* LowLevelBase;
extern struct Library* AslBase;
extern struct Library* IconBase;

// Opens all nine (each is tried, also after a failure); true only when every
// one is open.
bool InitApp();
// Closes every open one, in reverse order.
void UnInitApp();

// The whole program: the libraries, the game, the window and the frame loop.
// 0 in every case (a missing library ends it at once, without a window).
int MorphOSMain(int argc, char** argv);
