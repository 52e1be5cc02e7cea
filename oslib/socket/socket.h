#pragma once

// TCP sockets as both target systems' C libraries offer them: the BSD calls
// socket, connect, send, recv, poll, ioctl(FIONBIO), getsockopt, close and
// gethostbyname, with their usual headers. On Linux they are the host's own.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

// A send to a peer that has closed must fail with an error, never end the
// program: on Linux that needs this flag (the target libraries raise no
// signal for it).
#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif
