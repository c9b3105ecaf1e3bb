// Switcher output status pages: one or more pages per switcher of the switcher description
// table, one output a row, or two a row when a switcher of at most 3 levels has 19 outputs or more.
#include "Orin/SetPages/PageFormat.h"
#include "Orin/SetPages/generation/Generation.h"
#include "Orin/SetPages/generation/GenerationState.h"
#include "Orin/SetPages/generation/PlainName.h"
#include "Orin/SetPages/generation/StatusSections.h"
#include "Orin/SetPages/generation/SwitcherTables.h"

namespace suite::display::sections {

namespace {

using page::format;

constexpr std::size_t kMaxLevels = 6;
constexpr std::size_t kDoubleLevels = 3;
constexpr int kOutputsPerDoublePage = 2 * page::kRowsPerPage;

// The level fields of one output: "l5" and the level name for each level, joined by TABs.
std::string levelFields(const std::vector<std::string>& levels) {
  std::string text;
  for (std::size_t i = 0; i < levels.size(); ++i) text += (i ? "\tl5" : "l5") + levels[i];
  return text;
}

std::string levelHeadings(const std::vector<std::string>& levels) {
  std::string text;
  for (const auto& level : levels) text += format("%-8s ", level.c_str());
  return text;
}

class OutputPages {
 public:
  OutputPages(Generation& run, std::string switcher, std::vector<std::string> levels)
      : run_(run), switcher_(std::move(switcher)), levels_(std::move(levels)) {}

  // False when the page limit ended the section.
  bool single(SetTableFile& outputs) {
    const std::string heading = "T0OUTPUT     \tT6|\tT0" + levelHeadings(levels_) + "\r\n";
    int rows = 0;
    if (!begin(page::kOutputRule, heading))
      return false;
    while (const auto record = outputs.next()) {
      if (rows == page::kRowsPerPage) {
        run_.write(page::kOutputRule);
        if (!begin(page::kOutputRule, heading))
          return false;
        rows = 0;
      }
      std::string row = "O5" + SetTableFile::text(*record, "Name") + "\tT6   |";
      if (rows == 0)
        row += "\t" + levelFields(levels_);
      run_.write(row + "\r\n");
      ++rows;
    }
    run_.write(page::kOutputRule);
    return true;
  }

  bool twoPerRow(SetTableFile& outputs) {
    const std::string shortFill(9 * (kDoubleLevels - levels_.size()), ' ');
    const std::string heading = "T0OUTPUT   \tT6|\tT0" + levelHeadings(levels_) + shortFill +
                                "\tT6  |\tT0OUTPUT   \tT6|\tT0" + levelHeadings(levels_) + "\r\n";
    for (;;) {
      if (!begin(page::kDoubleOutputRule, heading))
        return false;
      std::vector<std::string> names;
      while (names.size() < kOutputsPerDoublePage) {
        const auto record = outputs.next();
        if (!record)
          break;
        names.push_back(SetTableFile::text(*record, "Name"));
      }
      for (std::size_t r = 0; r < page::kRowsPerPage; ++r) run_.write(row(names, r));
      run_.write(page::kDoubleOutputRule);
      if (names.size() < kOutputsPerDoublePage)
        return true;
    }
  }

 private:
  bool begin(std::string_view rule, const std::string& heading) {
    if (!run_.beginPage(true))
      return false;
    run_.write(format("a0\tT1            %8s Switcher Output Status                 \ti0\r\n", switcher_.c_str()));
    run_.write(rule);
    run_.write(heading);
    run_.write(rule);
    return true;
  }

  std::string row(const std::vector<std::string>& names, std::size_t r) const {
    std::string text;
    if (r < names.size()) {
      text += "O5" + names[r] + "\tT6 |\t";
      for (const auto& level : levels_) text += "l5" + level + "\t";
      for (std::size_t i = levels_.size(); i < kDoubleLevels; ++i) text += "T0         \t";
    } else {
      text += "T6         |                           \t";
    }
    text += "T6  |\t";
    const std::size_t right = r + page::kRowsPerPage;
    text += right < names.size() ? "O5" + names[right] + "\tT6 |\t" + levelFields(levels_) : "T6         |";
    return text + "\r\n";
  }

  Generation& run_;
  std::string switcher_;
  std::vector<std::string> levels_;
};

// False when the section must end (an error, or the page limit).
bool writeSwitcher(Generation& run, const std::string& switcher) {
  const auto path = run.tablePath(switcher + ".out");
  SetTableFile outputs;
  if (!isPlainName(switcher) || !run.openQuietly(outputs, path, switchers::outputLayout())) {
    run.error(format("Cannot open Switcher Output Table \"%s\".", path.c_str()));
    return false;
  }
  if (!outputs.readHeading()) {
    run.error(format("The Switcher Output Table \"%s\" is EMPTY.", path.c_str()));
    return false;
  }
  auto levels = outputs.headingNames(switchers::outputFields());
  if (levels.size() > kMaxLevels) {
    run.error(format("The Switcher Output Table \"%s\" names more than %zu levels; only the first %zu are shown.",
                     path.c_str(), kMaxLevels, kMaxLevels));
    levels.resize(kMaxLevels);
  }
  bool twoPerRow = false;
  if (levels.size() <= kDoubleLevels) {
    int counted = 0;
    while (counted < page::kRowsPerPage && outputs.next()) ++counted;
    twoPerRow = counted >= page::kRowsPerPage;
    outputs.rewind();
    outputs.readHeading();
  }
  OutputPages pages(run, switcher, std::move(levels));
  return twoPerRow ? pages.twoPerRow(outputs) : pages.single(outputs);
}

}  // namespace

void writeOutputStatus(Generation& run) {
  const std::int32_t linesAtStart = GenerationState::instance().fileLines();
  const auto path = run.tablePath("sw_descr");
  SetTableFile descriptions;
  if (!run.openTable(descriptions, "sw_descr", switchers::descriptionLayout())) {
    run.error(format("Cannot open Switcher Description Table \"%s\".", path.c_str()));
    run.events().GenStats(linesAtStart, run.outputLines());
    return;
  }
  if (descriptions.count() == 0) {
    run.error(format("The Switcher Description Table \"%s\" is EMPTY.", path.c_str()));
    return;
  }
  std::string previous;
  bool first = true;
  while (const auto record = descriptions.next()) {
    const std::string switcher = switchers::nameOf(*record);
    if (!first && switcher == previous)
      continue;  // the lines of one switcher follow each other
    first = false;
    previous = switcher;
    run.setSwitcherName(switcher);
    if (!writeSwitcher(run, switcher))
      return;
  }
}

}  // namespace suite::display::sections
