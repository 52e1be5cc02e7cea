#pragma once

// exec.library: Forbid/Permit. On the target systems Forbid stops every other
// task until the matching Permit; here it is one process-wide recursive lock,
// so two threads that both forbid never run their forbidden sections at the
// same time. Calls nest and pair within a thread.
void Forbid();
void Permit();
