#pragma once

#include "oslib/exec/types.h"
#include "oslib/utility/tagitem.h"

// exec.library: nodes, messages and ports, signals, tasks, Forbid/Permit,
// libraries and I/O requests. Tasks are host threads; signals are a word per
// task with a condition variable; Forbid/Permit is one process-wide recursive
// lock, so code that relies on it to keep another task out is really kept out.
//
// Tasks are made with CreateTaskTags; osl::JoinTask waits for one to end;
// message ports are queues. The main thread's SetSignal and Wait first run the
// libraries' host pumps (SDL events, quit signals), so nothing else polls the
// host. Tag-list calls have a variadic template form that builds a real
// TagItem list (osl::MakeTagList) and calls the ...A form.

struct Node {
    struct Node* ln_Succ = nullptr;
    struct Node* ln_Pred = nullptr;
    uint8 ln_Type = 0;
    int8 ln_Pri = 0;
    const char* ln_Name = nullptr;
};

struct MsgPort;
struct Task;

struct Message {
    struct Node mn_Node;
    struct MsgPort* mn_ReplyPort = nullptr;
    uint16 mn_Length = 0;
    // Stand-in: a message the libraries made themselves is freed by this
    // when it is replied to without a reply port.
    void (*osl_free)(struct Message*) = nullptr;
};

struct HostPortQueue;

struct MsgPort {
    struct Node mp_Node;
    uint8 mp_Flags = 0;
    uint8 mp_SigBit = 0;
    struct Task* mp_SigTask = nullptr;
    struct HostPortQueue* osl_queue = nullptr;
};

struct Library {
    struct Node lib_Node;
    uint16 lib_Version = 0;
    uint16 lib_Revision = 0;
};

struct ExecBase {
    struct Library LibNode;
};

// The version exec reports (a 54.0 system unless a test says otherwise).
extern struct ExecBase* SysBase;

struct Interface {
    struct Library* Data_LibBase = nullptr;
};

struct Device {
    struct Library dd_Library;
};

struct IORequest {
    struct Message io_Message;
    struct Device* io_Device = nullptr;
    APTR io_Unit = nullptr;
    uint16 io_Command = 0;
    uint8 io_Flags = 0;
    int8 io_Error = 0;
};

struct IOStdReq {
    struct IORequest req;
    uint32 io_Actual = 0;
    uint32 io_Length = 0;
    APTR io_Data = nullptr;
    uint32 io_Offset = 0;
};

enum : uint32 { SIGBREAKF_CTRL_C = 1u << 12 };
enum : int32 { IOERR_OPENFAIL = -1, IOERR_NOCMD = -3 };

// Signals of the calling task. SetSignal returns the signals before the call
// and sets the masked bits to those of new_signals; Wait blocks until one of
// the masked signals arrives and clears and returns those received. On the
// program's main thread both first take in the host's pending events (window
// events, quit requests), as the system would have delivered them meanwhile.
uint32 SetSignal(uint32 new_signals, uint32 mask);
uint32 Wait(uint32 mask);
void Signal(struct Task* task, uint32 signals);
// A free signal bit of the calling task (16 to 31), or -1.
int8 AllocSignal(int8 wanted);
void FreeSignal(int8 bit);

// The calling task for a null name (every host thread has one), else the
// running task of that name started by CreateTaskTags, or null.
struct Task* FindTask(CONST_STRPTR name);

struct MsgPort* CreateMsgPort();
// Messages still queued are dropped (those of the libraries are freed).
void DeleteMsgPort(struct MsgPort* port);
void PutMsg(struct MsgPort* port, struct Message* message);
struct Message* GetMsg(struct MsgPort* port);
void ReplyMsg(struct Message* message);

// Task switching off: on the host, every other task that calls Forbid waits.
void Forbid();
void Permit();

enum : Tag {
    AT_Param1 = TAG_USER + 1,
    AT_Param2 = TAG_USER + 2,
    AT_Child = TAG_USER + 3,
};

// Starts entry as a task of its own (a host thread); null when the thread
// cannot be made. The stack size is the system's business on the host.
struct Task* CreateTaskTagList(CONST_STRPTR name, int32 priority, void (*entry)(), uint32 stack_size,
                               const struct TagItem* tags);
template <typename... Args>
struct Task* CreateTaskTags(CONST_STRPTR name, int32 priority, void (*entry)(), uint32 stack_size, Args... tags)
{
    return CreateTaskTagList(name, priority, entry, stack_size, osl::MakeTagList(tags...).data());
}
// DeleteTask(null) from a task's own entry marks it as ending; the entry
// returns right after it, which ends the host thread.
void DeleteTask(struct Task* task);

// A module resident in the system. With RTF_EXTENDED in its flags it also
// carries a revision.
struct Resident {
    uint16 rt_MatchWord = 0x4AFC;
    uint8 rt_Flags = 0;
    uint8 rt_Version = 0;
    uint8 rt_Type = 0;
    int8 rt_Pri = 0;
    const char* rt_Name = nullptr;
    const char* rt_IdString = nullptr;
    APTR rt_Init = nullptr;
    uint16 rt_Revision = 0;
};
enum : uint8 { RTF_EXTENDED = 0x40 };
// Null for a module the system does not have.
struct Resident* FindResident(CONST_STRPTR name);

// An interrupt (or input-handler) record: the code called with is_Data.
struct Interrupt {
    struct Node is_Node;
    APTR is_Data = nullptr;
    void (*is_Code)() = nullptr;
};
enum : uint8 { NT_INTERRUPT = 2 };

// Opening "tinygl.library" makes intuition's windows GL drawables.
struct Library* OpenLibrary(CONST_STRPTR name, uint32 version);
void CloseLibrary(struct Library* library);
struct Interface* GetInterface(struct Library* library, CONST_STRPTR name, uint32 version,
                               const struct TagItem* tags);
void DropInterface(struct Interface* interface);

struct IORequest* CreateIORequest(struct MsgPort* port, uint32 size);
void DeleteIORequest(struct IORequest* request);
// 0 on success. Only "input.device" is known.
int8 OpenDevice(CONST_STRPTR name, uint32 unit, struct IORequest* request, uint32 flags);
void CloseDevice(struct IORequest* request);
int8 DoIO(struct IORequest* request);

namespace osl {

// The task's name as given to CreateTaskTags; "main" for other threads.
const char* TaskName(const struct Task* task);
// Waits until the task's entry has returned and frees the task. The task
// must have been started by CreateTaskTags and not be the caller.
void JoinTask(struct Task* task);
// Tasks started by CreateTaskTags whose entry has not returned.
unsigned int RunningTasks();

// Test seams: a library that cannot be opened; the exec version reported.
void SetLibraryAvailable(const char* name, bool available);
void SetExecVersion(uint16 version, uint16 revision);
// The resident module of that name (version 0: none).
void SetResident(const char* name, uint8 flags, uint8 version, uint16 revision);

// The libraries hand in their host work here: the pumps run on the main
// thread when it looks at its signals; a device handler serves DoIO.
void AddHostPump(void (*pump)());
bool IsMainThread();
void SetDeviceHandler(const char* name, int8 (*handler)(struct IORequest* request));

}  // namespace osl
