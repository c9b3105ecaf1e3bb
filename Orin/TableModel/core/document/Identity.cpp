#include "Orin/TableModel/core/document/Identity.h"

#include "Orin/Common/RowIdentity.h"

namespace orin::model {

// The shared components' one process-wide counter, so that every identity
// number handed out in a run is distinct.
int32_t NextIdentity() {
  return orin::common::RowIdentity().value();
}

}  // namespace orin::model
