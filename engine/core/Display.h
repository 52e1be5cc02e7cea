#pragma once

namespace QM {

// Display values: written by the game manager's SetDisplay, read by the XML
// reader's conditions, the viewport, the catalogue and layout rendering.
// Until the first SetDisplay they describe a 1024 x 768 window.
extern int window_width;
extern int window_height;
extern float application_width;
extern float application_height;
extern float square_pixel_adjust;
extern int screen_largest_size;
extern float aspect_determine_width;
extern float aspect_determine_height;
// Given by the platform.
extern float application_aspect_ratio;
extern int application_design_orientation;  // non-zero: landscape
// Set by the platform when the screen's graphics card is one of the older
// models it recognises.
extern bool old_gfx_card;

// Even values are landscape, odd values portrait.
enum CommonAspectRatio {
    AspectRatio_4_3 = 0,
    AspectRatio_3_4 = 1,
    AspectRatio_3_2 = 2,
    AspectRatio_2_3 = 3,
    AspectRatio_16_9 = 4,
    AspectRatio_9_16 = 5,
    AspectRatio_16_10 = 6,
    AspectRatio_10_16 = 7,
};

// Screen-size classes.
enum { ScreenSize_Small = 0, ScreenSize_Normal = 1, ScreenSize_Large = 2, ScreenSize_XLarge = 3 };

float GetAspectRatioAsFloat(CommonAspectRatio ratio);
CommonAspectRatio DetermineBestMatchingAspectRatio();
int DetermineCommonScreenSize();

}  // namespace QM
