#pragma once

// Lets at most UseCount live rows hold one pair of texts in two columns (1: the
// combination must be unique). With IgnoreIfEitherPropertyIsBlank a pair with an
// empty side is never counted. Texts compare exactly. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor {

class UseCountAcrossPropertiesCheck : public ICheck {
 public:
  void SetErrorMessage(const std::string& sErrorMessage) { m_sErrorMessage = sErrorMessage; }
  void SetUseCount(int16_t nUseCount) { m_nUseCount = nUseCount; }
  void SetPropertyId1(int32_t nPropertyId) { m_nPropertyId1 = nPropertyId; }
  void SetPropertyId2(int32_t nPropertyId) { m_nPropertyId2 = nPropertyId; }
  void SetIgnoreIfEitherPropertyIsBlank(bool bIgnore) { m_bIgnoreIfEitherPropertyIsBlank = bIgnore; }

  // Counts the edited row once, with its new text on its side of the pair; a
  // count of 0 or less refuses every counted pair. A failure inside refuses.
  bool OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                      int32_t nPropertyId) override;
  // Selects the failing row from the first column of the pair to the second; a
  // failure inside refuses.
  bool PreCommit(Checks& oChecks, BaseView& oBaseView) override;

 private:
  std::string m_sErrorMessage;
  int16_t m_nUseCount = 1;
  int32_t m_nPropertyId1 = -1;  // PROP_NONE
  int32_t m_nPropertyId2 = -1;  // PROP_NONE
  bool m_bIgnoreIfEitherPropertyIsBlank = false;
};

}  // namespace orin::editor
