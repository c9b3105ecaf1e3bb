#pragma once
// Where the other end of a tie line is: from a physical input on its level, the physical
// output and level feeding it; from a physical output on its level, the physical input
// and level it feeds. Sequential groups ("pathdata") with their exceptions ("nseqpath").

#include "Orin/crvtabs32/tables/NonSequentialPath.h"
#include "Orin/crvtabs32/tables/PathData.h"

namespace suite::crvtabs {

class PathFinding {
 public:
  explicit PathFinding(CompositeFile& file) : nonSequential_(file), sequential_(file) {}

  // Returns 1 and fills the record when the path is known; 0 leaves it unchanged.
  // Fails a check when an exception names a group that "pathdata" does not have.
  int GetPathInfo(path_info& info) const;

 private:
  NonSequentialPath nonSequential_;
  PathData sequential_;
};

}  // namespace suite::crvtabs
