#include "suite/clients/RouterUtilities/StartCheck.h"

#include <iostream>
#include <memory>

#include "platform/ui/services/UiServices.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace suite::routerutils {

namespace ui = platform::ui;

bool ActiveSetExists(const StartTexts& texts) {
  auto say = [&](const std::string& text, const std::string& title) {
    ui::services().messageBox({text, title.empty() ? texts.program : title, ui::Buttons::Ok, ui::MessageIcon::None, 0});
  };
  std::unique_ptr<commanddeckctl::CommandDeckCtl> control;
  try {
    control = std::make_unique<commanddeckctl::CommandDeckCtl>();
  } catch (const clientkit::AutomationError& e) {
    say(clientkit::WithServerRemedy(texts.loadFailurePrefix.empty()
                                        ? "Can't get information about the active set.  Aborting..."
                                        : texts.loadFailurePrefix + e.description(),
                                    e, texts.program),
        {});
    return false;
  }
  try {
    if (control->ActiveSetExists())
      return true;
  } catch (const clientkit::AutomationError& e) {
    std::cerr << texts.program << ": " << e.description() << '\n';
    say(clientkit::WithServerRemedy("Can't get information about the active set.  Aborting...", e, texts.program), {});
    return false;
  }
  say(texts.noActiveSet, texts.noActiveSetTitle);
  return false;
}

}  // namespace suite::routerutils
