#pragma once

// Refuses one text in one column: typically the empty text in a name column, or
// "<None>" where a choice is required. Texts compare exactly, letter case
// significant; only live rows count. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class IllegalValueCheck : public ICheck {
 public:
  void SetErrorMessage(const std::string& sErrorMessage) { m_sErrorMessage = sErrorMessage; }
  void SetIllegalValue(const std::string& sIllegalValue) { m_sIllegalValue = sIllegalValue; }
  void SetPropertyId(int32_t nPropertyId) { m_nPropertyId = nPropertyId; }

  // A failure inside accepts the edit.
  bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                      int32_t nPropertyId) override;
  // Selects the first live cell holding the refused text; a failure inside refuses.
  bool PreCommit(Checks& oChecks, BaseView& oBaseView) override;

 private:
  std::string m_sErrorMessage;
  std::string m_sIllegalValue;
  int32_t m_nPropertyId = -1;  // PROP_NONE
};

}  // namespace orin::editor
