#pragma once

// The checks of one described view: made from the description's CheckSpecs
// through the modChecks factories each time the columns are made, and run on
// every edited cell and before every Apply. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/views/ViewDescription.h"

namespace orin::editor::views {

class ViewChecks {
 public:
  ViewChecks();
  ~ViewChecks();
  // Forgets the checks made before (a new collection, so that making the columns
  // again never runs a check twice) and makes those whose condition holds for the table.
  void Make(const std::vector<CheckSpec>& specs, const TablePtr& oTable);
  // True when every check accepts the edit (the first refusal is shown).
  bool OnValidateEdit(BaseView& oView, const std::string& sEditText, int32_t nRow, int32_t nPropertyId);
  // True when every check accepts the rows (the first refusal is shown).
  bool PreCommit(BaseView& oView);
  const std::vector<const CheckSpec*>& Active() const { return active_; }

 private:
  std::vector<const CheckSpec*> active_;
  std::unique_ptr<Checks> checks_;
};

}  // namespace orin::editor::views
