#pragma once

#include "oslib/devices/inputevent.h"
#include "oslib/exec/types.h"

// osl::RawKeyOfScancode is the one table from host keys to raw key codes
// (stored mappings hold raw codes); MapRawKey types the US layout.

// keymap.library. The default keymap is the US layout.
struct KeyMap;

// The characters of a raw-key event (class IECLASS_RAWKEY, its code and
// qualifier) into the buffer; the count, 0 for a key without characters
// (a release, a modifier, a cursor key), -1 when the buffer is too short.
int16 MapRawKey(const struct InputEvent* event, STRPTR buffer, int16 length, const struct KeyMap* keymap);

namespace osl {

// The raw key code of a host key (an SDL scancode); 0xFF for a key the
// target systems' keyboards do not have. Stored input mappings hold these
// codes, so the table is fixed.
uint8 RawKeyOfScancode(int scancode);
// The host key of a raw key code; 0 (unknown) when none maps to it.
int ScancodeOfRawKey(uint8 code);

}  // namespace osl
