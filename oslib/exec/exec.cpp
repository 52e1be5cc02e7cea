/*
 * Builds tasks, signals, message ports, libraries and devices on host threads and standard
 * containers. PutMsg queues a message and signals the port's task, which wakes in Wait and
 * collects it with GetMsg. On the main thread SetSignal and Wait also run the registered pumps,
 * which bring in host events. Started tasks stay in a registry until JoinTask has waited for their
 * thread and frees them. Libraries, residents and devices are found by name in maps, whose entries
 * do not move while they exist, so pointers to them can be handed out.
 */
#include "oslib/exec/exec.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "oslib/intuition/intuition.h"

// lock guards signals (bits that have arrived) and allocated (bits in use); arrived is notified
// whenever Signal sets bits. ended is atomic because other threads read it without that lock.
struct Task {
    struct Node tc_Node;
    std::string name = "main";
    std::mutex lock;
    std::condition_variable arrived;
    uint32 signals = 0;
    uint32 allocated = 0xFFFF;  // bits 0 to 15 belong to the system
    std::thread thread;
    bool started = false;
    std::atomic<bool> ended{false};
};

struct HostPortQueue {
    std::mutex lock;
    std::deque<Message*> messages;
};

namespace {

ExecBase l_exec_base = [] {
    ExecBase base;
    base.LibNode.lib_Version = 54;
    base.LibNode.lib_Revision = 0;
    base.LibNode.lib_Node.ln_Name = "exec.library";
    return base;
}();

// Recursive, so one thread may nest Forbid calls, each undone by a Permit on that same thread. It
// holds back other callers of Forbid, not threads that never call it.
std::recursive_mutex& ForbidLock()
{
    static std::recursive_mutex l_lock;
    return l_lock;
}

std::mutex& RegistryLock()
{
    static std::mutex l_lock;
    return l_lock;
}

// To be read or changed under RegistryLock.
std::set<Task*>& StartedTasks()
{
    static std::set<Task*> l_tasks;
    return l_tasks;
}

// Taken while statics are initialised, so that has to happen on the thread that later counts as
// the main one.
const std::thread::id l_main_thread = std::this_thread::get_id();
constexpr int kMaxPumps = 4;
std::atomic<void (*)()> l_pumps[kMaxPumps];
std::atomic<int> l_pump_count{0};
// Keeps a pump that itself calls SetSignal or Wait from starting the pumps again.
thread_local bool l_in_pump = false;
// Owns the record of a thread that CreateTaskTagList did not start and frees it when the thread
// ends. l_current points to that record or to a started task's, which JoinTask frees.
thread_local std::unique_ptr<Task> l_own_task;
thread_local Task* l_current = nullptr;

// Makes a record on first use, so the main thread and foreign threads can wait and own ports too.
// Such records are not in the registry: FindTask does not find them by name.
Task* Current()
{
    if (l_current == nullptr) {
        l_own_task.reset(new Task());
        l_current = l_own_task.get();
        l_current->tc_Node.ln_Name = l_current->name.c_str();
    }
    return l_current;
}

void Pump()
{
    if (l_pump_count.load() == 0 || l_in_pump || !osl::IsMainThread())
        return;
    l_in_pump = true;
    // The count is read again in each round, so a pump added by another pump runs in the same
    // pass.
    for (int i = 0; i < l_pump_count.load(); ++i) {
        if (void (*pump)() = l_pumps[i].load())
            pump();
    }
    l_in_pump = false;
}

struct KnownLibrary {
    Library base;
    Interface main;
    bool available = true;
};

std::map<std::string, KnownLibrary>& Libraries()
{
    static std::map<std::string, KnownLibrary> l_libraries = [] {
        std::map<std::string, KnownLibrary> m;
        for (const char* name : {"AmigaInput.library", "application.library", "icon.library", "asl.library",
                                 "keymap.library", "graphics.library", "intuition.library", "Picasso96API.library",
                                 "cybergraphics.library", "utility.library", "tinygl.library", "lowlevel.library"}) {
            KnownLibrary& lib = m[name];
            lib.base.lib_Version = 53;
            lib.base.lib_Revision = 1;
        }
        // Done once the entries are in the map, because these pointers lead to the key and to the
        // entry itself; returning the map keeps its nodes where they are.
        for (auto& entry : m) {
            entry.second.base.lib_Node.ln_Name = entry.first.c_str();
            entry.second.main.Data_LibBase = &entry.second.base;
        }
        return m;
    }();
    return l_libraries;
}

std::map<std::string, int8 (*)(IORequest*)>& DeviceHandlers()
{
    static std::map<std::string, int8 (*)(IORequest*)> l_handlers;
    return l_handlers;
}

struct KnownDevice {
    Device device;
    std::string name;
};

std::map<std::string, KnownDevice>& Devices()
{
    static std::map<std::string, KnownDevice> l_devices;
    return l_devices;
}

}  // namespace

