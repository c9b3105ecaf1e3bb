#include "RouterControl/config/systemName.h"

#include "RouterControl/config/images/configData.h"

namespace rc {

const char* const RavelinSystem = "Ravelin";
const char* const CorvaneSystem = "Corvane";

const char* getSystemName() {
  return getMyBoardType() == 'W' ? RavelinSystem : CorvaneSystem;
}

}  // namespace rc
