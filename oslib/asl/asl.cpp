/*
 * Answers screen-mode requests without showing a dialog. Allocating a requester reads its limits
 * from the tags and holds the host's video; each request then picks a mode that passes Fits and
 * writes it into the public structure, and freeing lets the video go. A scripted answer, shared by
 * all requesters, replaces the choice for one request.
 */
#include "oslib/asl/asl.h"

#include <SDL.h>

#include "oslib/graphics/gfx.h"
#include "oslib/host/Video.h"

namespace {

// request must stay the first member: callers and the filter hook receive a pointer to the whole
// object and read it as a ScreenModeRequester.
struct HostRequester {
    ScreenModeRequester request;
    uint32 initial = INVALID_ID;
    int min_width = 0;
    int min_height = 0;
    int min_depth = 0;
    struct Hook* filter = nullptr;
};

bool l_scripted = false;
uint32 l_script_mode = 0;
unsigned int l_shows = 0;

bool Fits(const HostRequester* r, uint32 mode)
{
    int w = 0, h = 0, d = 0;
    if (!osl::DecodeModeID(mode, &w, &h, &d) || !osl::IsDisplayMode(mode) || w < r->min_width ||
        h < r->min_height || d < r->min_depth)
        return false;
    // The filter is called last, so it sees only modes the display has and that meet the size and
    // depth limits.
    return r->filter == nullptr ||
           CallHookPkt(r->filter, const_cast<HostRequester*>(r), reinterpret_cast<APTR>(uintptr_t(mode))) != 0;
}

}  // namespace

APTR AllocAslRequest(uint32 type, const struct TagItem* tags)
{
    if (type != ASL_ScreenModeRequest)
        return nullptr;
    // The modes are the host display's: its video stays up while the
    // requester lives, also when the program has closed every window for it.
    if (!osl::AcquireVideo())
        return nullptr;
    HostRequester* r = new HostRequester();
    r->initial = uint32(GetTagData(ASLSM_InitialDisplayID, INVALID_ID, tags));
    r->min_width = int(GetTagData(ASLSM_MinWidth, 0, tags));
    r->min_height = int(GetTagData(ASLSM_MinHeight, 0, tags));
    r->min_depth = int(GetTagData(ASLSM_MinDepth, 0, tags));
    // Only the pointer is kept, so the hook must live as long as the requester.
    r->filter = reinterpret_cast<struct Hook*>(GetTagData(ASLSM_FilterFunc, 0, tags));
    return r;
}

BOOL AslRequest(APTR requester, const struct TagItem*)
{
    HostRequester* r = static_cast<HostRequester*>(requester);
    if (r == nullptr)
        return FALSE;
    ++l_shows;
    uint32 chosen = INVALID_ID;
    if (l_scripted) {
        // Cleared before the answer is checked, so a cancelled or unfit script is used up too. An
        // unfit scripted mode fails the request; no other mode is tried.
        l_scripted = false;
        if (l_script_mode == 0 || !Fits(r, l_script_mode))
            return FALSE;
        chosen = l_script_mode;
    } else if (Fits(r, r->initial)) {
        chosen = r->initial;
    } else {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
            Fits(r, osl::MakeModeID(desktop.w, desktop.h, 32))) {
            chosen = osl::MakeModeID(desktop.w, desktop.h, 32);
        } else {
            // Takes the first fitting mode in list order, so that order decides which one wins.
            for (int i = 0; i < osl::CountDisplayModes() && chosen == INVALID_ID; ++i) {
                if (Fits(r, osl::DisplayModeAt(i)))
                    chosen = osl::DisplayModeAt(i);
            }
        }
    }
    int w = 0, h = 0, d = 0;
    // When nothing fitted, chosen is still INVALID_ID and the request ends here, with the
    // structure's earlier contents unchanged.
    if (!osl::DecodeModeID(chosen, &w, &h, &d))
        return FALSE;
    r->request.sm_DisplayID = chosen;
    r->request.sm_DisplayWidth = uint32(w);
    r->request.sm_DisplayHeight = uint32(h);
    r->request.sm_DisplayDepth = uint16(d);
    r->request.sm_BitMapWidth = uint32(w);
    r->request.sm_BitMapHeight = uint32(h);
    return TRUE;
}

void FreeAslRequest(APTR requester)
{
    if (requester == nullptr)
        return;
    delete static_cast<HostRequester*>(requester);
    // Balances the AcquireVideo of AllocAslRequest, so each requester must be freed exactly once.
    osl::ReleaseVideo();
}

namespace osl {

void ScriptScreenModeRequester(uint32 mode_id)
{
    l_scripted = true;
    l_script_mode = mode_id;
}

unsigned int ScreenModeRequesterShows()
{
    return l_shows;
}

}  // namespace osl
