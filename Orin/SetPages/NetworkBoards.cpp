#include "Orin/SetPages/NetworkBoards.h"

#include "Orin/SetPages/PageFormat.h"

#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace suite::display::networkBoards {

using namespace orin::classic;

const TableLayout& layout() {
  return singleTableSpec(LegacyTable::NetworkDescription).layout;
}

std::string boardColumns(const Record& record) {
  std::string name = SetTableFile::text(record, "Board");
  name.resize(8, ' ');
  return name;
}

std::string type(const Record& record) {
  return SetTableFile::text(record, "Type");
}

std::string longLineText(const SetTableFile& boards) {
  return page::format("The Network Description Table \"%s\" has a line longer than %zu characters: record %d.",
                      boards.path().c_str(), kMaxLine, boards.position());
}

}  // namespace suite::display::networkBoards
