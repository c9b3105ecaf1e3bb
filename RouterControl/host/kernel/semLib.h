#pragma once
// Semaphores: binary, mutual exclusion (recursive, priority inheritance) and counting.
// Waiters queue first-in-first-out or by priority. A give hands the semaphore to the
// first waiter directly, so who gets it never depends on thread timing.
// semGive, semFlush and a NO_WAIT semTake may be called in interrupt context.

#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos {

namespace detail {
struct Semaphore;
}
using SEM_ID = detail::Semaphore*;

inline constexpr int SEM_Q_FIFO = 0x0;
inline constexpr int SEM_Q_PRIORITY = 0x1;
inline constexpr int SEM_DELETE_SAFE = 0x4;
inline constexpr int SEM_INVERSION_SAFE = 0x8;

enum SEM_B_STATE { SEM_EMPTY = 0, SEM_FULL = 1 };

// Null on failure (errno S_semLib_INVALID_OPTION / S_semLib_INVALID_QUEUE_TYPE).
SEM_ID semBCreate(int options, SEM_B_STATE initialState);
SEM_ID semMCreate(int options);  // SEM_INVERSION_SAFE requires SEM_Q_PRIORITY
SEM_ID semCCreate(int options, int initialCount);

// Waiting tasks return ERROR with S_objLib_OBJ_DELETED.
STATUS semDelete(SEM_ID sem);

// ERROR with errno S_objLib_OBJ_UNAVAILABLE (NO_WAIT and not available),
// S_objLib_OBJ_TIMEOUT, S_objLib_OBJ_DELETED or S_objLib_OBJ_ID_ERROR.
STATUS semTake(SEM_ID sem, int timeoutTicks);

// A mutex given by a task that does not own it: ERROR, S_semLib_INVALID_OPERATION.
STATUS semGive(SEM_ID sem);

// Releases every task waiting on a binary or counting semaphore; the semaphore keeps
// its state. ERROR (S_semLib_INVALID_OPERATION) on a mutex.
STATUS semFlush(SEM_ID sem);

// Writes up to `maxTasks` ids of the tasks waiting on the semaphore, in queue order,
// and returns how many wait (all of them, even beyond maxTasks); ERROR for a bad id.
int semInfo(SEM_ID sem, int idList[], int maxTasks);

}  // namespace rtos
