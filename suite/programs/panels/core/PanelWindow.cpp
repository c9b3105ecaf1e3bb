#include "suite/programs/panels/core/PanelWindow.h"

#include <charconv>

namespace suite::panels {

using platform::ui::CommandButton;

std::int16_t TagNumber(const std::string& tag) {
  std::int16_t v = -1;
  const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), v);
  return ec == std::errc() && end == tag.data() + tag.size() ? v : -1;
}

PanelWindow::PanelWindow(std::string name, ConfigMgr& core, std::filesystem::path folder, const std::string& caption,
                         const std::string& title)
    : Form(std::move(name)), launcherFolder(ProgramFolder()), core_(core), folder_(std::move(folder)) {
  SetCaption(caption);
  SetClientSize(kWidth, kHeight);
  SetStartUpPosition(2);
  SetBackColor(colour::Grey);
  SSPanel1.SetCaption(title);
  SSPanel1.SetFontBold(true);
  SSPanel1.SetFontSize(14);
  SSPanel1.SetBorderStyle(1);
  SSPanel1.SetAlignment(2);
  SSPanel1.Move(120, 60, 3000, 480);
  Label4.SetCaption("Tarnwood");
  Label4.SetFontBold(true);
  Label4.SetFontSize(14);
  Label4.SetAlignment(2);
  Label4.Move(4485, 60, 3000, 480);
  button(backBtn, "Back", 10650, 60, 1200, 420, [this] { backBtn_Click(); });
}

void PanelWindow::backBtn_Click() {
  if (pleaseWait)
    pleaseWait->Unload();
  core_.UnloadRouter();
  core_.form().Unload();
  StartLauncher(launcherFolder);
  Unload();
  if (backdrop)
    backdrop->Unload();
}

ButtonArray PanelWindow::buttonArray(const std::string& name, int count, int columns, platform::ui::Control* container,
                                     int left, int top, int width, int height, int dx, int dy,
                                     std::function<void(int)> click) {
  ButtonArray buttons;
  for (int i = 0; i < count; ++i) {
    auto b = std::make_unique<CommandButton>(*this, name + "(" + std::to_string(i) + ")", container);
    b->Move(left + (i % columns) * dx, top + (i / columns) * dy, width, height);
    b->SetForeColor(colour::Black);
    b->on.Click.connect([click, i] { click(i); });
    buttons.push_back(std::move(b));
  }
  return buttons;
}

void PanelWindow::pagingColumn(CommandButton* const (&buttons)[4], int left, int top,
                               const std::function<void(int)>& click) {
  static const char* const pictures[] = {"|<", "<", ">", ">|"};
  for (int i = 0; i < 4; ++i)
    button(*buttons[i], pictures[i], left, top + i * 660, 480, 600, [click, i] { click(i); });
}

void PanelWindow::showPaging(CommandButton* const (&buttons)[4], bool back, bool forward) {
  buttons[0]->SetVisible(back);
  buttons[1]->SetVisible(back);
  buttons[2]->SetVisible(forward);
  buttons[3]->SetVisible(forward);
}

void PanelWindow::button(CommandButton& b, const std::string& caption, int left, int top, int width, int height,
                         std::function<void()> click) {
  b.SetCaption(caption);
  b.Move(left, top, width, height);
  b.on.Click.connect(std::move(click));
}

void PanelWindow::display(platform::ui::Label& heading, const std::string& caption, platform::ui::Label& value,
                          int textColour, int left, int top, int width) {
  heading.SetCaption(caption);
  heading.SetAlignment(2);
  heading.SetForeColor(colour::White);
  heading.SetFontSize(7);
  heading.Move(left, top, width, 240);
  value.SetBackColor(colour::Black);
  value.SetForeColor(textColour);
  value.SetAlignment(2);
  value.SetFontBold(true);
  value.SetFontSize(12);
  value.Move(left, top + 260, width, 480);
}

}  // namespace suite::panels
