#pragma once
// Bounded message queues of fixed maximum message size. Receivers and blocked senders
// are served in their queuing order (FIFO or priority).

#include <cstddef>
#include <cstdio>

#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos {

namespace detail {
struct MessageQueue;
}
using MSG_Q_ID = detail::MessageQueue*;

inline constexpr int MSG_Q_FIFO = 0x0;
inline constexpr int MSG_Q_PRIORITY = 0x1;
inline constexpr int MSG_PRI_NORMAL = 0;
inline constexpr int MSG_PRI_URGENT = 1;  // put at the head of the queue

// Null on failure (maxMsgs or maxMsgLength not positive, or a bad option).
MSG_Q_ID msgQCreate(int maxMsgs, int maxMsgLength, int options);
STATUS msgQDelete(MSG_Q_ID queue);

// ERROR with errno S_objLib_OBJ_UNAVAILABLE (full and NO_WAIT), S_objLib_OBJ_TIMEOUT,
// S_msgQLib_INVALID_MSG_LENGTH (longer than the maximum),
// S_msgQLib_NON_ZERO_TIMEOUT_AT_INT_LEVEL, S_objLib_OBJ_DELETED or S_objLib_OBJ_ID_ERROR.
STATUS msgQSend(MSG_Q_ID queue, const char* buffer, std::size_t nBytes, int timeoutTicks, int priority);

// The length of the received message (a longer message is cut to maxNBytes), or ERROR
// with the errors of msgQSend.
int msgQReceive(MSG_Q_ID queue, char* buffer, std::size_t maxNBytes, int timeoutTicks);

int msgQNumMsgs(MSG_Q_ID queue);  // ERROR for a bad id

// Shell display of a queue: its id, queuing, size, messages queued and the tasks blocked
// on it; with `verbose` also the length of each queued message. ERROR for a bad id.
STATUS msgQShow(MSG_Q_ID queue, int verbose, std::FILE* out);

}  // namespace rtos
