// The exec stand-in: message ports and signals between tasks, Forbid, task
// start and end; and the screen-mode requester's limits.
#include <gtest/gtest.h>

#include <atomic>

#include "oslib/asl/asl.h"
#include "oslib/exec/exec.h"
#include "oslib/graphics/gfx.h"
#include "oslib/intuition/intuition.h"

namespace {

// Created by the echo task itself, since a port signals the task that made it. The main task may
// use it only once l_port_ready is set.
MsgPort* l_to_task = nullptr;
MsgPort* l_to_main = nullptr;
// Set after the port pointer is stored. Being atomic, it makes that pointer visible to the main
// task along with the flag.
std::atomic<bool> l_port_ready{false};
int l_shared = 0;

// The message must stay the first member: Echo gets a Message pointer from the port and casts it
// back to Ping.
struct Ping {
    Message msg;
    int value = 0;
};

// Answers every message with its value plus one until a value of -1.
void Echo()
{
    l_to_task = CreateMsgPort();
    l_port_ready = true;
    for (;;) {
        Wait(1u << l_to_task->mp_SigBit);
        // One signal can stand for several messages, so the port is emptied before the next Wait.
        // Taking one message per signal could leave others lying there.
        while (Message* m = GetMsg(l_to_task)) {
            Ping* p = reinterpret_cast<Ping*>(m);
            // Copied before the reply, because from ReplyMsg on the message belongs to the sender,
            // who may already be writing the next value.
            int value = p->value;
            if (value >= 0)
                p->value = value + 1;
            ReplyMsg(m);
            if (value < 0) {
                // The task deletes its own port before it ends. The closing message has been
                // answered by then, with its -1 unchanged.
                DeleteMsgPort(l_to_task);
                DeleteTask(nullptr);
                return;
            }
        }
    }
}

void CountUnderForbid()
{
    for (int i = 0; i < 100000; ++i) {
        Forbid();
        // A plain int, so the increment is a read, an add and a write. Without Forbid around it
        // two tasks could read the same value and one count would be lost.
        ++l_shared;
        Permit();
    }
}

}  // namespace

TEST(Exec, MessagesGoToAnotherTaskAndComeBackAThousandTimes)
{
    l_port_ready = false;
    l_to_main = CreateMsgPort();
    ASSERT_NE(l_to_main, nullptr);
    Task* task = CreateTaskTags("Echo", 0, Echo, 4096, TAG_DONE);
    ASSERT_NE(task, nullptr);
    // Spins until the task has made its port, since PutMsg needs it.
    while (!l_port_ready) {
    }
    EXPECT_EQ(FindTask("Echo"), task);
    EXPECT_STREQ(osl::TaskName(FindTask(nullptr)), "main");
    Ping ping;
    ping.msg.mn_ReplyPort = l_to_main;
    for (int i = 0; i < 1000; ++i) {
        ping.value = i;
        // Only one message is under way at a time, and the same Ping is used again only after its
        // reply has been taken from the port.
        PutMsg(l_to_task, &ping.msg);
        Wait(1u << l_to_main->mp_SigBit);
        ASSERT_EQ(GetMsg(l_to_main), &ping.msg);
        EXPECT_EQ(ping.value, i + 1);
    }
    ping.value = -1;
    PutMsg(l_to_task, &ping.msg);
    // Joining first makes the next two checks certain: the name is gone from the task list and the
    // last reply is already queued, so no Wait is needed.
    osl::JoinTask(task);
    EXPECT_EQ(FindTask("Echo"), nullptr);
    EXPECT_EQ(GetMsg(l_to_main), &ping.msg);
    DeleteMsgPort(l_to_main);
}

TEST(Exec, SignalsAreSetPolledAndClearedPerTask)
{
    int8 bit = AllocSignal(-1);
    // Exec keeps the lower 16 signal bits for the system, so a bit handed out to a program is 16
    // or higher.
    ASSERT_GE(bit, 16);
    uint32 mask = 1u << bit;
    EXPECT_EQ(SetSignal(0, mask) & mask, 0u);
    Signal(FindTask(nullptr), mask);
    // SetSignal returns the signals as they were and then clears those in the mask, so the same
    // poll directly afterwards finds nothing.
    EXPECT_EQ(SetSignal(0, mask) & mask, mask) << "received, and cleared by the poll";
    EXPECT_EQ(SetSignal(0, mask) & mask, 0u);
    Signal(FindTask(nullptr), mask);
    // The signal was sent before the wait, so Wait has to return at once and not sleep for a new
    // one.
    EXPECT_EQ(Wait(mask), mask);
    FreeSignal(bit);
}

