#pragma once

#include "engine/core/QM2String.h"

class OS4Window;
struct WBStartup;

// The parts of zephyrant-os4's entry (main.cpp) that do not need the loop.

// The application registry's names: the registration name is the
// application name with blanks as '_'; the URL identifier the company name
// likewise, with ".eu" for "Quillmark" (any case) or ".com", lower-cased.
void MakeRegistrationNames(const char* application, const char* company, QM::TString& name,
                           QM::TString& url_identifier);

// Registers with the application registry (a unique program); false when
// refused. Fills OS4Window::appID and the notification port and signal.
bool RegisterWithApplicationLibrary();
void UnregisterFromApplicationLibrary();

// Stores the program folder in the saved variable "AppPaths/<name>" for the
// system's update tool; only on exec versions up to 52 or revisions up to 11.
void SetAmiUpdateENVVariable(const char* name);

// Reads "FULLSCREENNAME" and "FASTWINDOW" from the icons of the start-up
// message into the window's tool-type strings (a later icon wins), then sets
// USE_RENDER_TASK when "FASTWINDOW" is exactly "1".
void ReadToolTypes(OS4Window& window, const struct WBStartup* startup);

// The whole program: start-up, the frame loop and shutdown. 0 in every case
// but one: when no window could be opened at all, a line on standard error
// and 1, after the shutdown steps.
int OS4Main(int argc, char** argv);
