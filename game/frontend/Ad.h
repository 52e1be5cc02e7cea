#pragma once

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"

namespace QM {

class Input;

// A house ad shown over the game after a state's enter transition. The
// feature is dormant: only QM::GameManager::InstallAd creates one, and
// nothing calls that. Requests are kept; nothing is downloaded or shown yet.
class Ad {
public:
    explicit Ad(const char* name);

    // Stores value as the pending request, unless the ad is busy, already
    // has one, or lists state ids and state_id is not among them.
    void Trigger(int state_id, unsigned int value);
    // Idle and downloadable again (after a wake-up).
    void Reset();
    // The per-frame work of a shown or requested ad.
    void Update(float frame_time, Input& input);

    TString name;
    // The states after whose enter transition the ad may show; empty: all.
    Array<int> state_ids;
    unsigned int pending = 0;
    bool busy = false;
};

}  // namespace QM
