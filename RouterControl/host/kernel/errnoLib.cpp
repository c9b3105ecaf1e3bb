#include "RouterControl/host/kernel/errnoLib.h"

#include <cerrno>
#include <cstring>

namespace rtos {

namespace {

struct ErrorName {
  int value;
  const char* text;
};

#define RTOS_ERROR_NAME(name) \
  { name, #name }
constexpr ErrorName kNames[] = {
    RTOS_ERROR_NAME(S_taskLib_NAME_NOT_FOUND),     RTOS_ERROR_NAME(S_taskLib_ILLEGAL_PRIORITY),
    RTOS_ERROR_NAME(S_semLib_INVALID_STATE),       RTOS_ERROR_NAME(S_semLib_INVALID_OPTION),
    RTOS_ERROR_NAME(S_semLib_INVALID_QUEUE_TYPE),  RTOS_ERROR_NAME(S_semLib_INVALID_OPERATION),
    RTOS_ERROR_NAME(S_objLib_OBJ_ID_ERROR),        RTOS_ERROR_NAME(S_objLib_OBJ_UNAVAILABLE),
    RTOS_ERROR_NAME(S_objLib_OBJ_DELETED),         RTOS_ERROR_NAME(S_objLib_OBJ_TIMEOUT),
    RTOS_ERROR_NAME(S_msgQLib_INVALID_MSG_LENGTH), RTOS_ERROR_NAME(S_msgQLib_NON_ZERO_TIMEOUT_AT_INT_LEVEL),
    RTOS_ERROR_NAME(S_msgQLib_INVALID_QUEUE_TYPE), RTOS_ERROR_NAME(S_intLib_NOT_ISR_CALLABLE),
};
#undef RTOS_ERROR_NAME

}  // namespace

int errnoGet() {
  return errno;
}

void errnoSet(int value) {
  errno = value;
}

const char* errnoText(int value) {
  for (const ErrorName& name : kNames) {
    if (name.value == value) {
      return name.text;
    }
  }
  return std::strerror(value);
}

}  // namespace rtos
