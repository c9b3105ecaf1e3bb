#pragma once
// Counts what a thread of this process does that can make a descriptor readable for another:
// a write or send, a connect, a close or shutdown (the other end then reads its end). The look
// at the descriptors the board's tasks wait on is skipped while neither this count nor the
// watch on the kept set (kernel.h) has moved since the last look: nothing can be readable then
// that was not before.

#include <sys/socket.h>

#include <atomic>
#include <cstdint>

namespace rtos::detail {

// Moved after each of those calls returns, by whichever thread made it.
std::uint64_t descriptorWrites();

// `hook` runs before each connect to a loopback address starts, in the thread that makes it
// (null: nothing runs). Such a connect reaches a listener of this host within the call, so
// what it makes readable is the process's own doing: the kernel's watch on the kept set
// (kernel.h) is put to sleep for it, not woken by it, and the count's move has the next look made.
void setLoopbackConnectHook(void (*hook)());

// Whether descriptor number `fd` was closed (by close, or by dup2 or dup3 onto it) since the last
// call for it; the mark is cleared. A number beyond the marks kept always answers true. The watched
// set keeps a descriptor that was not closed since it was added without looking at it again.
bool takeClosed(int fd);
// Whether takeClosed(fd) would answer true now; the mark is left as it is.
bool wasClosed(int fd);

// Watchers of datagrams, for a board whose clock it shares with a partner (frameClock.h):
// `sent` runs after each datagram a send of this process has handed to the system, with its
// destination (not for a send on a connected socket, which names none); `taken` after each
// receive that took `count` datagrams from descriptor `fd` (not for a look with MSG_PEEK).
// Null: nothing runs, as on a board with a clock of its own.
using DatagramSent = void (*)(const struct sockaddr* to, socklen_t length);
using DatagramsTaken = void (*)(int fd, int count);
void setDatagramWatchers(DatagramSent sent, DatagramsTaken taken);

}  // namespace rtos::detail
