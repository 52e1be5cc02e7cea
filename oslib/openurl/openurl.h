#pragma once

#include "oslib/utility/tagitem.h"

// openurl.library: opens a web address in the user's browser. Non-zero on success.
uint32 URL_OpenA(CONST_STRPTR url, struct TagItem* tags);
