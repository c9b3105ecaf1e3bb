#include "Orin/SetPages/generation/SwitcherTables.h"

#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace suite::display::switchers {

using namespace orin::classic;

std::string nameOf(const Record& record) {
  std::string name = SetTableFile::text(record, "Switcher");
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name;
}

const TableLayout& descriptionLayout() {
  return singleTableSpec(LegacyTable::SwitcherDescription).layout;
}
const TableLayout& outputLayout() {
  return familySpec(LegacyTables::SwitcherOutputs).layouts.front().layout;
}
const TableLayout& inputLayout() {
  return familySpec(LegacyTables::SwitcherInputs).layouts.front().layout;
}
std::size_t outputFields() {
  return outputLayout().fields.size();
}
std::size_t inputFields() {
  return inputLayout().fields.size();
}

}  // namespace suite::display::switchers
