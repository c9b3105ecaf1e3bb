#pragma once
// The OS's error numbers (module << 16 | number) and their texts. A failing call
// returns ERROR and leaves its number in the calling thread's errno.

namespace rtos {

inline constexpr int S_taskLib_NAME_NOT_FOUND = 0x30065;
inline constexpr int S_taskLib_ILLEGAL_PRIORITY = 0x3006d;
inline constexpr int S_semLib_INVALID_STATE = 0x160065;
inline constexpr int S_semLib_INVALID_OPTION = 0x160066;
inline constexpr int S_semLib_INVALID_QUEUE_TYPE = 0x160067;
inline constexpr int S_semLib_INVALID_OPERATION = 0x160068;
inline constexpr int S_objLib_OBJ_ID_ERROR = 0x3d0001;
inline constexpr int S_objLib_OBJ_UNAVAILABLE = 0x3d0002;
inline constexpr int S_objLib_OBJ_DELETED = 0x3d0003;
inline constexpr int S_objLib_OBJ_TIMEOUT = 0x3d0004;
inline constexpr int S_msgQLib_INVALID_MSG_LENGTH = 0x410001;
inline constexpr int S_msgQLib_NON_ZERO_TIMEOUT_AT_INT_LEVEL = 0x410002;
inline constexpr int S_msgQLib_INVALID_QUEUE_TYPE = 0x410003;
inline constexpr int S_intLib_NOT_ISR_CALLABLE = 0x430001;

// The calling thread's error number (the C errno).
int errnoGet();
void errnoSet(int value);

// The symbolic text of an OS error number ("S_objLib_OBJ_UNAVAILABLE"), or the C
// library's text for an ordinary errno value; never null.
const char* errnoText(int value);

}  // namespace rtos
