/*
 * Text clean-up, Base64, web links, a clock and the screen saver switch for the rest of the
 * engine. The text functions work in the buffer of the TString they get and keep no state. For
 * URL-safe Base64, ToBase64x runs first and MakeBase64URLCompatible then swaps characters in
 * place. The screen saver functions share one flag, which outside MOS is also passed on through
 * application_id.
 */
#include "engine/core/Util.h"

#include <cstring>

#include "oslib/clib/time.h"
#if QM_TARGET_MOS
#include "oslib/openurl/openurl.h"
#else
#include "oslib/application/application.h"
#include "oslib/dos/dos.h"
#endif

namespace QM {

bool screen_saver_enabled = true;
std::uint32_t application_id = 0;

// Works in place and keeps the length: "a:9_" becomes "A 9 ", since '9' is 0x39 and ':' is one
// above it.
void MakeASCIIConform(TString& text)
{
    char* p = text.Data();
    for (unsigned int i = 0; i < text.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (c == 0)
            continue;
        if (c < 32 || (!letter && c > 0x39))
            p[i] = ' ';
    }
    if (text.Capacity() != 0)
        strupr(p);
}

void MakeXMLConform(TString& text)
{
    char* p = text.Data();
    for (unsigned int i = 0; i < text.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '"' || c == '\'' || (c >= 1 && c <= 31))
            p[i] = ' ';
    }
}

void ToBase64x(TString& out, const unsigned char* bytes, unsigned int n)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (n == 0)
        return;
    unsigned int start = out.Length();
    // Counted in 64 bits so that a large n cannot wrap. Both failures return before anything is
    // written, so out keeps its old text.
    unsigned long long room = start + 17ull + 4ull * ((n + 2ull) / 3);
    if (room >= 0xFFFFFFFFull || out.AllocDesiredLength(unsigned(room)) == ~0u)
        return;
    char* p = out.Data() + start;
    unsigned int i = 0;
    for (; i + 3 <= n; i += 3) {
        unsigned int v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
        *p++ = alphabet[(v >> 18) & 63];
        *p++ = alphabet[(v >> 12) & 63];
        *p++ = alphabet[(v >> 6) & 63];
        *p++ = alphabet[v & 63];
    }
    // One or two bytes are left. The single byte 0x4D gives the 6-bit values 19 and 16, so "TQ=="
    // is appended.
    if (i < n) {
        unsigned int v = unsigned(bytes[i]) << 16;
        if (i + 1 < n)
            v |= unsigned(bytes[i + 1]) << 8;
        *p++ = alphabet[(v >> 18) & 63];
        *p++ = alphabet[(v >> 12) & 63];
        *p++ = i + 1 < n ? alphabet[(v >> 6) & 63] : '=';
        *p++ = '=';
    }
    out.SetLength(unsigned(p - out.Data()));
}

void MakeBase64URLCompatible(TString& text)
{
    char* p = text.Data();
    for (unsigned int i = 0; i < text.Length(); ++i) {
        if (p[i] == '+')
            p[i] = '-';
        else if (p[i] == '/')
            p[i] = '_';
    }
}

void OpenURL(const char* url)
{
    if (url == nullptr || url[0] == 0)
        return;
#if QM_TARGET_MOS
    URL_OpenA(url, nullptr);
#else
    // Opening a path on the "URL:" device hands the address to the browser launcher.
    TString path;
    path.Printf("URL:%s", url);
    // A process window of -1 stops the system from showing a requester when the open fails. The
    // old value must go back, because it applies to the whole process.
    APTR old_window = SetProcWindow(reinterpret_cast<APTR>(-1));
    BPTR handle = Open(path.c_str(), MODE_OLDFILE);
    if (handle != 0)
        Close(handle);
    SetProcWindow(old_window);
#endif
}

double GetTimeSinceBoot()
{
    timeval tv;
    osl::gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

void EnableScreenSaver(bool enable)
{
    screen_saver_enabled = enable;
#if !QM_TARGET_MOS
    if (application_id != 0)
        SetApplicationAttrs(application_id, APPATTR_AllowsBlanker, enable ? TRUE : FALSE, TAG_DONE);
#endif
}

bool IsScreenSaverEnabled()
{
    return screen_saver_enabled;
}

}  // namespace QM
