#include "oslib/exec/tasks.h"

#include <mutex>

namespace {

std::recursive_mutex& TaskSwitchLock()
{
    static std::recursive_mutex lock;
    return lock;
}

thread_local unsigned l_depth = 0;

}  // namespace

void Forbid()
{
    TaskSwitchLock().lock();
    ++l_depth;
}

void Permit()
{
    // Unlocking a lock this thread does not hold is undefined; ignore it.
    if (l_depth == 0)
        return;
    --l_depth;
    TaskSwitchLock().unlock();
}

unsigned osl::ForbidDepth()
{
    return l_depth;
}
