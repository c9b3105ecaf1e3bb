#pragma once

// The checks of one table view, run in the order they were added. The view
// refuses an edit when OnValidateEdit answers false and stops an Apply when
// PreCommit does; at most one check's message reaches the user per call.
// Duplicates are allowed; the collection is never emptied. UI thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class Checks {
 public:
  // Appends oCheck; a null check is ignored.
  void Add(const CheckPtr& oCheck);
  // Tells the user about a failure: traced (Icon_Error, mask 1), then shown in
  // the view's message box titled with its caption. Before Apply the message
  // gains a blank line and "This table cannot be saved until the problem is fixed.".
  void ShowErrorMessage(BaseView& oBaseView, const std::string& sErrorMessage, CheckTypes eType);
  // True when every check lets the table be saved (true with no checks).
  bool PreCommit(BaseView& oBaseView);
  // True when every check accepts the edit (true with no checks). A refusal is
  // traced with the edit's text (masked in a secret column), row, property and table.
  bool OnValidateEdit(BaseView& oBaseView, const std::string& sEditText, int32_t nRow, int32_t nPropertyId);

  std::size_t Count() const { return checks_.size(); }

 private:
  std::vector<CheckPtr> checks_;
};

}  // namespace orin::editor
