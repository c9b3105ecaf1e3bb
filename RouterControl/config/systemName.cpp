#include "RouterControl/config/systemName.h"

#include "RouterControl/config/images/engine/configData.h"

namespace rc {

const char* const RavelinSystem = "Ravelin";
const char* const CorvaneSystem = "Corvane";

const char* getSystemName() {
  return getMyBoardType() == 'W' ? RavelinSystem : CorvaneSystem;
}

}  // namespace rc
