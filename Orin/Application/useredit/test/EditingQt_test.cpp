// The editing engine behind the Qt renderer, offscreen: keys sent to the rendered
// grid give the grid the headless input calls give, and the window with an
// open edit over faded marks is drawn into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <sstream>

#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/test/ViewFixture.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

namespace keys = platform::ui::keys;
namespace shift = platform::ui::shift;

// One user input, as the renderer gets it from Qt and as the UI model's calls make it.
struct Input {
  std::string text;  // typed characters, or empty for a key
  int key = 0;
  int shift = 0;
};

// An item view in a main window of its own; the rows' cell texts as lines.
class Stage {
 public:
  explicit Stage(platform::ui::qt::QtServices& services) : services_(services) {
    doc_ = orin::model::Document::Create(ItemCatalog());
    auto table = doc_->Table(kItems);
    for (const char* name : {"alpha", "bad", "gamma"})
      orin::model::fixtures::AddRow(table, {{ITEM_NAME, Value(name)}, {ITEM_NUMBER, Value(table->Count() + 1)}});
    main_ = std::make_unique<fixtures::TestMainWindow>(7200, 5400);
    main_->TableManager().SetDocument(doc_);
    fixtures::FixtureOptions options;
    options.initialRows = 5;
    registration_ = std::make_unique<TableManager::Registration>(
        kItems, fixtures::FixtureViewFactory(kItems,
                                             {{"Name", ITEM_NAME, fixtures::StringColumn(20), 14},
                                              {"Number", ITEM_NUMBER, fixtures::NumberColumn(), 8},
                                              {"Password", ITEM_PASSWORD, fixtures::StringColumn(20), 14}},
                                             options));
    main_->Show();
    main_->TableManager().Display(kItems, "");
    view_ = main_->TableManager().TableViews().front().second->BaseView();
    QApplication::processEvents();
  }
  ~Stage() {
    if (view_ && view_->Form) {
      int32_t result = 0;
      view_->Form->Shutdown(result, true);
    }
    view_.reset();
    DeferredRelease::Flush();
    main_.reset();
    int16_t shut = 0;
    doc_->Shutdown(shut);
  }
  BaseView& view() { return *view_; }
  platform::ui::Grid& grid() { return *view_->FlexGrid; }
  QWidget& window() { return services_.windowOf(*view_->Form); }
  platform::ui::qt::GridView* gridView() { return window().findChild<platform::ui::qt::GridView*>("ctlTable"); }

  // Through Qt: key events sent to the rendered grid.
  void sendQt(const Input& in) {
    auto* target = gridView();
    if (!in.text.empty()) {
      QTest::keyClicks(target, QString::fromStdString(in.text));
    } else {
      Qt::KeyboardModifiers m;
      if (in.shift & shift::Shift)
        m |= Qt::ShiftModifier;
      if (in.shift & shift::Alt)
        m |= Qt::AltModifier;
      QTest::keyClick(target, qtKey(in.key), m);
    }
    QApplication::processEvents();
  }
  // Through the UI model's calls: the window's key preview, then the grid.
  void sendModel(const Input& in) {
    for (unsigned char c : in.text) grid().typeKey(c);
    if (in.text.empty() && !view_->Form->pressKey(in.key, in.shift))
      grid().pressKey(in.key, in.shift);
  }
  std::string rows() {
    std::ostringstream out;
    for (int r = 1; r < grid().Rows(); ++r) {
      for (int c = 1; c < grid().Cols(); ++c) out << grid().TextMatrix(r, c) << "|";
      out << view_->GetRowData(r)->RowState() << (grid().RowHidden(r) ? " hidden" : "") << "\n";
    }
    out << "current " << grid().Row() << "," << grid().Col() << (grid().editing() ? " editing" : "") << "\n";
    return out.str();
  }

 private:
  static Qt::Key qtKey(int key) {
    switch (key) {
      case keys::Return: return Qt::Key_Return;
      case keys::Tab: return Qt::Key_Tab;
      case keys::Delete: return Qt::Key_Delete;
      case keys::Back: return Qt::Key_Backspace;
      case keys::Escape: return Qt::Key_Escape;
      default: return Qt::Key_unknown;
    }
  }
  platform::ui::qt::QtServices& services_;
  std::shared_ptr<orin::model::Document> doc_;
  std::unique_ptr<fixtures::TestMainWindow> main_;
  std::unique_ptr<TableManager::Registration> registration_;
  std::shared_ptr<BaseView> view_;
};

const std::vector<Input> kSession = {
    {"delta"},      {"", keys::Tab},    {"", keys::Tab},    {"pw"}, {"", keys::Return},
    {"epsilon"},    {"", keys::Return}, {"", keys::Delete}, {"zeta"}, {"", keys::Escape},
    {"", keys::Back, shift::Alt},
};

TEST(EditingQtTest, KeysThroughTheRendererEditAsTheModelsInputCallsDo) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  std::string viaQt, viaModel;
  {
    Stage s(services);
    ASSERT_NE(s.gridView(), nullptr);
    s.gridView()->setFocus();
    s.grid().Select(4, 1, 4, 1);
    for (const auto& in : kSession) s.sendQt(in);
    viaQt = s.rows();
    // A row border cannot be dragged.
    const int height = s.grid().RowHeight(2);
    s.grid().dragRowBorder(2, height * 2);
    EXPECT_EQ(s.grid().RowHeight(2), height);
  }
  {
    Stage s(services);
    s.grid().Select(4, 1, 4, 1);
    for (const auto& in : kSession) s.sendModel(in);
    viaModel = s.rows();
  }
  EXPECT_EQ(viaQt, viaModel);
  EXPECT_NE(viaQt.find("delta|0|pw|1"), std::string::npos) << viaQt;
  EXPECT_EQ(viaQt.find("epsilon"), std::string::npos) << "Alt+Backspace undid the last edit\n" << viaQt;
}

TEST(EditingQtTest, AnOpenEditOverFadedMarksIsDrawn) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  Stage s(services);
  // A committed edit makes the view dirty and fades the marks; then an edit stays open.
  s.grid().Select(4, 1, 4, 1);
  for (unsigned char c : std::string("delta")) s.grid().typeKey(c);
  s.grid().pressKey(keys::Return);
  s.grid().Select(1, 3, 1, 3);
  for (unsigned char c : std::string("secret")) s.grid().typeKey(c);
  ASSERT_TRUE(s.grid().editing());
  ASSERT_TRUE(s.view().IsTableDirty());
  QApplication::processEvents();
  const QImage image = platform::ui::qt::testing::screenshot(s.window(), *s.view().Form, "frmView-editing");
  auto* grid = s.gridView();
  const QRect marked = grid->cellRect(2, 1);
  const QPoint inside = grid->viewport()->mapTo(&s.window(), marked.topLeft() + QPoint(2, marked.height() / 2));
  EXPECT_EQ(QColor(image.pixel(inside)), QColor(255, 210, 210)) << "the mark is faded while the view is dirty";
}

}  // namespace
}  // namespace orin::editor::testing
