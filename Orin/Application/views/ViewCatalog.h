#pragma once

// The described views of the editor, by table type, and their registration with
// the table manager: once installed, opening a table whose view class is
// described creates a DescribedView of its description; a type whose class is
// not described keeps the table manager's "not yet implemented" answer.
// UI thread only.

#include <cstdint>
#include <vector>

#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/views/ViewDescription.h"

namespace orin::editor::views {

class ViewCatalog {
 public:
  // Every description, in table-type order.
  static const std::vector<const ViewDescription*>& Descriptions();
  // The description of a table type's view; none when it is not described.
  static const ViewDescription* Find(int32_t eTable);
  // A factory of DescribedViews of one description.
  static TableManager::Factory Factory(const ViewDescription& description);
  // Registers every description's factory for the rest of the process; again does nothing.
  static void Install();
};

}  // namespace orin::editor::views
