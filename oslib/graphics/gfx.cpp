#include "oslib/graphics/gfx.h"

void InitRastPort(struct RastPort* rp)
{
    if (rp != nullptr)
        rp->BitMap = nullptr;
}
