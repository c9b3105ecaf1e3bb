#pragma once

// Before Apply of the switcher description: two live rows of different
// switchers on the same board never share a physical level number ("PLvl").
// Blank cells compare like any other text. Never refuses an edit. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class SwitcherDescPlLevelCheck : public ICheck {
 public:
  void SetErrorMessage(const std::string& sErrorMessage) { m_sErrorMessage = sErrorMessage; }

  bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                      int32_t nPropertyId) override;
  // Selects the PLvl cell of the lowest row that conflicts with the lowest live
  // row having a conflict; a failure inside refuses.
  bool PreCommit(Checks& oChecks, BaseView& oBaseView) override;

 private:
  std::string m_sErrorMessage;
};

}  // namespace orin::editor
