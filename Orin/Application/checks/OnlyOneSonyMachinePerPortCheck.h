#pragma once

// Machines: before Apply, two live Sony machines never share a board and port.
// Port "0" and a blank board are exempt; a blank port is not. Never refuses an
// edit. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class OnlyOneSonyMachinePerPortCheck : public ICheck {
 public:
  void SetErrorMessage(const std::string& sErrorMessage) { m_sErrorMessage = sErrorMessage; }

  bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                      int32_t nPropertyId) override;
  // Selects the Port cell of the lowest row pairing with the lowest live Sony
  // machine that has a pair; a failure inside refuses.
  bool PreCommit(Checks& oChecks, BaseView& oBaseView) override;

 private:
  std::string m_sErrorMessage;
};

}  // namespace orin::editor
