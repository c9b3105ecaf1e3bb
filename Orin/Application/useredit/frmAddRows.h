#pragma once

// The modal dialog that asks how many rows to add at the bottom of a table: it
// shows the current and maximum row counts and settles the count typed between
// 1 and the room left (999 without a maximum, the box taking three characters).
// A new one serves each use. UI thread only.

#include <array>
#include <cstdint>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmAddRows : public platform::ui::Form {
 public:
  frmAddRows();
  ~frmAddRows() override;

  // The answer: the rows to add after OK, -1 after Cancel, 0 when the dialog was
  // closed through its close box.
  int32_t AddCount = 0;

  // nMaxRows 0: no maximum.
  void Initialize(int32_t nCurrRows, int32_t nMaxRows);
  void txtCount_Change();
  void btn_Click(int Index);

  std::array<platform::ui::Label, 3> Label{{{*this, "Label(0)"}, {*this, "Label(1)"}, {*this, "Label(2)"}}};
  std::array<platform::ui::Label, 2> lblValue{{{*this, "lblValue(0)"}, {*this, "lblValue(1)"}}};
  platform::ui::TextBox txtCount{*this, "txtCount"};
  std::array<platform::ui::CommandButton, 2> btn{{{*this, "btn(0)"}, {*this, "btn(1)"}}};

 private:
  void Form_Load();
};

}  // namespace orin::editor
