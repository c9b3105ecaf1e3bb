// System status pages: one row per board of the network description table.
#include "Orin/SetPages/NetworkBoards.h"
#include "Orin/SetPages/PageFormat.h"
#include "Orin/SetPages/generation/Generation.h"
#include "Orin/SetPages/generation/StatusSections.h"

namespace suite::display::sections {

using page::format;

namespace {

bool beginPage(Generation& run) {
  if (!run.beginPage(false))
    return false;
  run.write("a0\tT1                     System Status                          \ti0\r\n");
  run.write(page::kSystemRule);
  run.write("T0BOARD     \tT6|\tT0 STATUS \tT6|\tT0   TIME SOURCE   \tT6|\tT0 MESSAGES\r\n");
  run.write(page::kSystemRule);
  return true;
}

}  // namespace

void writeSystemStatus(Generation& run) {
  const auto path = run.tablePath("networkd");
  SetTableFile boards;
  if (!run.openTable(boards, "networkd", networkBoards::layout())) {
    run.error(format("Cannot open Network Description Table \"%s\".", path.c_str()));
    return;
  }
  int rows = 0;
  bool open = false;
  while (const auto record = boards.next()) {
    if (boards.lineLength(boards.position()) > networkBoards::kMaxLine)
      run.error(networkBoards::longLineText(boards));
    if (!open || rows == page::kRowsPerPage) {
      if (open)
        run.write(page::kSystemRule);
      if (!beginPage(run))
        return;
      open = true;
      rows = 0;
    }
    run.write("B5" + networkBoards::boardColumns(*record) + "\tT6|\tu5\tT6|\ts5\tT6| \tg0\r\n");
    ++rows;
  }
  if (open)
    run.write(page::kSystemRule);
}

}  // namespace suite::display::sections
