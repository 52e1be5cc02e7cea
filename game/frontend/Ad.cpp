/*
 * Keeps at most one non-zero request: the first accepted value stays pending until Reset clears
 * it, and Update leaves it untouched.
 */
#include "game/frontend/Ad.h"

namespace QM {

Ad::Ad(const char* name) : name(name) {}

void Ad::Trigger(int state_id, unsigned int value)
{
    if (busy || pending != 0)
        return;
    bool listed = state_ids.Count() == 0;
    for (int id : state_ids)
        listed = listed || id == state_id;
    if (listed)
        pending = value;
}

void Ad::Reset()
{
    pending = 0;
    busy = false;
}

void Ad::Update(float frame_time, Input& input)
{
    (void)frame_time;
    (void)input;
}

}  // namespace QM
