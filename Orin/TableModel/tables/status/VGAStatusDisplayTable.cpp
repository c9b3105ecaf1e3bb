#include "Orin/TableModel/tables/status/VGAStatusDisplayTable.h"

#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "platform/sys/NameLookup.h"

namespace orin::model {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Every row's page file "<PageName>.vga" must exist in the set folder. The folder
// is listed once; each name is looked up in that listing ignoring letter case. A
// page name that is not a plain file name (a separator, "." or "..") is never
// joined into a path: its file counts as missing. A set never saved has no folder:
// every row is reported.
void ExecuteVGAFileRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  auto doc = table->GetDocument();
  if (!doc)
    throw std::runtime_error("The table is in no Document");
  const std::string folder = doc->Path();
  const auto names = folder.empty() ? std::vector<std::string>() : platform::sys::listNames(folder);
  const bool endsInSeparator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  EachRowGuarded(table, "VGAStatusDisplayTable", "Sub ExecuteVGAFileRule", [&](const RowPtr& row) {
    if (folder.empty()) {
      findings.push_back(CreateErrorInfo("The set must be saved so that there is a place to create the VGA file.",
                                         table, row, VGASTAT_PROP_PAGENAME, ERROR_TYPE_VGAFILE));
      return;
    }
    const std::string page = ToText(row->GetValue(VGASTAT_PROP_PAGENAME));
    const std::string file = page + ".vga";
    const bool plain = page.empty() || platform::sys::isPlainName(page);
    if (plain && platform::sys::findIgnoringCase(names, file))
      return;
    const std::string shown = folder + (endsInSeparator ? "" : "/") + file;
    findings.push_back(CreateErrorInfo("The file \"" + Upper(shown) + "\" does not exist.", table, row,
                                       VGASTAT_PROP_PAGENAME, ERROR_TYPE_VGAFILE));
  });
}

}  // namespace

const TableDescription& VGAStatusDisplayTableDescription() {
  static const TableDescription d{
      .type = TABLE_VGASTATUSDISPLAY,
      .tableClass = "VGAStatusDisplayTable",
      .rowClass = "VGAStatusDisplayRow",
      .columns =
          {
              // Dropped when the board is deleted, and (with an announcement) when it
              // changes to a type other than LX or SB.
              {VGASTAT_PROP_BOARD,
               "Board",
               ColumnKind::Row,
               {},
               BoardOnly,
               {.onDeleted = OnReferenceDeleted::Clear,
                .onChanged = OnReferenceChanged::Recheck,
                .criterion = NETDESC_CRIT_IS_LX_SB,
                .recheck = RecheckOutcome::ClearAndAnnounce},
               {},
               false,
               {.target = TABLE_NETWORKDESCRIPTION, .namingProperty = NETDESC_PROP_NAME, .blankAllowed = false}},
              {VGASTAT_PROP_PAGENAME, "PageName", ColumnKind::Text},
              // Stored as given; 0 (no mode) on a new row.
              {VGASTAT_PROP_VIDEOMODE,
               "VideoMode",
               ColumnKind::Long,
               int32_t{0},
               nullptr,
               {},
               {},
               false,
               {.enumerationMap = ENUM_VGASTAT_VIDMODE}},
          },
      .steps = {CreateIllegalValueRule(VGASTAT_PROP_BOARD, Value(Value::RowRef()), "A board must be chosen."),
                CreateUseCountRule(VGASTAT_PROP_BOARD, CRIT_NONE, 1,
                                   "There is another row that is using the same board.", {.caseSensitive = true}),
                CreateIllegalValueRule(VGASTAT_PROP_PAGENAME, Value(std::string()),
                                       "A page description file must be specified."),
                {"ExecuteVGAFileRule", ExecuteVGAFileRule}},
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      auto board = r.RowRef(VGASTAT_PROP_BOARD);
                      return board ? board->Name() : std::string("<unnamed>");
                    }},
  };
  return d;
}

}  // namespace orin::model
