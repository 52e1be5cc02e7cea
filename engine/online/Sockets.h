#pragma once

#include "engine/core/QM2String.h"

// One HTTP GET per request through QM::WebAccess over the BSD calls of
// oslib/socket/socket.h. Every wait is bounded by QM::http_limits (connect,
// idle, whole exchange, reply size), which tests shorten; a ":port" after the
// host is honoured and kept in the Host line; bodies are whole bytes, chunked
// ones decoded; URL bytes that would change the request (blanks, control
// bytes) are refused.

namespace QM {

// How long a request may take and how much it may bring. A server that does
// not answer, answers too slowly or sends without end fails the request like
// a refused connection; tests shorten the waits.
struct HttpLimits {
    double connect_seconds = 5.0;  // until the connection stands, the name lookup included
    double idle_seconds = 5.0;     // the longest wait for one send or one block
    double total_seconds = 15.0;   // from the connection to the whole reply
    unsigned int max_reply = 4u << 20;  // bytes of the whole reply, header included
};
extern HttpLimits http_limits;

// A blocking TCP connection with time-outs (http_limits).
class Socket {
public:
    Socket();
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Closes an open connection first. The host is a name or dotted IPv4
    // address without a port.
    bool Connect(const char* host, unsigned short port);
    // All bytes or false; a peer that has gone away is an error, not a signal.
    bool Send(const unsigned char* data, unsigned int length);
    bool Send(const TString& text);
    bool Send(const char* text);
    // One block into the buffer: its byte count, 0 when the peer closed, -1
    // on an error, a closed socket or a wait beyond the limits.
    int Recv();
    // Appends blocks until the peer closes (true); an error, the deadline or
    // a reply beyond http_limits.max_reply give false.
    bool Recv(TString& text);
    // close's result, or -1 when it was closed already.
    int Disconnect();

    int descriptor = -1;
    unsigned char* buffer = nullptr;
    const unsigned int buffer_size = 4096;

protected:
    // Seconds on the steady clock by which the exchange must end.
    double deadline = 0.0;
    // Waits until the socket can be read (or written); false at the limits.
    bool Wait(bool for_writing);
    // Whether what Recv(TString&) has gathered is already a whole reply, so a
    // server that keeps the connection open does not hold it up.
    virtual bool IsComplete(const TString& text);
};

// One HTTP/1.1 GET.
class Comunication_HTTP : public Socket {
public:
    Comunication_HTTP() = default;

    // The body of a 200 reply into out (chunked replies decoded); false for
    // any other status, an empty body, or any failure on the way. A ":port"
    // after the host picks the port (80 without one) and stays in the Host
    // line.
    bool Get(const char* url, TString& out);
    // The status of the received reply, 100 skipped; 0 when there is none.
    int GetHttpResultCode();
    // The body of the reply in response, as Get gives it.
    bool ReadReply(TString& out);
    // Reads the line at the parse position: true for a "name: value" line
    // (key = the name's keyword hash, 1 for a hash of 0); false for a line
    // without a separator (the value is its text), at the end or at a zero byte.
    bool GetNextHeaderLine(unsigned int& key, TString& value);

    TString response;
    unsigned int parse_position = 0;
    TString line_value;
    // The name part of the last header line read, as it stands.
    TString line_name;

protected:
    bool IsComplete(const TString& text) override;

    // What IsComplete has learnt of the reply so far: how far the header
    // was looked for, where the body starts (0 while unknown) and its framing.
    unsigned int head_scanned = 0;
    unsigned int head_end = 0;
    bool head_chunked = false;
    long long head_length = -1;
};

// The host, path and query of a URL; each output may be null. False only for
// a null or empty URL. A port stays part of the host.
bool DecomposeURL(const char* url, TString* host, TString* path, TString* query);
// Splits "name[:port]" into the name and the port (80 without one); false
// for a port that is not a number from 1 to 65535 or an empty name.
bool SplitHostPort(const TString& host, TString& name, unsigned short& port);
// Appends the text with every byte but letters, digits and "-._~" written
// as "%XX", so that a value placed in a query cannot add or end parameters.
void ConcatURLEncoded(TString& out, const char* text);
// Decodes a chunked body in place; false when it is cut short or malformed.
bool DecodeChunked(TString& body);

// A fetch that keeps the reply.
class WebAccess : public Comunication_HTTP {
public:
    explicit WebAccess(bool flag);
    ~WebAccess() override;

    bool Open(const char* url);
    int Read() const { return read_state; }
    void GetBufferAsString(TString& out) const { out = reply; }
    void Close();

    // Appends size × count bytes to the object's data buffer; returns count
    // (0 when the buffer cannot grow). A null object stores nothing.
    static unsigned int get_data(void* data, unsigned int size, unsigned int count, void* web_access);
    // Keeps at least 8192 bytes free in the data buffer.
    void AdjustBuffer();

    TString reply;
    unsigned int read_state = 0;
    bool flag;
    unsigned char* data_buffer = nullptr;
    unsigned int data_capacity = 0;
    unsigned int data_length = 0;
};

// Whether the internet can be reached. Neither program has a download
// service, so the answer is always false; the status is kept all the same.
//   -1 not yet known, 0 not available, 1 available
extern int internet_status;

// Back to not yet known, so that the next question probes again.
void ResetInternetAvailableStatus();
// True only for a known status of 1.
bool IsInternetAvailable(const char* url);
// False: neither program probes hosts.
bool IsReachable(const char* host);
// No download service: null, and every state asked is -1 (failed).
void* StartDownload(const char* url, bool binary);
int GetDownloadState(void*& handle, unsigned char*& data, unsigned int& size, unsigned int* total);
int GetDownloadState(void*& handle, TString& text);
void CancelDownload(void*& handle);

}  // namespace QM
