#include "suite/programs/VantorMonitorFollow/ListEditor.h"

#include <exception>
#include <memory>

#include "platform/ui/services/UiServices.h"

namespace monitor_follow {

namespace {
void ErrorBox(const std::exception& e) {
  platform::ui::services().messageBox({e.what(), "ERROR", platform::ui::Buttons::Ok});
}
}  // namespace

void ConnectListEditorButtons(platform::ui::Form& form, platform::ui::CommandButton& ok,
                              platform::ui::CommandButton& cancel, std::function<void()> save,
                              std::function<void()> reload) {
  auto saved = std::make_shared<bool>(false);
  ok.on.Click.connect([&form, saved, save = std::move(save)] {
    try {
      save();  // one transaction: on a failure the file is as it was
    } catch (const std::exception& e) {
      ErrorBox(e);
      return;
    }
    *saved = true;
    form.Unload();
  });
  cancel.on.Click.connect([&form] { form.Unload(); });
  form.on.QueryUnload.connect([saved, reload = std::move(reload)](bool& refuse, int) {
    if (*saved)
      return;
    const auto answer = platform::ui::services().messageBox(
        {"All your changes will be lost.  Are you sure?", "WARNING!", platform::ui::Buttons::YesNo});
    if (answer != platform::ui::Answer::Yes) {
      refuse = true;
      return;
    }
    try {
      reload();
    } catch (const std::exception& e) {
      ErrorBox(e);
    }
  });
}

}  // namespace monitor_follow
