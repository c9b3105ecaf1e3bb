#include "Orin/Application/views/test/ViewsFixture.h"

#include <algorithm>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {

ViewsTest::ViewsTest() {
  startTrace("&H7FFFFFFF");
  views::ViewCatalog::Install();
  main_ = std::make_unique<fixtures::TestMainWindow>();
  main_->Show();
}

ViewsTest::~ViewsTest() {
  main_->CloseAllViews();
  main_.reset();
  if (doc_) {
    int16_t shut = 0;
    doc_->Shutdown(shut);
  }
}

void ViewsTest::load(const std::string& fixture) {
  doc_ = orin::model::fixtures::Build(*orin::model::fixtures::Find(fixture));
  manager().SetDocument(doc_);
}

std::shared_ptr<BaseView> ViewsTest::open(int32_t type, const std::string& set) {
  manager().Display(type, set);
  for (const auto& [key, view] : manager().TableViews())
    if (key == TableManager::KeyOf(type, set) && view)
      return view->BaseView();
  return nullptr;
}

views::DescribedView* ViewsTest::described(int32_t type, const std::string& set) {
  for (const auto& [key, view] : manager().TableViews())
    if (key == TableManager::KeyOf(type, set))
      return dynamic_cast<views::DescribedView*>(view.get());
  return nullptr;
}

void ViewsTest::edit(BaseView& view, int row, int col, const std::string& text) {
  auto& g = *view.FlexGrid;
  g.Select(row, col, row, col);
  for (unsigned char c : text) g.typeKey(c);
  press(view, platform::ui::keys::Return);
}

void ViewsTest::press(BaseView& view, int keyCode) {
  // The window's key preview sees the key first, as it does on screen.
  if (!view.Form->pressKey(keyCode, 0))
    view.FlexGrid->pressKey(keyCode);
}

bool ViewsTest::pick(BaseView& view, int row, int col, const std::string& text) {
  auto& g = *view.FlexGrid;
  g.Select(row, col, row, col);
  const auto entries = g.listEntries(col);
  auto it = std::ranges::find_if(entries, [&](const auto& e) { return e.text == text; });
  if (it == entries.end())
    return false;
  g.pickListItem(static_cast<int>(it - entries.begin()));
  return true;
}

bool ViewsTest::editable(BaseView& view, int row, int col) {
  return view.UserEdit->Editability(row, col) != 0;
}

std::string ViewsTest::shown(BaseView& view, int row, int col) {
  return view.FlexGrid->Cell(platform::ui::cellSetting::TextDisplay, row, col);
}

bool ViewsTest::command(BaseView& view, UserCommand c) {
  return view.UserEdit->DoCommand(c);
}

std::string ViewsTest::help(BaseView& view, int32_t propertyId) {
  std::string message;
  int32_t id = propertyId;
  int32_t row = 0;
  view.UserEdit->events.DoHelpMessage(message, id, row);
  return message;
}

std::vector<std::string> ViewsTest::traced() {
  const auto file = root_.path() / ("views" + std::to_string(++snapshots_) + ".nci");
  filter_->SaveAs(file);
  std::vector<std::string> texts;
  if (auto log = orin::logger::Application::OpenLog(file))
    for (const auto& m : *log) texts.push_back(m->Text());
  return texts;
}

std::vector<std::string> ViewsTest::stackOf(const std::string& part) {
  const auto file = root_.path() / ("views" + std::to_string(++snapshots_) + ".nci");
  filter_->SaveAs(file);
  std::vector<std::string> stack;
  if (auto log = orin::logger::Application::OpenLog(file))
    for (const auto& m : *log)
      if (m->Text().find(part) != std::string::npos) {
        const auto& s = m->GetCallStack();
        for (int i = 1; i <= s.Count(); ++i) stack.push_back(s.Item(i));
        break;
      }
  return stack;
}

int ViewsTest::traceCount(const std::string& part) {
  int n = 0;
  for (const auto& t : traced()) n += t.find(part) != std::string::npos;
  return n;
}

void ViewsTest::choose(platform::ui::ListBox& l, const std::string& name) {
  for (int i = 0; i < l.ListCount(); ++i)
    if (l.List(i) == name)
      return l.clickItem(i);
  ADD_FAILURE() << "no entry " << name;
}

void ViewsTest::chooseBox(platform::ui::ComboBox& c, const std::string& text) {
  const int i = c.FindExact(text);
  ASSERT_GE(i, 0) << text;
  c.SetListIndex(i);
}

}  // namespace orin::editor::testing
