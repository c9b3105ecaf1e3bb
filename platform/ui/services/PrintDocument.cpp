#include "platform/ui/services/PrintDocument.h"

namespace platform::ui {

std::string PrintDocument::text() const {
  std::string out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0)
      out += '\f';
    for (const auto& r : pages[p].runs) out += r.text;
    for (const auto& g : pages[p].grids) {
      for (const auto& row : g.cells) {
        for (std::size_t c = 0; c < row.size(); ++c) out += (c ? "\t" : "") + row[c];
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace platform::ui
