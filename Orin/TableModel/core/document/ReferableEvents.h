#pragma once

#include "Orin/TableModel/core/document/Signal.h"

namespace orin::model {

// The events by which rows and tables that refer to an object follow it.
struct ReferableEvents {
  Signal<> OnDelete;       // the object is being deleted
  Signal<> OnChanged;      // the object's values changed (raised by Update before the Document's announcement)
  Signal<> OnUpdated;      // the same, for objects whose Update raises it after the announcement
  Signal<bool&> OnIsUsed;  // "does anything refer to me?": a referrer sets the flag
};

// Rows and tables that others can refer to.
class IReferable {
 public:
  virtual ~IReferable() = default;
  virtual ReferableEvents& Events() = 0;
};

}  // namespace orin::model
