/*
 * Fetches a URL with a blocking HTTP/1.1 GET over an IPv4 socket that is itself non-blocking, so
 * that waiting happens in poll under the limits of http_limits. Get splits and checks the URL,
 * connects, sends, and gathers the raw reply in response; ReadReply then parses that text and
 * hands out only the body of a 200. The header is read twice: IsComplete scans it to learn when to
 * stop receiving, and GetNextHeaderLine walks it again through parse_position, so the status, the
 * header lines and the body must be taken in that order. WebAccess keeps the finished body and a
 * growable byte buffer beside it.
 */
#include "engine/online/Sockets.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Hash.h"
#include "oslib/socket/socket.h"

namespace QM {

// Shared by every connection and read at the moment of use: the connect and total limits when
// Connect runs, the idle limit at each wait, the reply limit at each block received.
HttpLimits http_limits;
// -1 means not asked yet, 0 no and 1 yes; IsInternetAvailable fills it in once and
// ResetInternetAvailableStatus sets it back to -1.
int internet_status = -1;

namespace {

// The network's waits run on their own clock: the game's clock may be
// driven or stand still.
double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool WaitOn(int descriptor, bool for_writing, double seconds)
{
    // Written as a negated comparison so that a NaN is refused along with zero and negative times.
    if (!(seconds > 0.0))
        return false;
    pollfd entry{};
    entry.fd = descriptor;
    entry.events = for_writing ? POLLOUT : POLLIN;
    // The end is fixed once, so a wait interrupted by signals resumes with the time left instead
    // of starting over.
    const double until = SteadySeconds() + seconds;
    for (;;) {
        double left = until - SteadySeconds();
        if (left <= 0.0)
            return false;
        // The added millisecond rounds up: with 0.4 ms left, poll gets 1 rather than 0, which
        // would make it return at once.
        int r = poll(&entry, 1, int(left * 1000.0) + 1);
        if (r > 0)
            return true;  // ready, or an error the next call reports
        // Only an interrupted poll goes round again; a timeout (0) or another error ends the wait
        // as not ready.
        if (r == 0 || errno != EINTR)
            return false;
    }
}

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    // Resetting the caller's variable makes a second call harmless; otherwise it could close a
    // descriptor number the system has since given to something else.
    descriptor = -1;
}

// The leading decimal number of a text, 0 without one; large values stop
// growing instead of overflowing.
long long LeadingNumber(const char* text, unsigned int n)
{
    unsigned int i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    long long value = 0;
    // Digits beyond the cap are still passed over but no longer added. The last step starts below
    // 2^40, so the result stays near 1.1e13 at most and fits a long long. "12abc" gives 12 and
    // "-5" gives 0.
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < (1ll << 40))
            value = value * 10 + (text[i] - '0');
    return value;
}

// Where a reply's header ends (just after its blank line), what it says
// about the body, and the status of its first line.
struct ReplyHead {
    unsigned int body_start = 0;
    int status = 0;
    bool chunked = false;
    // -1 tells a reply without Content-Length from one that announces an empty body with 0.
    long long content_length = -1;
};

