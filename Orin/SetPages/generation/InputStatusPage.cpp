// Switcher input status page: the first 6 inputs of the first switcher, on one page.
#include "Orin/SetPages/PageFormat.h"
#include "Orin/SetPages/generation/Generation.h"
#include "Orin/SetPages/generation/PlainName.h"
#include "Orin/SetPages/generation/StatusSections.h"
#include "Orin/SetPages/generation/SwitcherTables.h"

namespace suite::display::sections {

using page::format;

namespace {
constexpr int kInputsShown = 6;
}

void writeInputStatus(Generation& run) {
  const auto descriptionPath = run.tablePath("sw_descr");
  SetTableFile descriptions;
  if (!run.openTable(descriptions, "sw_descr", switchers::descriptionLayout())) {
    run.error(format("Cannot open Switcher Description Table \"%s\"", descriptionPath.c_str()));
    return;
  }
  const auto first = descriptions.next();
  if (!first) {
    run.error(format("The Switcher Description Table \"%s\" is EMPTY!", descriptionPath.c_str()));
    return;
  }
  const std::string switcher = switchers::nameOf(*first);
  run.setSwitcherName(switcher);

  const auto path = run.tablePath(switcher + ".inp");
  SetTableFile inputs;
  if (!isPlainName(switcher) || !run.openQuietly(inputs, path, switchers::inputLayout())) {
    run.error(format("Cannot open Switcher Input Table \"%s\"", path.c_str()));
    return;
  }
  if (!inputs.readHeading()) {
    run.error(format("The Switcher Input Table \"%s\" is EMPTY.", path.c_str()));
    return;
  }
  const auto levels = inputs.headingNames(switchers::inputFields());
  const std::string level = levels.empty() ? std::string() : levels.front();

  if (!run.beginPage(true))
    return;
  run.write(format("a0\tT1            %8s Switcher Input Status                  \ti0\r\n", switcher.c_str()));
  run.write(page::kOutputRule);
  run.write("T0INPUT      \tT6|\tT0" + level + "\r\n");
  run.write(page::kOutputRule);
  for (int i = 0; i < kInputsShown; ++i) {
    const auto record = inputs.next();
    if (!record)
      break;
    std::string line = "I0" + SetTableFile::text(*record, "Name") + "\tT6   |";
    if (i == 0)
      line += "\tl0" + level;
    run.write(line + "\r\n");
    run.write("T6           |\tC\r\n");
    run.write(page::kOutputRule);
  }
}

}  // namespace suite::display::sections
