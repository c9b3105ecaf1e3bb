#pragma once

// Lets at most UseCount live rows hold one text in one column (1: the names
// must be unique). Empty texts count like any other; texts compare exactly,
// letter case significant. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class UseCountCheck : public ICheck {
 public:
  void SetErrorMessage(const std::string& sErrorMessage) { m_sErrorMessage = sErrorMessage; }
  void SetUseCount(int16_t nUseCount) { m_nUseCount = nUseCount; }
  void SetPropertyId(int32_t nPropertyId) { m_nPropertyId = nPropertyId; }

  // Counts the edited row once, with its new text; a count of 0 or less refuses
  // every text. A failure inside refuses.
  bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                      int32_t nPropertyId) override;
  // Selects the row at which a text first exceeds the count; a failure inside refuses.
  bool PreCommit(Checks& oChecks, BaseView& oBaseView) override;

 private:
  std::string m_sErrorMessage;
  int16_t m_nUseCount = 1;
  int32_t m_nPropertyId = -1;  // PROP_NONE
};

}  // namespace orin::editor
