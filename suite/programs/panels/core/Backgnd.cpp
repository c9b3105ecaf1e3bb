#include "suite/programs/panels/core/Backgnd.h"

#include <cstdlib>

#include "platform/ui/services/UiServices.h"

namespace suite::panels {

Backgnd::Backgnd(std::function<void()> end)
    : Form("Backgnd"),
      end_(end ? std::move(end) : [] { std::exit(0); }),
      CommandDeck(host_.place<commanddeckctl::CommandDeckCtl>("CommandDeck")) {
  SetWindowState(platform::ui::WindowState::Maximized);
  SetBackColor(kGrey);
  on.Load.connect([this] { load(); });
  on.Unload.connect([this](bool&) { CommandDeck.StopNotify(setChangeCookie); });
  // The handler only posts: the work runs once the control's event has returned.
  CommandDeck.on.ConfigChangeStarted.connect(
      [this] { platform::ui::services().loop().post([this] { mouseDown(4, 0, 3, 0); }); });
}

void Backgnd::load() {
  // Maximised, and the whole screen's size as well, so that it fills the screen behind the panel
  // where the window system does not maximise a window (a display without a window manager):
  // never a small empty window beside the panel's.
  const platform::ui::ScreenMetrics screen = platform::ui::services().screen();
  Move(0, 0, screen.Width, screen.Height);
  setChangeCookie = CommandDeck.StartNotify(kClientDescription);
  if (CommandDeck.IsSetChanging())
    end_();
}

void Backgnd::mouseDown(int, int, int, int) {
  Unload();
  end_();
}

void Backgnd::clickByUser() {
  // Disabled: a click reaches no handler.
}

PleaseWaitForm::PleaseWaitForm() : Form("pleaseWaitForm") {
  SetCaption("Please Wait...");
  SetBackColor(Backgnd::kGrey);
  SetClientSize(4800, 1800);
  SetStartUpPosition(2);
  Label1.SetCaption("Please Wait...");
  Label1.SetFontSize(20);
  Label1.SetFontBold(true);
  Label1.SetForeColor(0x00FFFF);
  Label1.SetBackColor(Backgnd::kGrey);
  Label1.SetAlignment(2);
  Label1.Move(120, 240, 4560, 720);
  Label2.SetCaption("(Configuring Control Panel)");
  Label2.SetForeColor(0x00FFFF);
  Label2.SetBackColor(Backgnd::kGrey);
  Label2.SetAlignment(2);
  Label2.Move(120, 1080, 4560, 360);
}

PleaseWaitForm::~PleaseWaitForm() = default;

}  // namespace suite::panels
