#pragma once

// A placeholder check of the switcher description for one kind of board: it
// accepts every edit and every Apply. No factory makes it and no view adds it.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class SwitcherDescKestleMBoardCheck : public ICheck {
 public:
  void SetErrorMessage(const std::string& sErrorMessage) { m_sErrorMessage = sErrorMessage; }

  bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                      int32_t nPropertyId) override;
  bool PreCommit(Checks& oChecks, BaseView& oBaseView) override;

 private:
  std::string m_sErrorMessage;
};

}  // namespace orin::editor
