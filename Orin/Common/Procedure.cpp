#include "Orin/Common/Procedure.h"

namespace orin::common {

void Procedure::report(const ComponentError& error) {
  // With stepping on, the logged message's call stack already shows where the
  // error happened, so the texts stay empty.
  if (stepping_) {
    filter_.ReportError("", "", "", error);
  } else {
    filter_.ReportError(module_, routine_, arguments_, error);
  }
}

}  // namespace orin::common
