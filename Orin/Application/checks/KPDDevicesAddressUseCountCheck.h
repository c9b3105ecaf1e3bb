#pragma once

// Control-panel devices: two live rows on one board never share an address
// when their Port cells are blank, nor on one board and port when they are not.
// A row with a blank Address or Board takes no part. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class KPDDevicesAddressUseCountCheck : public ICheck {
 public:
  static constexpr const char* kBoardMessage =
      "The address of every device connected to a given board must be unique!  Correct the device address.";
  static constexpr const char* kBoardAndPortMessage =
      "The address of devices connected to a given board and port must be unique!  Correct the device address.";

  // Compares the edited row, with its new text, against the other live rows;
  // edits of other columns are accepted at once. A failure inside refuses.
  bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nEditedRow,
                      int32_t nPropertyId) override;
  // Selects the second row of the first repeated (address, board, port); a
  // failure inside refuses.
  bool PreCommit(Checks& oChecks, BaseView& oBaseView) override;
};

}  // namespace orin::editor
