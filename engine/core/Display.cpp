/*
 * Keeps the window and application dimensions as shared globals and classifies them by nearest
 * common aspect ratio and by screen size. The functions only read these globals, so a result
 * reflects the values stored at the time of the call.
 */
#include "engine/core/Display.h"

#include <cmath>

namespace QM {

int window_width = 1024;
int window_height = 768;
float application_width = 1024.0f;
float application_height = 768.0f;
float square_pixel_adjust = 1.0f;
int screen_largest_size = 1024;
float aspect_determine_width = 1024.0f;
float aspect_determine_height = 768.0f;
float application_aspect_ratio = 1.5f;
int application_design_orientation = 1;
bool old_gfx_card = false;

namespace {

// Landscape ratios have even indexes, each followed by its portrait inverse; the search below
// steps by two and relies on this order.
const float kRatios[8] = {
    4.0f / 3.0f, 3.0f / 4.0f, 3.0f / 2.0f, 2.0f / 3.0f,
    16.0f / 9.0f, 9.0f / 16.0f, 16.0f / 10.0f, 10.0f / 16.0f,
};

}  // namespace

float GetAspectRatioAsFloat(CommonAspectRatio ratio)
{
    unsigned int i = unsigned(ratio);
    return i < 8 ? kRatios[i] : kRatios[0];
}

CommonAspectRatio DetermineBestMatchingAspectRatio()
{
    int start = application_design_orientation != 0 ? 0 : 1;
    if (application_height <= 0.0f)
        return CommonAspectRatio(start);
    float r = aspect_determine_width / aspect_determine_height;
    int best = start;
    float best_diff = 100000.0f;
    for (int i = start; i < 8; i += 2) {
        float diff = std::fabs(kRatios[i] - r);
        // For 1280 by 800, r is 1.6 and index 6 wins with a difference of about 0; on a tie the
        // earlier entry stays.
        if (diff < best_diff) {
            best_diff = diff;
            best = i;
        }
    }
    return CommonAspectRatio(best);
}

int DetermineCommonScreenSize()
{
    if (screen_largest_size <= 480)
        return ScreenSize_Small;
    if (screen_largest_size <= 800)
        return ScreenSize_Normal;
    if (screen_largest_size <= 1024)
        return ScreenSize_Large;
    return ScreenSize_XLarge;
}

}  // namespace QM
