// Address, password and port texts of control-panel devices as set files and
// grids give them. An address from a file of an ES-form device is stored as
// decimal digits (two at least) and goes back to the file and in again
// unchanged; an address of another device is stored as given. A password or
// port reads back blank or as a number that writes back unchanged.
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::model;

struct PanelRows {
  std::shared_ptr<Document> doc = Document::Create();
  RowPtr es, plain;
  PanelRows() {
    auto table = doc->Table(TABLE_KPDDEVICES);
    es = fixtures::AddRow(table, {{KPDDEVICES_PROP_NAME, "ES"}, {KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_ESLAN}}});
    plain = fixtures::AddRow(table, {{KPDDEVICES_PROP_NAME, "P"}, {KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_CP6100}}});
  }
};

void CheckAddress(const PanelRows& rows, const std::string& text) {
  AddressFromImport(rows.plain, text);
  fuzz::Require(ToText(rows.plain->GetValue(KPDDEVICES_PROP_ADDRESS)) == text, "another device keeps the text");
  AddressFromImport(rows.es, text);
  const std::string stored = ToText(rows.es->GetValue(KPDDEVICES_PROP_ADDRESS));
  if (text.empty()) {
    fuzz::Require(stored.empty(), "an empty address stays empty");
    return;
  }
  fuzz::Require(stored.size() >= 2, "at least two digits");
  for (char ch : stored) fuzz::Require(std::isdigit(static_cast<unsigned char>(ch)) != 0, "decimal digits");
  const std::string file = AddressForExport(rows.es);
  AddressFromImport(rows.es, file);
  fuzz::Require(ToText(rows.es->GetValue(KPDDEVICES_PROP_ADDRESS)) == stored, "the file form goes back unchanged");
}

void CheckNumber(const RowPtr& row, int32_t property, const std::string& text) {
  row->SetValue(property, text);
  const std::string read = ToText(row->GetValue(property));
  if (read.empty())
    return;
  fuzz::Require(read != "-1", "blank reads blank");
  row->SetValue(property, read);
  fuzz::Require(ToText(row->GetValue(property)) == read, "a number read back writes back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the whole run: the Document is never torn down among the other statics at exit.
  static PanelRows& rows = *new PanelRows;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckAddress(rows, text);
  CheckNumber(rows.plain, KPDDEVICES_PROP_PASSWORD, text);
  CheckNumber(rows.plain, KPDDEVICES_PROP_PORT, text);
  return 0;
}
