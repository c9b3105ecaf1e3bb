#include "RouterControl/protocols/osdUMD.h"

namespace rc {

OsdUMD* OsdUMD::Instance() {
  static OsdUMD* instance = new OsdUMD;
  return instance;
}

}  // namespace rc