struct ExecBase* SysBase = &l_exec_base;

// Replaces the bits in mask and returns the word as it was; a mask of 0 just reads. Signals 5, new
// 2, mask 3 give 4 | 2 = 6 and return 5.
uint32 SetSignal(uint32 new_signals, uint32 mask)
{
    Pump();
    Task* task = Current();
    std::lock_guard<std::mutex> hold(task->lock);
    uint32 old = task->signals;
    task->signals = (old & ~mask) | (new_signals & mask);
    return old;
}

uint32 Wait(uint32 mask)
{
    Task* task = Current();
    for (;;) {
        // Pumps run before the task's lock is taken: a pump may signal this very task, and Signal
        // needs the same lock.
        Pump();
        std::unique_lock<std::mutex> hold(task->lock);
        if ((task->signals & mask) != 0) {
            // Only the bits asked for are taken; others stay pending for a later Wait.
            uint32 got = task->signals & mask;
            task->signals &= ~got;
            return got;
        }
        if (osl::IsMainThread() && l_pump_count.load() != 0) {
            // Host events reach the main task only through the pump.
            task->arrived.wait_for(hold, std::chrono::milliseconds(5));
        } else {
            // The test above and this wait share the lock, so a signal sent in between is not
            // lost. A wake-up without a wanted bit goes round the loop again.
            task->arrived.wait(hold);
        }
    }
}

void Signal(struct Task* task, uint32 signals)
{
    if (task == nullptr)
        return;
    std::lock_guard<std::mutex> hold(task->lock);
    task->signals |= signals;
    task->arrived.notify_all();
}

int8 AllocSignal(int8 wanted)
{
    Task* task = Current();
    std::lock_guard<std::mutex> hold(task->lock);
    // A bit asked for by number is tried alone; a negative number takes the lowest free one from
    // 16 up, so a new task gets 16, then 17.
    for (int bit = wanted >= 0 ? wanted : 16; bit < 32; ++bit) {
        if ((task->allocated & (1u << bit)) == 0) {
            task->allocated |= 1u << bit;
            // A signal left from the bit's earlier use must not wake the new owner.
            task->signals &= ~(1u << bit);
            return int8(bit);
        }
        if (wanted >= 0)
            break;
    }
    return -1;
}

void FreeSignal(int8 bit)
{
    if (bit < 16 || bit > 31)
        return;
    Task* task = Current();
    std::lock_guard<std::mutex> hold(task->lock);
    task->allocated &= ~(1u << bit);
}

// A null name gives the calling task. A named task is found until it ends, and the pointer is good
// until JoinTask frees it.
struct Task* FindTask(CONST_STRPTR name)
{
    if (name == nullptr)
        return Current();
    std::lock_guard<std::mutex> hold(RegistryLock());
    for (Task* task : StartedTasks()) {
        if (!task->ended.load() && task->name == name)
            return task;
    }
    return nullptr;
}

// The port is tied to the calling task: the signal bit comes from its set and new messages wake
// it. Null when its bits are used up.
struct MsgPort* CreateMsgPort()
{
    int8 bit = AllocSignal(-1);
    if (bit < 0)
        return nullptr;
    MsgPort* port = new MsgPort();
    port->mp_SigBit = uint8(bit);
    port->mp_SigTask = Current();
    port->osl_queue = new HostPortQueue();
    return port;
}

void DeleteMsgPort(struct MsgPort* port)
{
    if (port == nullptr)
        return;
    // Messages without osl_free are left to their owners. The queue is walked without its lock, so
    // nobody may still be using the port.
    for (Message* m : port->osl_queue->messages) {
        if (m->osl_free != nullptr)
            m->osl_free(m);
    }
    // Bits are numbered per task; from another task this would free a bit of the caller's own.
    if (port->mp_SigTask == Current())
        FreeSignal(int8(port->mp_SigBit));
    delete port->osl_queue;
    delete port;
}

