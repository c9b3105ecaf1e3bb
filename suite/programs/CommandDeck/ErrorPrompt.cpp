#include "suite/programs/CommandDeck/ErrorPrompt.h"

#include <exception>

#include "platform/ui/services/UiServices.h"

namespace suite::commanddeck {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::services;

void ErrorPrompt(const std::string& before, const std::string& errorText, const std::function<void()>& end) {
  const auto answer = services().messageBox({before + errorText + ">. Continue?", "ERROR", Buttons::YesNo});
  if (answer == Answer::No && end)
    end();
}

void Trapped(const std::string& before, const std::function<void()>& end, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    ErrorPrompt(before, e.what(), end);
  }
}

void ErrorBox(const std::string& before, const std::string& errorText, const std::string& title) {
  services().messageBox({before + errorText, title, Buttons::Ok});
}

}  // namespace suite::commanddeck

#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace suite::commanddeck {

bool StartupStep(const std::function<void()>& end, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    std::int32_t number = 0x80004005;
    if (auto* a = dynamic_cast<const clientkit::AutomationError*>(&e))
      number = a->code();
    const auto answer = services().messageBox(
        {clientkit::WithServerRemedy("Error " + std::to_string(number) + ":" + e.what() + ". Resume?", e, "CommandDeck"),
         "CommandDeck", Buttons::YesNo});
    if (answer == Answer::No && end)
      end();
    return false;
  }
}

}  // namespace suite::commanddeck
