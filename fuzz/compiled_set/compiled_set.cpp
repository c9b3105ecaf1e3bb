// A compiled set as cfgdump reads it: the list directory, the tables it prints (the serial ports among them), tie paths
// between two ends, and the panel sets. A set it cannot read is refused with an error; one it
// reads is read the same way again: a second reading of the file prints the same text, so no
// table reads what the first reading left behind or what the file does not hold.
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "Orin/crvtabs32/SetDump.h"
#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/tables/Password.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace suite::crvtabs;

// What cfgdump prints of the set, and what the password component reads of it; false when
// the set is refused.
bool Dump(const std::string& file, std::ostringstream& out) {
  try {
    CompositeFile set(file);
    SetDump dump(set, out);
    dump.Lists();
    dump.Boards();
    dump.Switchers();
    dump.Inputs();
    dump.Outputs();
    dump.Paths();
    dump.Panels();
    dump.SerialPorts();
    path_info fromInput;
    fromInput.physicalInput = 1;
    fromInput.destinationLevel = 0;
    dump.TiePath(fromInput);
    path_info fromOutput;
    fromOutput.physicalOutput = 0;
    fromOutput.sourceLevel = 1;
    dump.TiePath(fromOutput);
  } catch (const Error&) {
    return false;
  }
  // The passwords as the password component reads them, never printed: per entry only its
  // level and whether its text finds a level again.
  try {
    CompositeFile set(file);
    const Password passwords(set);
    for (int i = 0; i < passwords.GetNumElements(); ++i) {
      const std::string text(passwords.GetPassword(i), 6);
      out << ' ' << passwords.GetLevel(i) << (passwords.GetLevel(text.substr(0, text.find('\0'))) >= 0 ? '+' : '-');
    }
  } catch (const Error&) {
    out << " no passwords";
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::ProcessFolder() / "COMPLETE.CFG";
  fuzz::WriteFile(file, std::span(data, size));
  std::string first;
  for (int reading = 0; reading < 2; ++reading) {
    std::ostringstream out;
    const bool read = Dump(file.string(), out);
    fuzz::Require(reading == 0 || read, "a set read once is read again");
    if (!read)
      return 0;
    if (reading == 0)
      first = out.str();
    else
      fuzz::Require(out.str() == first, "a second reading prints the same text");
  }
  return 0;
}
