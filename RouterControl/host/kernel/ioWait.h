#pragma once
// Waiting for a descriptor (a socket, a pipe) to become readable, the one way a task
// waits for the network. Real time: a poll. Virtual time: a host wait that the virtual
// clock resolves. Before settle returns it polls the descriptor of every task waiting
// here and wakes those whose descriptor is readable or closed, so a datagram sent on
// loopback before a settle (or an advance) has been handled when it returns.

#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos {

// Waits until `fd` is readable, its peer closed it or an error is pending on it, at
// most `ticks` system ticks (WAIT_FOREVER, NO_WAIT: look once). OK when readable;
// ERROR with errno S_objLib_OBJ_TIMEOUT when the time ran out. A task deleted while it
// waits ends here. Without a running host it is a plain poll.
STATUS waitReadable(int fd, int ticks);

}  // namespace rtos
