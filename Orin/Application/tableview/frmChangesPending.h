#pragma once

// The modal question a view with pending changes asks when another writer wants
// the document's write flag: apply these changes, undo them, or refuse the other
// writer. The dialog only records the button pressed; the view acts on Choice.
// One instance serves the editor's whole run (Instance()). UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class BaseView;

class frmChangesPending : public platform::ui::Form {
 public:
  enum Choices : int16_t { ChoiceApply = 0, ChoiceUndo = 1, ChoiceCancel = 2 };

  frmChangesPending();
  ~frmChangesPending() override;
  // The editor's one dialog.
  static frmChangesPending& Instance();

  // The button last pressed; the close box counts as "&Cancel attempt". 0 before
  // the first use.
  int16_t Choice = ChoiceApply;

  // sTableName0: the caption of the view with pending changes; sTableName1: the
  // name of the writer attempting changes; oBase is not used.
  void Initialize(const std::string& sTableName0, const std::string& sTableName1, BaseView* oBase);
  void btnChoice_Click(int Index);

  std::array<platform::ui::Label, 2> lblMsg{{{*this, "lblMsg(0)"}, {*this, "lblMsg(1)"}}};
  std::array<platform::ui::Label, 2> lblTableName{{{*this, "lblTableName(0)"}, {*this, "lblTableName(1)"}}};
  std::array<platform::ui::CommandButton, 3> btnChoice{
      {{*this, "btnChoice(0)"}, {*this, "btnChoice(1)"}, {*this, "btnChoice(2)"}}};
};

}  // namespace orin::editor
