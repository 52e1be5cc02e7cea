#pragma once

#include "engine/core/Crypt.h"

namespace zeph_test {

// The scrambler's key for one scope, however it is left (an assertion
// returning early included): the key it found comes back at the end.
class KeyScope {
public:
    // Keeps the current key; the scope then sets its own (ApplyDataKey).
    KeyScope() : saved(QM::TextCrypt::key) {}
    explicit KeyScope(const char* key) : saved(QM::TextCrypt::key) { QM::TextCrypt::key = key; }
    ~KeyScope() { QM::TextCrypt::key = saved; }
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

private:
    const char* saved;
};

}  // namespace zeph_test