TEST(Exec, ForbidKeepsOtherTasksOut)
{
    l_shared = 0;
    Task* a = CreateTaskTags("CountA", 0, CountUnderForbid, 4096, TAG_DONE);
    Task* b = CreateTaskTags("CountB", 0, CountUnderForbid, 4096, TAG_DONE);
    CountUnderForbid();
    osl::JoinTask(a);
    osl::JoinTask(b);
    // The main task counts along with the two others: three times 100000.
    EXPECT_EQ(l_shared, 300000);
    EXPECT_EQ(osl::RunningTasks(), 0u);
}

TEST(Exec, MissingLibrariesAndDevices)
{
    EXPECT_NE(OpenLibrary("AmigaInput.library", 51), nullptr);
    // The version is a minimum: asking for 51 succeeds and 60 is refused.
    EXPECT_EQ(OpenLibrary("AmigaInput.library", 60), nullptr);
    EXPECT_EQ(OpenLibrary("nosuch.library", 0), nullptr);
    osl::SetLibraryAvailable("AmigaInput.library", false);
    EXPECT_EQ(OpenLibrary("AmigaInput.library", 51), nullptr);
    // Availability is shared by the process, so it is put back for later tests.
    osl::SetLibraryAvailable("AmigaInput.library", true);
    MsgPort* port = CreateMsgPort();
    IORequest* io = CreateIORequest(port, 48);
    EXPECT_NE(OpenDevice("nosuch.device", 0, io, 0), 0);
    DeleteIORequest(io);
    DeleteMsgPort(port);
}

TEST(ScreenModeRequester, ModesBelowTheLimitsCannotBeChosen)
{
    Screen* desktop = LockPubScreen(nullptr);
    ASSERT_NE(desktop, nullptr);
    APTR r = AllocAslRequestTags(ASL_ScreenModeRequest, ASLSM_MinWidth, 640, ASLSM_MinHeight, 480, ASLSM_MinDepth,
                                 16, ASLSM_InitialDisplayID, osl::MakeModeID(320, 240, 32), TAG_DONE);
    ASSERT_NE(r, nullptr);
    // The initial mode is too small: the desktop's is offered instead.
    ASSERT_TRUE(AslRequestTags(r, ASLSM_DoDepth, TRUE, TAG_DONE));
    EXPECT_EQ(static_cast<ScreenModeRequester*>(r)->sm_DisplayID, desktop->osl_mode_id);
    // Scripted choices below the limits or of modes the display lacks fail.
    for (uint32 mode : {osl::MakeModeID(320, 240, 32), osl::MakeModeID(4000, 3000, 32), uint32(0)}) {
        // Sets the choice that the following request receives in place of a user's.
        osl::ScriptScreenModeRequester(mode);
        EXPECT_FALSE(AslRequestTags(r, TAG_DONE)) << std::hex << mode;
    }
    osl::ScriptScreenModeRequester(osl::MakeModeID(desktop->Width, desktop->Height, 16));
    ASSERT_TRUE(AslRequestTags(r, TAG_DONE));
    // A depth equal to the minimum of 16 is accepted. The second requester asks for 32 and refuses
    // the same mode.
    EXPECT_EQ(static_cast<ScreenModeRequester*>(r)->sm_DisplayDepth, 16);
    FreeAslRequest(r);
    r = AllocAslRequestTags(ASL_ScreenModeRequest, ASLSM_MinDepth, 32, TAG_DONE);
    osl::ScriptScreenModeRequester(osl::MakeModeID(desktop->Width, desktop->Height, 16));
    EXPECT_FALSE(AslRequestTags(r, TAG_DONE)) << "shallower than asked";
    FreeAslRequest(r);
    UnlockPubScreen(nullptr, desktop);

    int w = 0, h = 0, d = 0;
    EXPECT_TRUE(osl::DecodeModeID(osl::MakeModeID(1920, 1080, 32), &w, &h, &d));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(d, 32);
    EXPECT_FALSE(osl::DecodeModeID(INVALID_ID, &w, &h, &d));
    // The width sits above the 13 bits of the height, so this id is 0x40800300.
    EXPECT_EQ(osl::MakeModeID(1024, 768, 32), 0x40000000u | (1024u << 13) | 768u) << "ids are stored; never change them";
}
