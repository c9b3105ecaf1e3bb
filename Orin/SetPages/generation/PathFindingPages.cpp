// Path finding pages: the tie-lines of the path finding table, one table per source and
// destination switcher, one row per tie-line of a group.
#include "Orin/SetPages/PageFormat.h"
#include "Orin/SetPages/generation/Generation.h"
#include "Orin/SetPages/generation/StatusSections.h"

#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace suite::display::sections {

using page::format;

namespace {

class PathPages {
 public:
  explicit PathPages(Generation& run) : run_(run) {}

  // False when the page limit ended the section.
  bool begin(const std::string& source, const std::string& destination) {
    if (open_)
      run_.write(page::kPathRule);
    open_ = false;
    rows_ = 0;
    if (!run_.beginPage(false))
      return false;
    open_ = true;
    run_.write(format("a0\tT1              Path Finding %-8s -> %-8s             \ti0\r\n", source.c_str(),
                      destination.c_str()));
    run_.write(page::kPathRule);
    run_.write("T0Group No.  \tT6  |\tT0Line No.\tT6 |\tT0Source     Destination\r\n");
    run_.write(page::kPathRule);
    return true;
  }

  void end() {
    if (open_)
      run_.write(page::kPathRule);
    open_ = false;
  }

  bool isOpen() const { return open_; }
  int rows() const { return rows_; }

  void row(int group, const std::string& tieLine, int line, bool labelled) {
    if (labelled || rows_ == 0)
      run_.write(
          format("T0G#%-3d%-8s\tT6|\tT0Line%-3d\tT6  |\tG5%03d%02d\r\n", group, tieLine.c_str(), line, group, line));
    else
      run_.write(format("T0         \tT6    |\tT0Line%-3d\tT6  |\tG5%03d%02d\r\n", line, group, line));
    ++rows_;
  }

 private:
  Generation& run_;
  bool open_ = false;
  int rows_ = 0;
};

}  // namespace

void writePathFinding(Generation& run) {
  const auto path = run.tablePath("pathdata");
  SetTableFile table;
  if (!run.openTable(table, "pathdata",
                     orin::classic::singleTableSpec(orin::classic::LegacyTable::PathFinding).layout)) {
    run.error(format("Cannot open Path Finding Data Table \"%s\".", path.c_str()));
    return;
  }
  PathPages pages(run);
  std::string source, destination;
  for (int group = 0;; ++group) {
    const auto record = table.next();
    if (!record)
      break;
    const std::string from = SetTableFile::text(*record, "Source switcher");
    const std::string to = SetTableFile::text(*record, "Destination switcher");
    const std::string tieLine = SetTableFile::text(*record, "Destination level");
    const int lines = record->field("Count").toNumber().value_or(0);
    const bool newTable = !pages.isOpen() || from != source || to != destination;
    source = from;
    destination = to;
    // A short group that would not fit in the rest of the page starts the next one.
    const bool moves = lines < page::kRowsPerPage && pages.rows() + lines >= page::kRowsPerPage;
    if ((newTable || moves) && !pages.begin(source, destination))
      return;
    for (int line = 0; line < lines; ++line) {
      if (pages.rows() == page::kRowsPerPage && !pages.begin(source, destination))
        return;
      pages.row(group, tieLine, line, line == 0);
    }
  }
  pages.end();
}

}  // namespace suite::display::sections
