#pragma once

// Task switching. On the target systems Forbid stops every other task until the
// matching Permit; here it is one process-wide recursive lock, so two threads
// that both forbid never run their forbidden sections at the same time.
// Calls nest; a Permit without a Forbid of the same thread does nothing.
void Forbid();
void Permit();

namespace osl {
// How deep the calling thread is inside Forbid (0: switching allowed).
unsigned ForbidDepth();
}  // namespace osl
