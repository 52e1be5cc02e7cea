#pragma once

#include "oslib/exec/exec.h"
#include "oslib/utility/tagitem.h"

// application.library: the registry of running programs. On the host a
// unique program holds a per-user lock ("T:<name>.lock"), so a second start
// of it is refused; SIGINT and SIGTERM arrive at the notification port as
// quit messages.
enum : Tag {
    REGAPP_UniqueApplication = TAG_USER + 0x01,
    REGAPP_URLIdentifier = TAG_USER + 0x17,
    REGAPP_Description = TAG_USER + 0x32,
    APPATTR_Port = TAG_USER + 0x101,
    APPATTR_AllowsBlanker = TAG_USER + 0x10,
};

// Message types at the notification port.
enum : uint32 {
    APPLIBMT_Quit = 100,
    APPLIBMT_ForceQuit = 101,
    APPLIBMT_ToFront = 104,
    APPLIBMT_Unhide = 105,
};

struct ApplicationMsg {
    struct Message msg;
    uint32 senderAppID = 0;
    uint32 type = 0;
};

// The program's id, 0 when refused (a unique program already running, a
// name that cannot name a lock file).
uint32 RegisterApplicationA(CONST_STRPTR name, const struct TagItem* tags);
template <typename... Args>
uint32 RegisterApplication(CONST_STRPTR name, Args... tags)
{
    return RegisterApplicationA(name, osl::MakeTagList(tags...).data());
}
BOOL UnregisterApplicationA(uint32 app_id, const struct TagItem* tags);
template <typename... Args>
BOOL UnregisterApplication(uint32 app_id, Args... tags)
{
    return UnregisterApplicationA(app_id, osl::MakeTagList(tags...).data());
}
// APPATTR_Port stores the notification port at the tag's address. The count
// of attributes answered.
uint32 GetApplicationAttrsA(uint32 app_id, const struct TagItem* tags);
template <typename... Args>
uint32 GetApplicationAttrs(uint32 app_id, Args... tags)
{
    return GetApplicationAttrsA(app_id, osl::MakeTagList(tags...).data());
}

// Sets attributes of a registered program; FALSE for an id of 0.
BOOL SetApplicationAttrsA(uint32 app_id, const struct TagItem* tags);

template <typename... Args>
BOOL SetApplicationAttrs(uint32 app_id, Args... tags)
{
    return SetApplicationAttrsA(app_id, osl::MakeTagList(tags...).data());
}

namespace osl {

// Test seam: whether the last blanker attribute allowed the screen blanker.
bool BlankerAllowed();
// Sends a message of that type to the program's notification port, as
// another program (or the host's signals) would.
void SendApplicationMessage(uint32 app_id, uint32 type);

}  // namespace osl
