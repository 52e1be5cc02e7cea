#pragma once

// What the game's routines below the Manager read of it or raise for it: the
// settings its host gives it, the picture's place on the screen and the
// entrance signal. The Manager (Manager.h) is a ManagerView; CurrentManagerView
// is the Manager made last, and null once that one is gone (the host keeps one
// Manager at a time, published as HandleManager). The drawing, the score
// panel, the ground targets and the polygon renderer read it here, so none of
// them reaches up to the Manager.

namespace MORVANE {

struct ManagerView {
    ManagerView();
    ~ManagerView();
    ManagerView(const ManagerView&) = delete;
    ManagerView& operator=(const ManagerView&) = delete;

    bool shadows = false;
    bool showfps = false;
    float fps = 0.0f;
    float screenRect[2][4] = {};   // per screen: left, top, right, bottom
    // Raised when a player flies into an entrance; the host lowers it.
    bool entranceTouched = false;
};

extern ManagerView* CurrentManagerView;

}  // namespace MORVANE

// The screen quads' texture coordinates: three quads of four (u, v) pairs in
// triangle-strip order; the six u entries of 1.0 are the right edge.
extern float squareTexCoords[24];
