#include "suite/clients/controls/setup/PathFindingCtl.h"

namespace suite::controls {

PathFindingCtl::PathFindingCtl() : table_("Corvane.Path.Finding.Table", "Path Finding Table") {}

void PathFindingCtl::Connect() {
  table_.get();
}

PathFindingCtl::TieLineEnd PathFindingCtl::Source(std::int16_t physicalInput, std::int16_t level) {
  TieLineEnd end;
  table_.call(
      "Could not get the tie line that feeds the input.",
      [&](auto& c) {
        auto r = c.getPhysicalOutputRequest();
        r.setPhysicalInput(physicalInput);
        r.setDestLevel(level);
        return r;
      },
      [&](auto& r) { end = {r.getPhysicalOutput(), r.getSrcLevel()}; });
  return end;
}

}  // namespace suite::controls
