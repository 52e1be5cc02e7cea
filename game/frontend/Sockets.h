#pragma once

namespace QM {

// Whether the internet can be reached. Neither program has a download
// service, so the answer is always false; the status is kept all the same.
//   -1 not yet known, 0 not available, 1 available
extern int internet_status;

// Back to not yet known, so that the next question probes again.
void ResetInternetAvailableStatus();
// True only for a known status of 1; an unknown one becomes 0. The address
// is not used.
bool IsInternetAvailable(const char* url);

}  // namespace QM
