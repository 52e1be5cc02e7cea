#pragma once

#include "oslib/exec/types.h"
#include "oslib/utility/tagitem.h"

// asl.library's screen-mode requester. The host shows no dialog: the
// requester answers with the initial mode when the display has it and it
// meets the limits (the ASLSM_FilterFunc hook among them), else with the
// desktop's mode, else with the largest mode that meets them. Tests can
// script the answer (osl::ScriptScreenModeRequester).

struct ScreenModeRequester {
    uint32 sm_DisplayID = 0;
    uint32 sm_DisplayWidth = 0;
    uint32 sm_DisplayHeight = 0;
    uint16 sm_DisplayDepth = 0;
    uint16 sm_OverscanType = 0;
    BOOL sm_AutoScroll = FALSE;
    uint32 sm_BitMapWidth = 0;
    uint32 sm_BitMapHeight = 0;
};

enum : uint32 { ASL_ScreenModeRequest = 2 };
enum : Tag {
    ASLSM_TitleText = TAG_USER + 0x80000 + 1,
    ASLSM_InitialDisplayID,
    ASLSM_MinWidth,
    ASLSM_MinHeight,
    ASLSM_MinDepth,
    ASLSM_DoDepth,
    // A Hook called with the requester and the mode id (as the message) for
    // each mode; 0 hides the mode.
    ASLSM_FilterFunc,
};

APTR AllocAslRequest(uint32 type, const struct TagItem* tags);
template <typename... Args>
APTR AllocAslRequestTags(uint32 type, Args... tags)
{
    return AllocAslRequest(type, osl::MakeTagList(tags...).data());
}
// TRUE when a mode was chosen; FALSE when cancelled or none fits.
BOOL AslRequest(APTR requester, const struct TagItem* tags);
template <typename... Args>
BOOL AslRequestTags(APTR requester, Args... tags)
{
    return AslRequest(requester, osl::MakeTagList(tags...).data());
}
void FreeAslRequest(APTR requester);

namespace osl {

// The next requester is cancelled (mode 0) or answers with this mode, once.
void ScriptScreenModeRequester(uint32 mode_id);
// Requesters shown so far.
unsigned int ScreenModeRequesterShows();

}  // namespace osl
