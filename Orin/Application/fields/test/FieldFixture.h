#pragma once

// A bare grid of the UI model on a form, the editor's trace off and a scripted
// user interface that answers the refused-value window.

#include <gtest/gtest.h>

#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor::testing {

class FieldFixture : public EditorTraceFixture {
 protected:
  FieldFixture() {
    grid.SetRows(6);
    grid.SetCols(4);
  }
  platform::ui::Form form{"frmFields"};
  platform::ui::Grid grid{form, "grid"};
};

}  // namespace orin::editor::testing
