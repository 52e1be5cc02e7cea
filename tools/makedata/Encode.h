// How the data tool turns canvases into the game's file formats.
#pragma once

#include <string>
#include <vector>

#include "tools/makedata/Canvas.h"

namespace makedata {

// One file of the set.
struct Output {
    std::string name;
    Bytes bytes;
};
using Set = std::vector<Output>;

// Appends a canvas as a bob of the given planes; with 6 planes the sixth is
// the mask of every pixel that is not colour 0.
void PutBob(Bytes& out, const Canvas& c, int planes);
// Appends a 16-wide canvas as a sprite (two planes).
void PutSprite(Bytes& out, const Canvas& c);
// Appends both 16-column halves of a 32-wide canvas as two sprites.
void PutSpritePair(Bytes& out, const Canvas& c);
// A one-plane canvas with 1 wherever any of the canvases is not colour 0.
Canvas MaskOf(const std::vector<Canvas>& frames);
void PutBE16(Bytes& out, int v);

// A picture file of count frames of one size, frame i drawn by draw(c, i).
template <typename Draw>
Bytes Frames(int count, int w, int h, int planes, Draw draw) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Canvas c(w, h);
        draw(c, i);
        PutBob(out, c, planes);
    }
    return out;
}

}  // namespace makedata
