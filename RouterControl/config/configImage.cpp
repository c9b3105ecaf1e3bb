#include "RouterControl/config/configImage.h"

#include <cstring>

namespace rc {

void CopyName8(char* buf, const char* name) {
  std::memcpy(buf, name, 8);
  buf[8] = '\0';
}

}  // namespace rc
