// Clipboard text of any bytes pasted into the boards' network description at a
// selection taken from the first four bytes: a refused paste changes nothing; an
// accepted one changes only cells inside the area it covers and rows added below
// the last row; one undo gives the grid back exactly.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "fuzz/fuzzCheck.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/ScriptedUi.h"

namespace {

// Answers every message box with OK and counts them.
class FuzzUi : public platform::ui::ScriptedUi {
 public:
  platform::ui::Answer messageBox(const platform::ui::MessageBox&) override {
    ++boxes;
    return platform::ui::Answer::Ok;
  }
  int boxes = 0;
};

struct Stage {
  Stage() {
    ::setenv("CORVANE_ROOT", fuzz::ProcessFolder().c_str(), 1);
    document = orin::model::fixtures::Build(*orin::model::fixtures::Find("boards"));
    main = std::make_unique<orin::editor::fixtures::TestMainWindow>();
    main->Show();
    main->TableManager().SetDocument(document);
    registration = std::make_unique<orin::editor::TableManager::Registration>(
        kType, orin::editor::fixtures::FactsViewFactory(kType));
    main->TableManager().Display(kType, "");
    fixture = dynamic_cast<orin::editor::fixtures::FixtureView*>(main->TableManager().TableViews().front().second.get());
    view = fixture->BaseView();
    // A small limit keeps every paste quick; pastes past it are refused.
    view->SetMaximumRows(40);
  }
  static constexpr int32_t kType = orin::model::TABLE_NETWORKDESCRIPTION;
  FuzzUi ui;
  platform::ui::ServicesScope scope{ui};
  std::shared_ptr<orin::model::Document> document;
  std::unique_ptr<orin::editor::fixtures::TestMainWindow> main;
  std::unique_ptr<orin::editor::TableManager::Registration> registration;
  orin::editor::fixtures::FixtureView* fixture = nullptr;
  std::shared_ptr<orin::editor::BaseView> view;
};

// Every cell of the grid, hidden rows too.
std::vector<std::vector<std::string>> Cells(platform::ui::Grid& g) {
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(g.Rows()));
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) cells[static_cast<size_t>(r)].push_back(g.TextMatrix(r, c));
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the process: its windows outlive the trace and the services at exit.
  static Stage& stage = *new Stage;
  // The fixtures' logs of events and command states would grow with every input.
  stage.fixture->eventLog.clear();
  stage.main->statusLog.clear();
  if (size < 4)
    return 0;
  auto& v = *stage.view;
  auto& engine = *v.UserEdit;
  auto& g = *v.FlexGrid;
  const int32_t r1 = 1 + data[0] % 16, c1 = 1 + data[1] % 5;
  const int32_t r2 = r1 + data[2] % 4, c2 = c1 + data[3] % 3;
  const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
  const auto before = Cells(g);
  const int32_t lastRow = v.LastRow();
  const auto undoBefore = engine.UndoMan() ? engine.UndoMan()->UndoCount() : 0;
  const int boxes = stage.ui.boxes;
  stage.ui.clipboardSetText(text);
  engine.ClipPaste(r1, c1, r2, c2, true);
  const auto after = Cells(g);
  if (stage.ui.boxes != boxes) {
    fuzz::Require(after == before, "a refused paste changes nothing");
    return 0;
  }
  std::vector<std::string> block;
  int32_t h = 0, w = 0;
  fuzz::Require(engine.ClipParse(text, block, h, w), "an accepted block parses");
  const int64_t bottom = std::max<int64_t>(r2, int64_t{r1} + h - 1), right = std::max<int64_t>(c2, int64_t{c1} + w - 1);
  for (size_t r = 0; r < after.size(); ++r)
    for (size_t c = 0; c < after[r].size(); ++c) {
      const bool added = static_cast<int32_t>(r) > lastRow;
      const bool inside = static_cast<int64_t>(r) >= r1 && static_cast<int64_t>(r) <= bottom &&
                          static_cast<int64_t>(c) >= c1 && static_cast<int64_t>(c) <= right;
      if (!added && !inside && c > 0)
        fuzz::Require(r < before.size() && after[r][c] == before[r][c], "a paste changes only its area");
    }
  if (engine.UndoMan() && engine.UndoMan()->UndoCount() > undoBefore) {
    engine.DoCommand(orin::editor::UserCommand::UNDO);
    fuzz::Require(Cells(g) == before, "one undo gives the grid back");
  }
  return 0;
}
