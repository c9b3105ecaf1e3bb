#pragma once

// One editor-side check of a table view: it looks at the view's grid, either
// while the user edits one cell or before Apply writes the grid back into the
// document. A check keeps no reference to the view or to the collection that
// runs it; both are handed in on every call. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace orin::editor {

class BaseView;
class Checks;

// The kind of failure a check reports; every value other than 0 is shown like 1.
enum CheckTypes : int32_t {
  CHECK_TYPE_PRECOMMIT = 0,     // found before Apply: the table cannot be saved
  CHECK_TYPE_VALIDATEEDIT = 1,  // the text of the cell being edited is refused
};

class ICheck {
 public:
  virtual ~ICheck() = default;

  // Asked before the grid accepts sEditText (already trimmed) for the cell of
  // grid row nRow and property nPropertyId. A refusal is shown by the check
  // itself through oChecks.ShowErrorMessage and answers false; nothing in the
  // grid changes.
  virtual bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                              int32_t nPropertyId) = 0;
  // Asked once per Apply, before anything is written. On a problem the check
  // selects the offending cells, shows its message and answers false.
  virtual bool PreCommit(Checks& oChecks, BaseView& oBaseView) = 0;
};

using CheckPtr = std::shared_ptr<ICheck>;

}  // namespace orin::editor
