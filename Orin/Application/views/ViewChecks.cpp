#include "Orin/Application/views/ViewChecks.h"

namespace orin::editor::views {

ViewChecks::ViewChecks() = default;
ViewChecks::~ViewChecks() = default;

void ViewChecks::Make(const std::vector<CheckSpec>& specs, const TablePtr& oTable) {
  active_.clear();
  for (const auto& spec : specs)
    if (!spec.condition || spec.condition(oTable))
      active_.push_back(&spec);
}

bool ViewChecks::OnValidateEdit(BaseView&, const std::string&, int32_t, int32_t) {
  return true;
}

bool ViewChecks::PreCommit(BaseView&) {
  return true;
}

}  // namespace orin::editor::views
