// A compiled set as cfgdump reads it: the list directory, the tables it prints, tie paths
// between two ends, and the panel sets. A set it cannot read is refused with an error.
#include <cstdint>
#include <span>
#include <sstream>

#include "fuzz/fuzzCheck.h"
#include "suite/crvtabs32/SetDump.h"
#include "suite/crvtabs32/io/CompositeFile.h"
#include "suite/crvtabs32/io/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::crvtabs;
  const auto file = fuzz::ProcessFolder() / "COMPLETE.CFG";
  fuzz::WriteFile(file, std::span(data, size));
  try {
    CompositeFile set(file.string());
    std::ostringstream out;
    SetDump dump(set, out);
    dump.Lists();
    dump.Boards();
    dump.Switchers();
    dump.Inputs();
    dump.Outputs();
    dump.Paths();
    dump.Panels();
    path_info fromInput;
    fromInput.physicalInput = 1;
    fromInput.destinationLevel = 0;
    dump.TiePath(fromInput);
    path_info fromOutput;
    fromOutput.physicalOutput = 0;
    fromOutput.sourceLevel = 1;
    dump.TiePath(fromOutput);
  } catch (const Error&) {
  }
  return 0;
}
