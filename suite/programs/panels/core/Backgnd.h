#pragma once
// The backdrop of every soft panel and of the panel launcher: a full-screen, disabled grey
// window that hosts the control-center control. Loading it registers the program as
// "CopyPanel" for set-change notification and ends the program at once when a set change
// is under way; when a set change starts, it unloads itself and ends the program, from the
// loop after the control's event has returned.

#include <cstdint>
#include <functional>

#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/clientkit/ControlHost.h"

namespace suite::panels {

class Backgnd : public platform::ui::Form {
 public:
  static constexpr const char* kClientDescription = "CopyPanel";
  static constexpr int kGrey = 0x808080;

  // `end` ends the program (std::exit by default; tests record it).
  explicit Backgnd(std::function<void()> end = {});

  // A mouse button goes down on the window: it is unloaded and the program ends. The window
  // is disabled, so only the message it posts itself at a set change arrives.
  void mouseDown(int button, int shift, int x, int y);
  // What the user's click on the window does: nothing (the window takes no input).
  void clickByUser();

  std::int32_t setChangeCookie = 0;

 private:
  void load();
  std::function<void()> end_;
  clientkit::ControlHost host_{*this};

 public:
  commanddeckctl::CommandDeckCtl& CommandDeck;
};

// "Please Wait..." while a panel is being configured.
class PleaseWaitForm : public platform::ui::Form {
 public:
  PleaseWaitForm();
  ~PleaseWaitForm() override;
  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::Label Label2{*this, "Label2"};
};

}  // namespace suite::panels