void PutMsg(struct MsgPort* port, struct Message* message)
{
    if (port == nullptr || message == nullptr)
        return;
    {
        std::lock_guard<std::mutex> hold(port->osl_queue->lock);
        port->osl_queue->messages.push_back(message);
    }
    // Signalled after the message is queued, so the woken task finds it, and after the queue's
    // lock is released, so the two locks are never nested here.
    Signal(port->mp_SigTask, 1u << port->mp_SigBit);
}

// Takes the oldest message and does not wait. Several messages may arrive under one signal, so a
// receiver should call until it gets null.
struct Message* GetMsg(struct MsgPort* port)
{
    if (port == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> hold(port->osl_queue->lock);
    if (port->osl_queue->messages.empty())
        return nullptr;
    Message* m = port->osl_queue->messages.front();
    port->osl_queue->messages.pop_front();
    return m;
}

void ReplyMsg(struct Message* message)
{
    if (message == nullptr)
        return;
    // With no reply port nobody waits for the message back, so it is freed if it brings a way to
    // do so.
    if (message->mn_ReplyPort != nullptr)
        PutMsg(message->mn_ReplyPort, message);
    else if (message->osl_free != nullptr)
        message->osl_free(message);
}

void Forbid()
{
    ForbidLock().lock();
}

void Permit()
{
    ForbidLock().unlock();
}

struct Task* CreateTaskTagList(CONST_STRPTR name, int32 priority, void (*entry)(), uint32 /*stack_size*/,
                               const struct TagItem* /*tags*/)
{
    if (entry == nullptr)
        return nullptr;
    Task* task = new Task();
    task->name = name != nullptr ? name : "";
    task->tc_Node.ln_Name = task->name.c_str();
    task->tc_Node.ln_Pri = int8(priority);
    {
        std::lock_guard<std::mutex> hold(RegistryLock());
        StartedTasks().insert(task);
    }
    task->started = true;
    task->thread = std::thread([task, entry] {
        // Must come before entry, or Current would make a second record for this thread.
        l_current = task;
        entry();
        task->ended.store(true);
    });
    return task;
}

// Marks the task as ended without stopping its thread. FindTask and RunningTasks then pass it
// over; the record stays until JoinTask.
void DeleteTask(struct Task* task)
{
    if (task == nullptr)
        task = Current();
    task->ended.store(true);
}

struct Library* OpenLibrary(CONST_STRPTR name, uint32 version)
{
    if (name == nullptr)
        return nullptr;
    auto it = Libraries().find(name);
    // version is a minimum: 53 or less is granted at version 53, 54 is refused.
    if (it == Libraries().end() || !it->second.available || it->second.base.lib_Version < version)
        return nullptr;
    if (it->first == "tinygl.library")
        osl::UseGLWindows(true);
    return &it->second.base;
}

void CloseLibrary(struct Library* library)
{
    if (library != nullptr && library->lib_Node.ln_Name != nullptr &&
        std::strcmp(library->lib_Node.ln_Name, "tinygl.library") == 0)
        osl::UseGLWindows(false);
}

namespace {

std::map<std::string, Resident>& Residents()
{
    static std::map<std::string, Resident> l_residents;
    return l_residents;
}

}  // namespace

struct Resident* FindResident(CONST_STRPTR name)
{
    if (name == nullptr)
        return nullptr;
    auto it = Residents().find(name);
    return it != Residents().end() ? &it->second : nullptr;
}

struct Interface* GetInterface(struct Library* library, CONST_STRPTR name, uint32 version,
                               const struct TagItem*)
{
    if (library == nullptr || name == nullptr || std::strcmp(name, "main") != 0 || version != 1)
        return nullptr;
    // The library is recognised by its address, so a base that did not come from this table, such
    // as SysBase, gives null.
    for (auto& entry : Libraries()) {
        if (&entry.second.base == library)
            return &entry.second.main;
    }
    return nullptr;
}

void DropInterface(struct Interface*) {}

struct IORequest* CreateIORequest(struct MsgPort* port, uint32 size)
{
    // The size is the target system's record size; the host's records are
    // larger, so every request is made as a full IOStdReq.
    if (port == nullptr || size == 0)
        return nullptr;
    IOStdReq* request = new IOStdReq();
    request->req.io_Message.mn_ReplyPort = port;
    request->req.io_Message.mn_Length = uint16(size);
    return &request->req;
}

void DeleteIORequest(struct IORequest* request)
{
    // Gives delete the type CreateIORequest allocated, which relies on req standing at the start
    // of IOStdReq. Requests made in another way must not come here.
    delete reinterpret_cast<IOStdReq*>(request);
}

int8 OpenDevice(CONST_STRPTR name, uint32 /*unit*/, struct IORequest* request, uint32 /*flags*/)
{
    if (name == nullptr || request == nullptr)
        return IOERR_OPENFAIL;
    // input.device opens even without a handler; DoIO then answers IOERR_NOCMD.
    if (DeviceHandlers().find(name) == DeviceHandlers().end() && std::strcmp(name, "input.device") != 0)
        return IOERR_OPENFAIL;
    KnownDevice& device = Devices()[name];
    device.name = name;
    device.device.dd_Library.lib_Node.ln_Name = device.name.c_str();
    request->io_Device = &device.device;
    request->io_Error = 0;
    return 0;
}

void CloseDevice(struct IORequest* request)
{
    if (request != nullptr)
        request->io_Device = nullptr;
}

int8 DoIO(struct IORequest* request)
{
    if (request == nullptr || request->io_Device == nullptr)
        return IOERR_OPENFAIL;
    // The handler is looked up at every call, so one set after OpenDevice also serves requests
    // already open.
    auto it = DeviceHandlers().find(request->io_Device->dd_Library.lib_Node.ln_Name);
    request->io_Error = it == DeviceHandlers().end() ? int8(IOERR_NOCMD) : it->second(request);
    return request->io_Error;
}

namespace osl {

const char* TaskName(const struct Task* task)
{
    return task != nullptr ? task->name.c_str() : "";
}

void JoinTask(struct Task* task)
{
    // A thread cannot wait for its own end, so a task that names itself is turned away.
    if (task == nullptr || !task->started || task == Current())
        return;
    if (task->thread.joinable())
        task->thread.join();
    {
        // Taken only after the join: the ending task may still need this lock, for FindTask say,
        // and would otherwise never finish.
        std::lock_guard<std::mutex> hold(RegistryLock());
        StartedTasks().erase(task);
    }
    delete task;
}

unsigned int RunningTasks()
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    unsigned int n = 0;
    for (Task* task : StartedTasks())
        n += task->ended.load() ? 0 : 1;
    return n;
}

void SetLibraryAvailable(const char* name, bool available)
{
    auto it = Libraries().find(name);
    if (it != Libraries().end())
        it->second.available = available;
}

void SetResident(const char* name, uint8 flags, uint8 version, uint16 revision)
{
    // Version 0 removes the entry, which ends pointers FindResident gave out for it.
    if (version == 0) {
        Residents().erase(name);
        return;
    }
    Resident& r = Residents()[name];
    r.rt_Flags = flags;
    r.rt_Version = version;
    r.rt_Revision = revision;
    // Points to the map's own key, since the caller's string may not last.
    r.rt_Name = Residents().find(name)->first.c_str();
}

void SetExecVersion(uint16 version, uint16 revision)
{
    l_exec_base.LibNode.lib_Version = version;
    l_exec_base.LibNode.lib_Revision = revision;
}

void AddHostPump(void (*pump)())
{
    int n = l_pump_count.load();
    for (int i = 0; i < n; ++i) {
        if (l_pumps[i].load() == pump)
            return;
    }
    // A further pump is dropped without notice once kMaxPumps are in.
    if (n < kMaxPumps) {
        // The slot is filled before the count grows, so Pump does not reach an empty one.
        l_pumps[n].store(pump);
        l_pump_count.store(n + 1);
    }
}

bool IsMainThread()
{
    return std::this_thread::get_id() == l_main_thread;
}

void SetDeviceHandler(const char* name, int8 (*handler)(struct IORequest* request))
{
    DeviceHandlers()[name] = handler;
}

}  // namespace osl
