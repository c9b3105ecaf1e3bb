// cfgdump: prints a compiled configuration set's lists and chosen tables.

#include <iostream>
#include <string>
#include <string_view>

#include "suite/crvtabs32/CompositeFile.h"
#include "suite/crvtabs32/Error.h"
#include "suite/crvtabs32/SetDump.h"

namespace {

constexpr const char* kUsage =
    "usage: cfgdump FILE [--boards] [--switchers] [--inputs] [--outputs] [--paths] [--panels]\n"
    "               [--tie-input PHYSICAL:LEVEL] [--tie-output PHYSICAL:LEVEL]\n"
    "Prints the lists of a compiled set with their lengths and CRC-16, then the tables asked for.\n";

// "PHYSICAL:LEVEL" as two 16-bit numbers (0xFFFF is reserved for "unset").
bool parseEnd(std::string_view text, std::uint16_t& physical, std::uint16_t& level) {
  const auto colon = text.find(':');
  const auto number = [](std::string_view digits, std::uint16_t& value) {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    const unsigned long parsed = std::stoul(std::string(digits));
    value = static_cast<std::uint16_t>(parsed);
    return parsed < 0xFFFF;
  };
  return colon != std::string_view::npos && number(text.substr(0, colon), physical) &&
         number(text.substr(colon + 1), level);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace suite::crvtabs;
  if (argc < 2 || std::string_view(argv[1]).starts_with("-")) {
    std::cerr << kUsage;
    return 2;
  }
  std::string path = argv[1];
  if (path.find('/') == std::string::npos) {
    path = "./" + path;  // a file named on the command line is a path, not a name in the active folder
  }
  try {
    CompositeFile file(path);
    SetDump dump(file, std::cout);
    dump.Lists();
    for (int i = 2; i < argc; ++i) {
      const std::string_view option = argv[i];
      path_info tie;
      if (option == "--boards") {
        dump.Boards();
      } else if (option == "--switchers") {
        dump.Switchers();
      } else if (option == "--inputs") {
        dump.Inputs();
      } else if (option == "--outputs") {
        dump.Outputs();
      } else if (option == "--paths") {
        dump.Paths();
      } else if (option == "--panels") {
        dump.Panels();
      } else if (option == "--tie-input" && i + 1 < argc &&
                 parseEnd(argv[i + 1], tie.physicalInput, tie.destinationLevel)) {
        dump.TiePath(tie);
        ++i;
      } else if (option == "--tie-output" && i + 1 < argc &&
                 parseEnd(argv[i + 1], tie.physicalOutput, tie.sourceLevel)) {
        dump.TiePath(tie);
        ++i;
      } else {
        std::cerr << "cfgdump: bad argument \"" << option << "\"\n" << kUsage;
        return 2;
      }
    }
  } catch (const Error& e) {
    std::cerr << "cfgdump: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
