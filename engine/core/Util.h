#pragma once

#include <cstdint>

#include "engine/core/QM2String.h"

namespace QM {

// Bytes 1-31 and everything but letters and 0x20-0x39 become spaces; then upper case.
void MakeASCIIConform(TString& text);
// Quotes and bytes 1-31 become spaces, so the text fits inside an XML attribute.
void MakeXMLConform(TString& text);
// Appends the standard Base64 of n bytes ('=' fill, no line breaks).
void ToBase64x(TString& out, const unsigned char* bytes, unsigned int n);
// '+' becomes '-' and '/' becomes '_'; the fill characters stay.
void MakeBase64URLCompatible(TString& text);

// Hands a web address to the system's browser launcher; nothing for an empty address.
void OpenURL(const char* url);

// The clock in seconds; only differences mean anything.
double GetTimeSinceBoot();

extern bool screen_saver_enabled;
// The id under which zephyrant-os4 registered with the system's application
// registry, 0 while it is not registered; the platform layer fills it (its
// OS4Window::appID is this same value). EnableScreenSaver tells the registry
// through it.
extern std::uint32_t application_id;
void EnableScreenSaver(bool enable);
bool IsScreenSaverEnabled();

}  // namespace QM
