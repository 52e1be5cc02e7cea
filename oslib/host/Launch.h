#pragma once

// Hands a web address to the desktop's opener (xdg-open). Only http and https
// addresses without control characters are passed, as one argument of an
// argument vector, never through a shell. True when the opener was started.
namespace osl {

bool IsOpenableWebAddress(const char* url);
bool LaunchWebAddress(const char* url);

}  // namespace osl
