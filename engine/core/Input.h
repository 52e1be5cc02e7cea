#pragma once

#include <cstdint>
#include <cstring>

namespace QM {

// One physical control: the control code (a raw key code for keys), the
// device's three identity words and the control's display name. A mapping is
// clear when all four words are 0 and the text is empty.
struct InputTriggerMappingInfo {
    uint32_t code = 0;
    uint32_t device[3] = {0, 0, 0};
    char text[32] = {};

    void Clear()
    {
        code = 0;
        device[0] = device[1] = device[2] = 0;
        text[0] = 0;
    }
    bool IsClear() const
    {
        return code == 0 && device[0] == 0 && device[1] == 0 && device[2] == 0 && text[0] == 0;
    }
    // The same control: the four words agree; the text is not compared.
    bool Equals(const InputTriggerMappingInfo& other) const
    {
        return code == other.code && device[0] == other.device[0] && device[1] == other.device[1] &&
               device[2] == other.device[2];
    }
    // At most 31 characters; a null text leaves it empty.
    void SetText(const char* name)
    {
        text[0] = 0;
        if (name != nullptr) {
            std::strncpy(text, name, sizeof text - 1);
            text[sizeof text - 1] = 0;
        }
    }
};

// The keyboard's device identity.
inline constexpr uint32_t keyboard_identity[3] = {0xFF00FF00u, 0x00FF00FFu, 0xFF00FF00u};

}  // namespace QM
