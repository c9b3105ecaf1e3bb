#include "RouterControl/core/shell/kx7000Help.h"

#include <string>
#include <string_view>
#include <vector>

#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

// The name as listed: marked with '*' when no command of that name is registered (its part
// of the system is not in this build).
std::string listed(const HelpEntry& entry) {
  return std::string(entry.name) + (rtos::Shell::instance().has(entry.name) ? "" : "*");
}

}  // namespace

int kx7000Help(const char* text, std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  bool missing = false;
  for (const auto& entry : kx7000HelpArray) {
    missing = missing || !rtos::Shell::instance().has(entry.name);
  }
  std::fprintf(out, "** KX7000 Help ****************************************************************\n");
  int result = 0;
  if (!text || !*text) {
    for (std::size_t i = 0; i < kx7000HelpArray.size(); i += 2) {
      std::fprintf(out, "%-27s", listed(kx7000HelpArray[i]).c_str());
      if (i + 1 < kx7000HelpArray.size()) {
        std::fprintf(out, " %-27s", listed(kx7000HelpArray[i + 1]).c_str());
      }
      std::fprintf(out, "\n");
    }
    if (missing) {
      std::fprintf(out, "* not in this build: the shell answers \"undefined symbol\"\n");
    }
  } else {
    std::vector<const HelpEntry*> matches;
    for (const auto& entry : kx7000HelpArray) {
      if (std::string_view(entry.name).starts_with(text)) {
        matches.push_back(&entry);
      }
    }
    if (matches.empty()) {
      std::fprintf(out, "No match found for %s\n", text);
      result = -1;
    } else if (matches.size() == 1) {
      std::fprintf(out, "%s%s\n%s\n", listed(*matches[0]).c_str(), matches[0]->signature, matches[0]->help);
    } else {
      std::fprintf(out, "%d matches:\n", static_cast<int>(matches.size()));
      for (std::size_t i = 0; i < matches.size(); ++i) {
        std::fprintf(out, "%2d %s%s\n", static_cast<int>(i + 1), listed(*matches[i]).c_str(), matches[i]->signature);
      }
    }
  }
  std::fprintf(out, "**************************************************************** KX7000 Help **\n");
  return result;
}

}  // namespace rc
