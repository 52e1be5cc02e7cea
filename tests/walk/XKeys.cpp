// After the test's own headers: X's headers define None, True and others as macros.
#include "tests/walk/WalkDriver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zeph_test {

XKeys::XKeys(const std::string& display) : dpy(XOpenDisplay(display.c_str())) {}

XKeys::~XKeys()
{
    if (dpy != nullptr)
        XCloseDisplay(static_cast<Display*>(dpy));
}

bool XKeys::Send(const std::string& name, bool down)
{
    Display* d = static_cast<Display*>(dpy);
    if (d == nullptr)
        return false;
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym != NoSymbol ? XKeysymToKeycode(d, sym) : 0;
    if (code == 0)
        return false;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    return true;
}

void XKeys::Flush()
{
    if (dpy != nullptr)
        XSync(static_cast<Display*>(dpy), False);
}

}  // namespace zeph_test
