#pragma once

// cybergraphics.library: zephyrant-mos opens it with the other display
// libraries; what it draws goes through tinygl.library.

extern struct Library* CyberGfxBase;
