#include "Orin/Common/ComponentError.h"

namespace orin::common {

ComponentError ComponentError::from(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ComponentError*>(&e)) return *own;
  return ComponentError(kUnexpectedError, e.what());
}

}  // namespace orin::common
