#include "Orin/Logger/Viewer/frmViewer.h"

#include <charconv>

#include "Orin/Logger/Application.h"
#include "platform/ui/services/UiServices.h"

namespace orin::logger {

namespace {

using platform::ui::services;

// The image list's keys; a message's Icon value n (1 to 14) is entry n.
const std::vector<std::string> kIconKeys = {"None",  "Error", "Warning", "Information", "User",
                                            "Bug",   "Flag",  "Event",   "System",      "Timer",
                                            "Watch", "Input", "Menu",    "Dialog",      "Object"};

const std::string& iconKey(int icon) {
  return icon >= 1 && icon <= 14 ? kIconKeys[icon] : kIconKeys[0];
}

struct Column {
  const char* header;
  int width;
};
// Wide enough for a component's name and a whole "12/15/2026 18:04:43.25".
constexpr Column kColumns[] = {{"Message", 4000}, {"Component", 1800}, {"Time/Date", 2700}, {"Top of Stack", 4000}};
// The list's border and its vertical scroll bar, beside the columns.
constexpr int kListFrame = 500;

constexpr int kSplitterHeight = 150;

int tagNumber(const platform::ui::ListView::Item& item) {
  int n = 0;
  std::from_chars(item.tag.data(), item.tag.data() + item.tag.size(), n);
  return n;
}

}  // namespace

frmViewer::frmViewer(std::string commandLine, std::unique_ptr<Interrogator> log)
    : Form("frmViewer"), commandLine_(std::move(commandLine)), log_(std::move(log)) {
  SetCaption("Log Viewer");
  imgSplitter.Move(0, 3000, 6000, kSplitterHeight);
  imgSplitter.SetMousePointer(7);  // north-south sizing arrows
  picSplitter.SetBackColor(0x808080);
  picSplitter.SetBorderStyle(0);
  picSplitter.SetVisible(false);
  lstMessages.Move(0, 0, 6000, 3000);
  lstCallStack.Move(0, 3040, 6000, 2000);

  on.Load.connect([this] { Form_Load(); });
  on.Resize.connect([this] { Form_Resize(); });
  on.Unload.connect([this](bool&) { Form_Unload(); });
  lstMessages.on.ItemClick.connect([this](int item) { ShowCallStack(item); });
  lstMessages.on.ColumnClick.connect([this](int column) { lstMessages_ColumnClick(column); });
  imgSplitter.on.MouseDown.connect([this](int, int, int, int y) { imgSplitter_MouseDown(y); });
  imgSplitter.on.MouseMove.connect([this](int, int, int, int y) { imgSplitter_MouseMove(y); });
  imgSplitter.on.MouseUp.connect([this](int, int, int, int) { imgSplitter_MouseUp(); });
}

int frmViewer::setting(const char* name, int def) const {
  std::string text = services().GetSetting(kTitle, kSection, name, std::to_string(def));
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value that is not a whole number falls back to the default.
  return ec == std::errc() && end == text.data() + text.size() ? value : def;
}

void frmViewer::Form_Load() {
  SetCaption("Log Viewer - " + commandLine_);
  // Without a placement of the user's own, the window is as wide as its columns.
  int columnsWidth = kListFrame;
  for (const Column& c : kColumns) {
    lstMessages.AddColumn(c.header, setting(c.header, c.width));
    columnsWidth += lstMessages.ColumnHeader(lstMessages.ColumnCount()).width;
  }
  Move(setting("MainLeft", 1000), setting("MainTop", 1000), setting("MainWidth", columnsWidth),
       setting("MainHeight", 6500));
  lstMessages.SetSmallIcons(kIconKeys);
  int number = 0;
  for (const auto& entry : *log_) {
    const Message& message = *entry;
    ++number;
    int item = lstMessages.AddItem(message.Text(), iconKey(message.Icon()));
    lstMessages.SetItemText(item, 2, message.Component());
    lstMessages.SetItemText(item, 3, message.Time());
    const CallStack& stack = message.GetCallStack();
    lstMessages.SetItemText(item, 4, stack.Count() > 0 ? stack.Item(1) : kNoCallStack);
    lstMessages.SetItemTag(item, std::to_string(number));
  }
  if (lstMessages.Count() > 0)
    lstMessages.SetSelectedItem(1);
  ShowCallStack(lstMessages.SelectedItem());
}

void frmViewer::ShowCallStack(int item) {
  lstCallStack.Clear();
  if (item < 1 || item > lstMessages.Count())
    return;
  int number = tagNumber(lstMessages.ItemAt(item));
  if (number < 1 || static_cast<std::size_t>(number) > log_->Count())
    return;
  const CallStack& stack = log_->Item(number).GetCallStack();
  if (stack.Count() == 0) {
    lstCallStack.AddItem(kNoCallStack);
    return;
  }
  for (int i = 1; i <= stack.Count(); ++i) lstCallStack.AddItem(stack.Item(i));
}

void frmViewer::lstMessages_ColumnClick(int column) {
  lstMessages.SetVisible(false);
  if (column == 3) {
    // The message number restores the file's order.
    lstMessages.SortBy([](const auto& a, const auto& b) { return tagNumber(a) < tagNumber(b); });
  } else {
    lstMessages.SortByColumn(column);
  }
  lstMessages.SetVisible(true);
}

void frmViewer::SizeControls(int y) {
  if (y < 1500)
    y = 1500;
  if (y > Height() - 1500)
    y = Height() - 1500;
  // Sizes a control refuses (negative ones, in a very small window) are skipped.
  lstMessages.Move(lstMessages.Left(), 0, ScaleWidth(), y);
  imgSplitter.Move(0, y, ScaleWidth(), imgSplitter.Height());
  lstCallStack.Move(lstCallStack.Left(), y + 40, ScaleWidth(), ScaleHeight() - (lstMessages.Height() + 40));
}

void frmViewer::Form_Resize() {
  if (GetWindowState() == platform::ui::WindowState::Minimized)
    return;
  if (Height() < 3000)
    SetHeight(3000);  // raises Resize again, which lays the window out
  else
    SizeControls(imgSplitter.Top());
}

void frmViewer::imgSplitter_MouseDown(int) {
  picSplitter.Move(imgSplitter.Left(), imgSplitter.Top(), imgSplitter.Width() - 20, imgSplitter.Height() / 2);
  picSplitter.SetVisible(true);
  moving_ = true;
}

void frmViewer::imgSplitter_MouseMove(int y) {
  if (!moving_)
    return;
  int top = imgSplitter.Top() + y;
  if (top < 500)
    top = 500;
  if (top > Height() - 500)
    top = Height() - 500;
  picSplitter.SetTop(top);
}

void frmViewer::imgSplitter_MouseUp() {
  if (!moving_)
    return;
  SizeControls(picSplitter.Top());
  picSplitter.SetVisible(false);
  moving_ = false;
}

void frmViewer::Form_Unload() {
  auto& ui = services();
  for (int i = 1; i <= lstMessages.ColumnCount(); ++i)
    ui.SaveSetting(kTitle, kSection, kColumns[i - 1].header, std::to_string(lstMessages.ColumnHeader(i).width));
  // A minimized window keeps the placement stored before.
  if (GetWindowState() == platform::ui::WindowState::Minimized)
    return;
  ui.SaveSetting(kTitle, kSection, "MainLeft", std::to_string(Left()));
  ui.SaveSetting(kTitle, kSection, "MainTop", std::to_string(Top()));
  ui.SaveSetting(kTitle, kSection, "MainWidth", std::to_string(Width()));
  ui.SaveSetting(kTitle, kSection, "MainHeight", std::to_string(Height()));
}

std::unique_ptr<frmViewer> StartViewer(const std::string& commandLine) {
  using platform::ui::Buttons;
  using platform::ui::MessageIcon;
  if (commandLine.empty()) {
    services().messageBox({"You must specify the path of a log file when running the JournalViewer.", "Log Viewer",
                           Buttons::Ok, MessageIcon::Information});
    return nullptr;
  }
  auto log = Application::OpenLog(commandLine);
  if (!log) {
    services().messageBox({"Could not open the log file: " + commandLine +
                               ".  Check to ensure that the file exists and is a valid log file.",
                           "Log Viewer", Buttons::Ok, MessageIcon::Exclamation});
    return nullptr;
  }
  auto form = std::make_unique<frmViewer>(commandLine, std::move(log));
  form->Load();
  return form;
}

}  // namespace orin::logger
