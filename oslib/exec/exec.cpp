#include "oslib/exec/exec.h"

#include <mutex>

namespace {

std::recursive_mutex& ForbidLock()
{
    static std::recursive_mutex l_lock;
    return l_lock;
}

}  // namespace

void Forbid()
{
    ForbidLock().lock();
}

void Permit()
{
    ForbidLock().unlock();
}
