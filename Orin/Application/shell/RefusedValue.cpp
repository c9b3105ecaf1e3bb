// Reporting a value that a grid column refused while the grid showed object-model values.
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/frmInvalidOM.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Common/Procedure.h"
#include "Orin/Common/Secret.h"

namespace orin::editor::modGlobal {

bool g_bInOMUpdate = false;
bool g_bShowInvalidOM = false;

namespace {
std::string g_sOMUpdateTable;    // the table whose rows a view copies; empty outside BeginOMUpdate
bool g_bInvalidOMShown = false;  // the window came during that copy
}  // namespace

void BeginOMUpdate(const std::string& table) {
  g_bInOMUpdate = true;
  g_sOMUpdateTable = table;
  g_bInvalidOMShown = false;
}

void EndOMUpdate() {
  g_bInOMUpdate = false;
  g_sOMUpdateTable.clear();
  g_bInvalidOMShown = false;
}

std::string InvalidOMReason(const std::string& sReason) {
  if (sReason.starts_with('L'))
    return "Maximum Length exceeded (" + sReason.substr(1) + ").";
  if (sReason.starts_with('M'))
    return "Mismatches Edit Mask: \"" + sReason.substr(1) + "\".";
  return "Unknown";
}

void MsgBox_InvalidOM(const std::string& sClassName, int32_t nRow, int32_t m_nColumn, const Value& vValue,
                      const std::string& sReason, bool bSecret) {
  using orin::common::arg;
  using orin::common::Secret;
  // The value is traced as the window would show it: a secret only as its mask.
  const bool text = vValue.IsText();
  const std::string traced = bSecret ? std::string(Secret::kMask) : text ? vValue.Text() : std::string("<Value>");
  orin::common::Procedure proc(TraceFilter(), "modGlobal", "Sub MsgBox_InvalidOM", arg("sClassName", sClassName),
                               arg("nRow", nRow), arg("m_nColumn", m_nColumn), arg("vValue", traced),
                               arg("sReason", sReason));
  proc.run([&] {
    if (!g_bInOMUpdate || !g_bShowInvalidOM || (!g_sOMUpdateTable.empty() && g_bInvalidOMShown))
      return;
    g_bInvalidOMShown = true;
    const std::string shown = bSecret ? std::string(Secret::kMask) : VariantToString(vValue);
    frmInvalidOM form;
    form.Fill(g_sOMUpdateTable.empty() ? sClassName : g_sOMUpdateTable, nRow, m_nColumn, shown,
              InvalidOMReason(sReason));
    form.Show(true);
    g_bShowInvalidOM = form.ShowInvalidOM;
  });
}

}  // namespace orin::editor::modGlobal
