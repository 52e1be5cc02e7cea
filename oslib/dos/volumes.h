#pragma once

// The volumes the program's paths start from, as host folders; the path
// roots (QM::PathBuilder) are formatted with them.
//   "PROGDIR:"  the folder of the running program
//   "ENVARC:"   the saved environment, under zephyrant/ in $XDG_CONFIG_HOME (~/.config)
//   "ENV:"      the current environment, beside it
//   "T:"        temporary files: a per-user folder of mode 0700 under
//               $XDG_RUNTIME_DIR, or $XDG_CACHE_HOME (~/.cache) without one
// Each can be moved with ZEPH_PROGDIR, ZEPH_ENVARC, ZEPH_ENV and ZEPH_T (tests,
// and players who keep their data elsewhere).
namespace osl {

// The host folder of a volume name (with or without its ':', any letter
// case), ending in '/'; null for a volume this system does not have. The
// folders are worked out on first use and kept.
const char* VolumeFolder(const char* volume);

// Test seam: forget the folders, so the next call reads the environment again.
void ForgetVolumeFolders();

}  // namespace osl
