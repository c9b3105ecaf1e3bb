// The console's readings of outside bytes: the file server's time (the first eight bytes as
// an automation date) and a process's environment block (the rest). A date either becomes
// texts of the status bar's patterns or is refused; the root read is a part of the block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "suite/programs/TKSConsole/ConsoleFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  if (size >= sizeof(double)) {
    double date = 0;
    std::memcpy(&date, data, sizeof date);
    if (auto t = suite::console::FromAutomationDate(date)) {
      if (suite::console::TimeText(*t).size() != 8 || suite::console::DateText(*t).size() < 8 ||
          suite::console::DateText(*t).size() > 10)
        std::abort();
    }
    rest.remove_prefix(sizeof(double));
  }
  const std::string root = suite::console::InstallationRootOfEnviron(rest);
  if (!root.empty() && (rest.find("CORVANE_ROOT=" + root) == std::string_view::npos ||
                        root.find('\0') != std::string::npos))
    std::abort();
  return 0;
}
