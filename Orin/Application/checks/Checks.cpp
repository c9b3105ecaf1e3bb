#include "Orin/Application/checks/Checks.h"

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/global/Global.h"

namespace orin::editor {

using orin::common::arg;
using orin::common::Procedure;

namespace {
constexpr std::string_view kChecksModule = "Checks";
constexpr int32_t kErrorMask = 1;
constexpr int32_t kExclamationOk = 48;
constexpr const char* kCannotSave = "This table cannot be saved until the problem is fixed.";
}  // namespace

void Checks::Add(const CheckPtr& oCheck) {
  Procedure proc(TraceFilter(), kChecksModule, "Sub Add");
  proc.run([&] {
    if (oCheck)
      checks_.push_back(oCheck);
  });
}

void Checks::ShowErrorMessage(BaseView& oBaseView, const std::string& sErrorMessage, CheckTypes eType) {
  Procedure proc(TraceFilter(), kChecksModule, "Sub ShowErrorMessage", arg("sErrorMessage", sErrorMessage),
                 arg("eType", static_cast<int32_t>(eType)));
  proc.run([&] {
    const std::string text = eType == CHECK_TYPE_PRECOMMIT ? sErrorMessage + "\r\n\r\n" + kCannotSave : sErrorMessage;
    TraceFilter().AddMessage(text + " eType=" + std::to_string(static_cast<int32_t>(eType)) + " " +
                                 orin::model::Global::TableInfoString(oBaseView.m_oTable),
                             orin::logger::Icon_Error, kErrorMask);
    const std::string title = oBaseView.Form ? oBaseView.Form->Caption() : oBaseView.Caption;
    oBaseView.MsgBox(text, kExclamationOk, title, {}, 0);
  });
}

bool Checks::PreCommit(BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kChecksModule, "Function PreCommit");
  bool result = true;
  proc.run([&] {
    for (const auto& check : checks_) {
      if (!check->PreCommit(*this, oBaseView)) {
        result = false;
        break;
      }
    }
  });
  return result;
}

bool Checks::OnValidateEdit(BaseView& oBaseView, const std::string& sEditText, int32_t nRow, int32_t nPropertyId) {
  const std::string shown = detail::TracedEditText(oBaseView, nPropertyId, sEditText);
  Procedure proc(TraceFilter(), kChecksModule, "Function OnValidateEdit", arg("sEditText", shown), arg("nRow", nRow),
                 arg("nPropertyId", nPropertyId));
  bool result = true;
  proc.run([&] {
    for (const auto& check : checks_) {
      if (!check->OnValidateEdit(*this, oBaseView, sEditText, nRow, nPropertyId)) {
        TraceFilter().AddMessage("sEditText=\"" + shown + "\" nRow=" + std::to_string(nRow) +
                                     " nPropertyId=" + std::to_string(nPropertyId) + " " +
                                     orin::model::Global::TableInfoString(oBaseView.m_oTable),
                                 orin::logger::Icon_Error, kErrorMask);
        result = false;
        break;
      }
    }
  });
  return result;
}

}  // namespace orin::editor
