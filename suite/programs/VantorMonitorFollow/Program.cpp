#include "suite/programs/VantorMonitorFollow/Program.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace monitor_follow {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

void Tell(const std::string& text) {
  platform::ui::services().messageBox({text, kBoxTitle, platform::ui::Buttons::Ok});
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& a : arguments) line += (line.empty() ? "" : " ") + a;
  line = Lower(line);
  return {line.find("logdb") != std::string::npos, line.find("design-time") != std::string::npos};
}

bool Main(ProgramState& state, const std::vector<std::string>& arguments) {
  state.LoggingEnabled = ParseCommandLine(arguments).logging;
  bool exists = false;
  {
    // TestCDForm: the control-center control, for this one question.
    try {
      exists = state.controls.MakeCommandDeck()->ActiveSetExists();
    } catch (const suite::clientkit::AutomationError& e) {
      Tell(suite::clientkit::WithServerRemedy("Couldn't get information about the active set.  Aborting...", e,
                                              "VantorMonitorFollow"));
      return false;
    }
  }
  if (!exists) {
    Tell("You can't run Vantor Monitor Follow & Preview until you have an active set.");
    return false;
  }
  return true;
}

}  // namespace monitor_follow
