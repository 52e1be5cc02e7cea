#include "oslib/application/application.h"

#include <SDL.h>

namespace {

bool l_blanker_allowed = true;

}  // namespace

BOOL SetApplicationAttrsA(uint32 app_id, const struct TagItem* tags)
{
    if (app_id == 0)
        return FALSE;
    for (; tags != nullptr && tags->ti_Tag != TAG_DONE; ++tags) {
        if (tags->ti_Tag != APPATTR_AllowsBlanker)
            continue;
        l_blanker_allowed = tags->ti_Data != 0;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            if (l_blanker_allowed)
                SDL_EnableScreenSaver();
            else
                SDL_DisableScreenSaver();
        }
    }
    return TRUE;
}

namespace osl {

bool BlankerAllowed()
{
    return l_blanker_allowed;
}

}  // namespace osl
