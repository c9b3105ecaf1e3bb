// The fixed-column tables of a set folder. The input is a file name on its first line, then
// the file: the table of that name (a single table by its file name, a set by its extension,
// in each of its layouts) reads it; what it saves, read into a fresh table and saved again,
// gives the same bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/layouts/TableLayout.h"
#include "Orin/ClassicSet/table/Text.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::classic;

std::vector<const TableLayout*> LayoutsNamed(std::string_view file) {
  std::vector<const TableLayout*> layouts;
  for (const auto& tables : {routerSystemTables(), deviceTables(), masterControlTables()})
    for (const auto& spec : tables)
      if (txt::equalsIgnoringCase(spec.file, file)) layouts.push_back(&spec.layout);
  const auto dot = file.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
  for (const auto& families : {setFamilies(), masterControlFamilies()})
    for (const auto& family : families)
      if (!extension.empty() && txt::equalsIgnoringCase(family.extension, extension))
        for (const auto& variant : family.layouts) layouts.push_back(&variant.layout);
  return layouts;
}

// What `table` saves, read into a fresh table of the layout; false when it does not save.
bool SaveAndReload(const TableLayout& layout, std::string_view name, const Table& table, std::string& saved,
                   std::unique_ptr<Table>& reloaded) {
  if (!table.render(saved)) return false;
  reloaded = buildTable(layout, std::string(name));
  fuzz::Require(static_cast<bool>(reloaded->parse(saved)), "a saved table reads back");
  return true;
}

// A record whose columns are all blank saves as a blank line, which a reload skips where the
// layout ignores blank lines: from the first reload on, save and reload give the same file.
void RoundTrip(const TableLayout& layout, std::string_view name, std::string_view bytes) {
  auto table = buildTable(layout, std::string(name));
  if (!table->parse(bytes)) return;
  std::string first, second, third;
  std::unique_ptr<Table> once, twice, thrice;
  if (!SaveAndReload(layout, name, *table, first, once)) return;
  fuzz::Require(SaveAndReload(layout, name, *once, second, twice), "a read-back table saves");
  fuzz::Require(SaveAndReload(layout, name, *twice, third, thrice), "a read-back table saves");
  fuzz::Require(third == second, "save and reload give the same file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto end = input.find('\n');
  if (end == std::string_view::npos) return 0;
  const std::string_view name = input.substr(0, end);
  for (const TableLayout* layout : LayoutsNamed(name)) RoundTrip(*layout, name, input.substr(end + 1));
  return 0;
}
