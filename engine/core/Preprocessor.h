#pragma once

#include <cstddef>

#include "engine/core/QM2String.h"

namespace QM {

// One text macro of a preprocessing run.
struct define {
    TString name;
    TString body;
};

// Runs the data files' preprocessor over a text in place:
//   #include name        splices the data file name (under PATH_RESOURCES,
//                        plain or a scrambled container) into the text
//   #define name body #enddef
//                        declares a macro; every later occurrence of the name
//                        is replaced by the body, and NAME(a,b) fills $0, $1
//                        ... $19 with the arguments and $#defnr with a number
//                        that counts every occurrence of the run
// Bounds keep hostile data finite: includes nest at most
// preprocess_max_include_depth deep, expansion stops after
// preprocess_max_passes passes, includes make the text no longer than
// preprocess_max_length, and macros no longer than PreprocessLimit of the
// text they start from; what would not fit is left as it stands.
void PreprocessString(TString& text);

// Replaces every use of one macro in a single left-to-right sweep; counter
// counts the uses found. Returns the number of uses replaced.
unsigned int ReplaceWithParams(TString& text, const TString& name, const TString& body, unsigned int& counter);

inline constexpr unsigned int preprocess_max_include_depth = 16;
inline constexpr unsigned int preprocess_max_passes = 32;
inline constexpr unsigned int preprocess_max_length = 8u << 20;
inline constexpr unsigned int preprocess_min_limit = 1u << 20;
inline constexpr unsigned int preprocess_max_growth = 64;

// The longest text macro expansion may make of a text of this length: 64
// times as long, at least 1 MB, at most preprocess_max_length (never less
// than the text itself).
size_t PreprocessLimit(size_t length);

// An include name stays inside the data folder: not empty, relative, without
// a volume and without "..".
bool IsDataFileName(const char* name, unsigned int n);

}  // namespace QM