char Lower(char c)
{
    // Handles ASCII letters only and so does not depend on the locale, unlike tolower.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Header names are compared without regard to case, as HTTP wants.
bool SameName(const char* name, unsigned int n, const char* wanted)
{
    if (std::strlen(wanted) != n)
        return false;
    for (unsigned int i = 0; i < n; ++i)
        if (Lower(name[i]) != Lower(wanted[i]))
            return false;
    return true;
}

// The first place of a byte sequence within n bytes, or null.
const char* Find(const char* text, unsigned int n, const char* wanted)
{
    unsigned int m = unsigned(std::strlen(wanted));
    // Comparing i + m with n, rather than i with n - m, keeps the unsigned arithmetic from
    // wrapping when the text is shorter than the wanted sequence; the loop then does not run.
    for (unsigned int i = 0; i + m <= n; ++i)
        if (std::memcmp(text + i, wanted, m) == 0)
            return text + i;
    return nullptr;
}

// Reads the header of a reply whose final (not 1xx) header has arrived
// whole; false while it has not.
bool ReadReplyHead(const char* text, unsigned int length, ReplyHead& head)
{
    unsigned int at = 0;
    for (;;) {
        const char* end = Find(text + at, length - at, "\r\n\r\n");
        if (end == nullptr)
            return false;
        unsigned int head_end = unsigned(end - text) + 4;
        const char* line = text + at;
        // This cannot be null: the blank line just found guarantees a '\r' before head_end.
        const char* line_end = static_cast<const char*>(std::memchr(line, '\r', head_end - at));
        const char* space = static_cast<const char*>(std::memchr(line, ' ', unsigned(line_end - line)));
        // The status is the number after the first blank, so "HTTP/1.1 200 OK" gives 200; a first
        // line without a blank gives 0.
        head.status = space != nullptr ? int(LeadingNumber(space + 1, unsigned(line_end - space - 1))) : 0;
        // An interim reply has a header but no body, so the next header starts right behind its
        // blank line. For a 100 followed by a 200, the first pass moves at forward and the second
        // one fills head.
        if (head.status >= 100 && head.status < 200) {
            at = head_end;
            continue;
        }
        head.body_start = head_end;
        head.chunked = false;
        head.content_length = -1;
        const char* p = line_end + 2;
        // head_end - 2 is where the blank line's own "\r\n" begins, so the loop stops after the
        // last header line and each search for '\r' finds one.
        while (p < text + head_end - 2) {
            const char* e = static_cast<const char*>(std::memchr(p, '\r', unsigned(text + head_end - p)));
            const char* colon = static_cast<const char*>(std::memchr(p, ':', unsigned(e - p)));
            if (colon != nullptr) {
                const char* value = colon + 1;
                unsigned int value_length = unsigned(e - value);
                // Values are not zero-terminated here, as the rest of the reply follows them, so
                // each search and number is bounded by value_length.
                if (SameName(p, unsigned(colon - p), "Transfer-Encoding"))
                    head.chunked = qm2_strnstri(value, "chunked", value_length) != nullptr;
                else if (SameName(p, unsigned(colon - p), "Content-Length"))
                    head.content_length = LeadingNumber(value, value_length);
            }
            p = e + 2;
        }
        return true;
    }
}

// Walks a chunked body: with out it is decoded into out (which may be the
// body's own buffer); without, it only tells whether the body is whole.
bool WalkChunks(const char* body, unsigned int length, char* out, unsigned int* out_length)
{
    unsigned int at = 0;
    unsigned int written = 0;
    for (;;) {
        uint64_t size = 0;
        unsigned int digits = 0;
        for (; at < length && qm2_hex_digit(body[at]) >= 0; ++at, ++digits) {
            size = size * 16 + unsigned(qm2_hex_digit(body[at]));
            // Checked after each digit, this also prevents overflow: size is at most a 32-bit
            // length before the next multiplication by 16. A size line of "1a" gives 1, then 26.
            if (size > length)
                return false;
        }
        if (digits == 0)
            return false;
        // Chunk extensions are skipped up to the end of the size line.
        const char* line_end = Find(body + at, length - at, "\r\n");
        if (line_end == nullptr)
            return false;
        at = unsigned(line_end - body) + 2;
        // The chunk of size 0 ends the body; trailer lines after it are neither checked nor
        // copied.
        if (size == 0)
            break;
        // The sum is made in 64 bits so that it cannot wrap, and it must be tested first, since it
        // keeps the two byte reads after it inside the body.
        if (uint64_t(at) + size + 2 > length || body[at + size] != '\r' || body[at + size + 1] != '\n')
            return false;
        // When decoding in place, written never passes at, because each size line is dropped, so
        // data not yet read is not overwritten. Source and target can overlap, hence memmove.
        if (out != nullptr)
            std::memmove(out + written, body + at, size_t(size));
        written += unsigned(size);
        at += unsigned(size) + 2;
    }
    if (out_length != nullptr)
        *out_length = written;
    return true;
}

// Bytes that would change what the request says (line breaks, blanks,
// control bytes) may not come from a URL.
bool IsRequestText(const TString& text)
{
    for (unsigned int i = 0; i < text.Length(); ++i) {
        // Taken as unsigned so that bytes from 0x80 up pass; as negative chars they would compare
        // below the blank and be refused.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

// --- Socket ---------------------------------------------------------------

Socket::Socket() : buffer(new unsigned char[4096]) {}

Socket::~Socket()
{
    CloseDescriptor(descriptor);
    delete[] buffer;
}

bool Socket::Connect(const char* host, unsigned short port)
{
    // An object can be connected again: the old descriptor is closed first, even when the new
    // attempt then fails on an empty host.
    CloseDescriptor(descriptor);
    if (host == nullptr || host[0] == 0)
        return false;
    // One limit for the whole connection: the name's lookup and every
    // address tried share it, so a resolver that never answers or a host of
    // many unreachable addresses cannot hold the program up any longer.
    const double until = SteadySeconds() + http_limits.connect_seconds;
    std::vector<uint32_t> addresses;
    if (!osl::LookUpHost(host, http_limits.connect_seconds, addresses))
        return false;
    for (uint32_t address : addresses) {
        const double left = until - SteadySeconds();
        if (!(left > 0.0))
            break;
        // A socket whose connect failed is not tried again: each address
        // gets a fresh one.
        descriptor = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (descriptor < 0) {
            descriptor = -1;
            return false;
        }
        int on = 1;
        // Non-blocking mode is set before connect, so that neither connect nor a later send or
        // recv can wait outside WaitOn's time limits.
        if (ioctl(descriptor, FIONBIO, &on) != 0) {
            CloseDescriptor(descriptor);
            return false;
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        // The looked-up address goes in unconverted, so LookUpHost has to deliver it in network
        // byte order; the port is in host order and needs htons.
        target.sin_addr.s_addr = address;
        int r = connect(descriptor, reinterpret_cast<sockaddr*>(&target), sizeof target);
        bool connected = r == 0;
        // A connect in progress reports its end by making the socket writable, whether it
        // succeeded or failed, so SO_ERROR must be asked for the real outcome.
        if (!connected && errno == EINPROGRESS && WaitOn(descriptor, true, left)) {
            int error = 0;
            socklen_t size = sizeof error;
            connected = getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (connected) {
            // The total limit starts only now and covers sending and receiving together; time
            // spent on lookup and connecting is not charged to it.
            deadline = SteadySeconds() + http_limits.total_seconds;
            return true;
        }
        CloseDescriptor(descriptor);
    }
    return false;
}

bool Socket::Wait(bool for_writing)
{
    double left = deadline - SteadySeconds();
    // The shorter limit wins: with 3 seconds left before the deadline and an idle limit of 10, the
    // wait is 3. Once the deadline has passed the value is not positive and WaitOn refuses at
    // once.
    double wait = left < http_limits.idle_seconds ? left : http_limits.idle_seconds;
    return descriptor >= 0 && WaitOn(descriptor, for_writing, wait);
}

bool Socket::Send(const unsigned char* data, unsigned int length)
{
    if (descriptor < 0 || (data == nullptr && length != 0))
        return false;
    unsigned int done = 0;
    while (done < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, which would end the process by default. send may take only part of the data, so
        // done moves on by what it reports.
        ssize_t n = send(descriptor, data + done, length - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && Wait(true))
                continue;
            return false;
        }
        done += unsigned(n);
    }
    return true;
}

bool Socket::Send(const TString& text)
{
    // Sends Length() bytes, zero bytes included, while the overload for plain text stops at the
    // first zero.
    return Send(reinterpret_cast<const unsigned char*>(text.c_str()), text.Length());
}

bool Socket::Send(const char* text)
{
    if (text == nullptr)
        return false;
    return Send(reinterpret_cast<const unsigned char*>(text), unsigned(std::strlen(text)));
}

int Socket::Recv()
{
    for (;;) {
        if (descriptor < 0)
            return -1;
        // A positive result is the number of bytes now in buffer, 0 means the peer has closed its
        // side, and -1 stands for an error, a timeout or no connection. The next call overwrites
        // buffer.
        ssize_t n = recv(descriptor, buffer, buffer_size, 0);
        if (n >= 0)
            return int(n);
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && Wait(false))
            continue;
        return -1;
    }
}

bool Socket::Recv(TString& text)
{
    for (;;) {
        // Asked before each read, so that a reply already whole does not wait for the server to
        // close the connection.
        if (IsComplete(text))
            return true;
        int n = Recv();
        if (n < 0)
            return false;
        // A close by the peer counts as success here, since it is the normal end of a reply
        // without a stated length; whether the body is cut short is decided later in ReadReply.
        if (n == 0)
            return true;
        if (uint64_t(text.Length()) + unsigned(n) > http_limits.max_reply)
            return false;
        unsigned int before = text.Length();
        text.Concat(reinterpret_cast<const char*>(buffer), unsigned(n));
        // A text that did not grow by exactly n has lost bytes, and the reply is given up rather
        // than parsed with a gap.
        if (text.Length() != before + unsigned(n))
            return false;
    }
}

bool Socket::IsComplete(const TString& text)
{
    (void)text;
    // Without a known message format the end cannot be told, so Recv(text) goes on until the peer
    // closes, an error occurs or the reply limit is reached.
    return false;
}

int Socket::Disconnect()
{
    if (descriptor < 0)
        return -1;
    int r = close(descriptor);
    descriptor = -1;
    return r;
}

// --- URLs -----------------------------------------------------------------

bool DecomposeURL(const char* url, TString* host, TString* path, TString* query)
{
    // Each output is optional and is cleared before the URL is looked at, so a failed call leaves
    // no old parts behind.
    if (host != nullptr)
        host->Empty();
    if (path != nullptr)
        path->Empty();
    if (query != nullptr)
        query->Empty();
    if (url == nullptr || url[0] == 0)
        return false;
    const char* rest = url;
    if (std::strncmp(url, "http", 4) == 0) {
        const char* mark = std::strstr(url, "://");
        const char* slash = std::strchr(url, '/');
        if (mark != nullptr && slash == mark + 1)
            rest = mark + 3;
    }
    const char* slash = std::strchr(rest, '/');
    if (host != nullptr && rest[0] != 0 && rest[0] != '/')
        host->Set(rest, slash != nullptr ? unsigned(slash - rest) : unsigned(std::strlen(rest)));
    const char* mark = std::strchr(rest, '?');
    if (path != nullptr && slash != nullptr) {
        const char* end = std::strchr(slash, '?');
        path->Set(slash, end != nullptr ? unsigned(end - slash) : unsigned(std::strlen(slash)));
    }
    if (query != nullptr && mark != nullptr)
        query->Set(mark + 1);
    return true;
}

bool SplitHostPort(const TString& host, TString& name, unsigned short& port)
{
    const char* text = host.c_str();
    const char* colon = std::strrchr(text, ':');
    port = 80;
    if (colon == nullptr) {
        name = host;
        return !name.IsEmpty();
    }
    unsigned long value = 0;
    const char* digit = colon + 1;
    if (*digit == 0)
        return false;
    for (; *digit != 0; ++digit) {
        if (*digit < '0' || *digit > '9')
            return false;
        value = value * 10 + unsigned(*digit - '0');
        // Tested after every digit, so value cannot overflow however long the port is: "70000"
        // passes 7000 and fails at its last digit. On a bad port, port stays 80 and name is not
        // touched.
        if (value > 65535)
            return false;
    }
    if (value == 0)
        return false;
    port = static_cast<unsigned short>(value);
    name.Set(text, unsigned(colon - text));
    return !name.IsEmpty();
}

void ConcatURLEncoded(TString& out, const char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    if (text == nullptr)
        return;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        // These are the unreserved characters of URLs; every other byte becomes '%' and two hex
        // digits, so '&' (0x26) is written as "%26" and a blank as "%20".
        bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                     *c == '-' || *c == '_' || *c == '.' || *c == '~';
        if (plain) {
            out.Concat(char(*c));
        } else {
            const char escape[3] = {'%', digits[*c >> 4], digits[*c & 15]};
            out.Concat(escape, 3);
        }
    }
}

bool DecodeChunked(TString& body)
{
    unsigned int length = 0;
    // The text is decoded over itself. After a failure it may hold chunks already moved, so the
    // caller has to discard it, as ReadReply does.
    if (!WalkChunks(body.c_str(), body.Length(), body.Data(), &length))
        return false;
    body.Truncate(length);
    return true;
}

// --- Comunication_HTTP ----------------------------------------------------

bool Comunication_HTTP::IsComplete(const TString& text)
{
    const char* bytes = text.c_str();
    const unsigned int length = text.Length();
    // A text shorter than what was already scanned must be a new one, so what is remembered of the
    // old header is dropped.
    if (length < head_scanned) {
        head_scanned = 0;
        head_end = 0;
    }
    // The header is looked for only in what arrived since the last look, so a
    // long reply is not searched again block by block.
    if (head_end == 0) {
        // Going back 3 bytes catches a blank line split between two blocks: its 4 bytes may have
        // arrived as "\r\n\r" and then "\n".
        unsigned int from = head_scanned > 3 ? head_scanned - 3 : 0;
        head_scanned = length;
        if (Find(bytes + from, length - from, "\r\n\r\n") == nullptr)
            return false;
        ReplyHead head;
        // The blank line found may belong to a 1xx header; the final header is then still to come,
        // and its own blank line will trigger the next attempt.
        if (!ReadReplyHead(bytes, length, head))
            return false;
        head_end = head.body_start;
        head_chunked = head.chunked;
        head_length = head.content_length;
    }
    unsigned int body = length - head_end;
    if (head_chunked) {
        // Only a body that ends like the last chunk is walked through.
        bool ends = body >= 5 && std::memcmp(bytes + length - 5, "0\r\n\r\n", 5) == 0;
        // The ending alone proves nothing, as chunk data can hold the same five bytes, so the walk
        // confirms it. The cheap test spares a walk from the start after every block.
        return ends && WalkChunks(bytes + head_end, body, nullptr, nullptr);
    }
    // Without a Content-Length this stays false, and the reply ends when the server closes the
    // connection.
    return head_length >= 0 && body >= head_length;
}

bool Comunication_HTTP::GetNextHeaderLine(unsigned int& key, TString& value)
{
    key = 0;
    value.Empty();
    line_name.Empty();
    const unsigned int length = response.Length();
    const char* text = response.c_str();
    if (parse_position >= length || text[parse_position] == 0)
        return false;
    unsigned int start = parse_position;
    unsigned int end = start;
    // length serves as "no separator found", since no index within the line can equal it.
    unsigned int separator = length;
    for (; end < length && text[end] != '\r' && text[end] != '\n'; ++end) {
        if (text[end] == 0) {
            parse_position = end;
            return false;
        }
        if (separator == length && (text[end] == ':' || text[end] == ' '))
            separator = end;
    }
    // The position moves past the line ending before the line is judged, so after the blank line
    // it already stands on the first byte of the body.
    parse_position = end;
    if (parse_position < length && text[parse_position] == '\r')
        ++parse_position;
    if (parse_position < length && text[parse_position] == '\n')
        ++parse_position;
    // A false return covers both the blank line, with an empty value, and a line without a
    // separator, whose text is left in value; ReadReply tells them apart by that.
    if (separator == length) {
        value.Set(text + start, end - start);
        return false;
    }
    line_name.Set(text + start, separator - start);
    key = GenerateHashFromString(line_name.c_str());
    // 0 is the key of "no header line", so a name that hashes to 0 is given 1 instead.
    if (key == 0)
        key = 1;
    unsigned int from = separator + 1;
    if (from < end && text[from] == ' ')
        ++from;
    value.Set(text + from, end - from);
    return true;
}

int Comunication_HTTP::GetHttpResultCode()
{
    // Parsing restarts at the top of response. On return the position is at the first header line
    // of the final reply, where ReadReply continues.
    parse_position = 0;
    int code = 100;
    while (code >= 100 && code < 200) {
        unsigned int key = 0;
        // A status line always holds a blank, which reads as a separator.
        if (!GetNextHeaderLine(key, line_value))
            return 0;
        code = int(LeadingNumber(line_value.c_str(), line_value.Length()));
        // Reads the interim header away up to its blank line, so the next pass starts at the next
        // status line.
        if (code >= 100 && code < 200)
            while (GetNextHeaderLine(key, line_value)) {
            }
    }
    return code;
}

bool Comunication_HTTP::Get(const char* url, TString& out)
{
    out.Empty();
    TString host, path, query, name;
    unsigned short port = 80;
    if (!DecomposeURL(url, &host, &path, &query) || !SplitHostPort(host, name, port) ||
        !IsRequestText(host) || !IsRequestText(path) || !IsRequestText(query))
        return false;
    // Only the bare name is looked up, while the Host line below carries host as written, with its
    // port if it had one.
    if (!Connect(name.c_str(), port))
        return false;
    if (!query.IsEmpty()) {
        path.Concat('?');
        path.Concat(query);
    }
    // An empty request target is no request; the root is what a bare host means.
    if (path.IsEmpty() || path[0] != '/') {
        TString rooted("/");
        rooted.Concat(path);
        path = rooted;
    }
    // response holds the request first and is emptied before it collects the reply. "Connection:
    // close" makes the server end the connection after its reply, which is what ends a body of
    // unstated length.
    response.Printf("GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n", path.c_str(), host.c_str());
    bool sent = Send(response);
    response.Empty();
    // IsComplete remembers its scan between calls, so it must be reset here or a second Get would
    // judge its reply by the previous header.
    head_scanned = 0;
    head_end = 0;
    bool received = sent && Recv(response);
    Disconnect();
    return received && ReadReply(out);
}

bool Comunication_HTTP::ReadReply(TString& out)
{
    out.Empty();
    if (GetHttpResultCode() != 200)
        return false;
    unsigned int key = 0;
    bool chunked = false;
    long long content_length = -1;
    while (GetNextHeaderLine(key, line_value)) {
        if (SameName(line_name.c_str(), line_name.Length(), "Transfer-Encoding"))
            chunked = qm2_strstri(line_value.c_str(), "chunked") != nullptr;
        else if (SameName(line_name.c_str(), line_name.Length(), "Content-Length"))
            content_length = LeadingNumber(line_value.c_str(), line_value.Length());
    }
    // The header ends at a blank line; any other line without a name is damage.
    if (!line_value.IsEmpty())
        return false;
    // Catches a reply that stops within or right after its header; an empty body is a failure too.
    if (parse_position >= response.Length())
        return false;
    out.Set(response.c_str() + parse_position, response.Length() - parse_position);
    // Chunked coding takes precedence over a Content-Length, which is then ignored.
    if (chunked) {
        if (!DecodeChunked(out)) {
            out.Empty();
            return false;
        }
    } else if (content_length >= 0) {
        // Fewer bytes than announced mean that the connection closed early, so nothing is handed
        // out; surplus bytes are cut off below.
        if (out.Length() < content_length) {
            out.Empty();
            return false;
        }
        out.Truncate(unsigned(content_length));
    }
    return !out.IsEmpty();
}

// --- WebAccess ------------------------------------------------------------

WebAccess::WebAccess(bool flag) : flag(flag) {}

WebAccess::~WebAccess()
{
    Close();
}

bool WebAccess::Open(const char* url)
{
    Close();
    reply.Empty();
    if (url == nullptr)
        return false;
    if (!Get(url, reply))
        return false;
    // Set only after the whole body is in reply; Close puts it back to 0, so a failed Open leaves
    // the object in the closed state.
    read_state = 1;
    return true;
}

void WebAccess::Close()
{
    // The buffer comes from malloc and realloc and so goes back through free; pointer, capacity
    // and length are cleared together so that the next get_data starts afresh.
    std::free(data_buffer);
    data_buffer = nullptr;
    data_capacity = 0;
    data_length = 0;
    read_state = 0;
}

unsigned int WebAccess::get_data(void* data, unsigned int size, unsigned int count, void* web_access)
{
    WebAccess* self = static_cast<WebAccess*>(web_access);
    // Without an object the data is dropped but reported as fully taken, so the sender sees no
    // error.
    if (self == nullptr)
        return count;
    uint64_t bytes = uint64_t(size) * count;
    // The 64-bit sums cannot wrap, and totals that would not fit the 32-bit length and capacity
    // are refused with 0.
    uint64_t needed = self->data_length + bytes;
    if (needed >= UINT32_MAX)
        return 0;
    if (needed > self->data_capacity) {
        // Leaves room for another block of the same size: a first block of 100 bytes allocates
        // 200, and a second one fits without a realloc.
        uint64_t capacity = self->data_length + 2 * bytes;
        if (capacity >= UINT32_MAX)
            capacity = needed;
        void* grown = std::realloc(self->data_buffer, size_t(capacity));
        // A failed realloc keeps the old block, so the data gathered so far stays valid; returning
        // 0 tells the sender that nothing was taken.
        if (grown == nullptr)
            return 0;
        self->data_buffer = static_cast<unsigned char*>(grown);
        self->data_capacity = unsigned(capacity);
    }
    if (bytes != 0)
        std::memcpy(self->data_buffer + self->data_length, data, size_t(bytes));
    self->data_length = unsigned(needed);
    return count;
}

void WebAccess::AdjustBuffer()
{
    if (data_buffer == nullptr) {
        data_buffer = static_cast<unsigned char*>(std::malloc(16384));
        data_capacity = data_buffer != nullptr ? 16384 : 0;
        return;
    }
    // Grows only when less than 8192 bytes are free: a capacity of 16384 with 9000 used leaves
    // 7384 and becomes 24576. The second test keeps the sum from wrapping.
    if (data_capacity - data_length >= 8192 || data_capacity > UINT32_MAX - 8192)
        return;
    void* grown = std::realloc(data_buffer, data_capacity + 8192);
    if (grown == nullptr)
        return;
    data_buffer = static_cast<unsigned char*>(grown);
    data_capacity += 8192;
}

// --- Internet and downloads -----------------------------------------------

void ResetInternetAvailableStatus()
{
    internet_status = -1;
}

bool IsInternetAvailable(const char* url)
{
#if QM_TARGET_MOS
    // Only the first question after a reset looks at url; later calls return the stored answer
    // whatever address they name.
    if (internet_status < 0) {
        const char* probe = url != nullptr ? url : "http://www.example.org";
        const char* scheme = std::strstr(probe, "http://");
        if (scheme != nullptr)
            probe = scheme + 7;
        internet_status = IsReachable(probe) ? 1 : 0;
    }
#else
    (void)url;
    if (internet_status < 0)
        internet_status = 0;
#endif
    return internet_status == 1;
}

bool IsReachable(const char* host)
{
    (void)host;
    return false;
}

void* StartDownload(const char* url, bool binary)
{
    (void)url;
    (void)binary;
    return nullptr;
}

int GetDownloadState(void*& handle, unsigned char*& data, unsigned int& size, unsigned int* total)
{
    (void)handle;
    (void)data;
    (void)size;
    (void)total;
    return -1;
}

int GetDownloadState(void*& handle, TString& text)
{
    (void)handle;
    (void)text;
    return -1;
}

void CancelDownload(void*& handle)
{
    // The handle is taken by reference, so the caller's own copy becomes null and no longer names
    // a download.
    handle = nullptr;
}

}  // namespace QM
