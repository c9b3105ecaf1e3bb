#include "Orin/Application/useredit/test/FactsFixture.h"

#include <sstream>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/fixtures/Fixtures.h"

namespace orin::editor::testing {

FactsTest::FactsTest() {
  startTrace("&H7FFFFFFF");
  main_ = std::make_unique<fixtures::TestMainWindow>();
  main_->Show();
}

FactsTest::~FactsTest() {
  main_->CloseAllViews();
  main_.reset();
  registrations_.clear();
  if (doc_) {
    int16_t shut = 0;
    doc_->Shutdown(shut);
  }
}

void FactsTest::load(const std::string& fixture) {
  doc_ = orin::model::fixtures::Build(*orin::model::fixtures::Find(fixture));
  manager().SetDocument(doc_);
}

std::shared_ptr<BaseView> FactsTest::open(int32_t type, const std::string& set) {
  if (!TableManager::HasViewFactory(type))
    registrations_.push_back(std::make_unique<TableManager::Registration>(type, fixtures::FactsViewFactory(type)));
  manager().Display(type, set);
  for (const auto& [key, view] : manager().TableViews())
    if (key == TableManager::KeyOf(type, set) && view)
      return view->BaseView();
  return nullptr;
}

std::string FactsTest::cells(BaseView& view, int first, int last) {
  auto& g = *view.FlexGrid;
  if (last == 0)
    last = view.LastRow();
  std::ostringstream out;
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c < g.Cols(); ++c)
      out << (c > 1 ? "|" : "") << g.Cell(platform::ui::cellSetting::TextDisplay, r, c);
    out << "\n";
  }
  return out.str();
}

bool FactsTest::command(BaseView& view, UserCommand c) {
  return view.UserEdit->DoCommand(c);
}

bool FactsTest::traceHas(const std::string& part) {
  const auto file = root_.path() / ("facts" + std::to_string(++snapshots_) + ".nci");
  filter_->SaveAs(file);
  if (auto log = orin::logger::Application::OpenLog(file))
    for (const auto& m : *log)
      if (m->Text().find(part) != std::string::npos)
        return true;
  return false;
}

}  // namespace orin::editor::testing
