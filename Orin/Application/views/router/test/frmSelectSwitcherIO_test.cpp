#include "Orin/Application/views/router/frmSelectSwitcherIO.h"

#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
namespace keys = platform::ui::keys;

// A document whose switchers were added as C, A, B.
class SelectSwitcherTest : public EditorTraceFixture {
 protected:
  SelectSwitcherTest() {
    startTrace("&H7FFFFFFF");
    doc_ = Document::Create(orin::model::fixtures::Find("switchers")->catalog());
    auto board = orin::model::fixtures::AddBoard(*doc_, "RV1", NETDESC_TYPE_RV);
    for (const char* switcher : {"C", "A", "B"})
      orin::model::fixtures::AddLevel(*doc_, switcher, "VIDEO", board, SWITDESC_DRIVER_BINARY);
  }
  ~SelectSwitcherTest() override {
    int16_t shut = 0;
    doc_->Shutdown(shut);
  }
  // Shows a dialog filled for the kind; `act` plays the user; answers Selected.
  std::string choose(int32_t kind, const std::function<void(frmSelectSwitcherIO&)>& act,
                     const std::shared_ptr<Document>& doc = nullptr) {
    frmSelectSwitcherIO dialog;
    dialog.Populate(doc ? doc : doc_, kind);
    ui_.expectForm("frmSelectSwitcherIO", [&](platform::ui::ModalForm&) { act(dialog); });
    dialog.Show(true);
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_EQ(ui_.verify(), "");
    return dialog.Selected();
  }
  std::vector<std::string> items(frmSelectSwitcherIO& dialog) {
    std::vector<std::string> names;
    for (int i = 0; i < dialog.List.ListCount(); ++i) names.push_back(dialog.List.List(i));
    return names;
  }
  std::shared_ptr<Document> doc_;
};

TEST_F(SelectSwitcherTest, ListsTheTablesInDocumentOrderWithTheFirstSelected) {
  EXPECT_EQ(choose(TABLE_SWITCHERINPUT,
                   [&](frmSelectSwitcherIO& d) {
                     EXPECT_EQ(d.Caption(), "Switcher Input");
                     EXPECT_EQ(items(d), (std::vector<std::string>{"C", "A", "B"}));
                     EXPECT_EQ(d.List.ListIndex(), 0);
                     EXPECT_TRUE(d.btnOk.Enabled());
                     EXPECT_EQ(d.ScaleWidth(), 2460);
                     EXPECT_EQ(d.ScaleHeight(), 3045);
                     d.btnOk.click();
                   }),
            "C");
  EXPECT_EQ(choose(TABLE_SWITCHEROUTPUT,
                   [&](frmSelectSwitcherIO& d) {
                     EXPECT_EQ(d.Caption(), "Switcher Output");
                     d.List.dblClickItem(2);
                   }),
            "B");
}

TEST_F(SelectSwitcherTest, UpAndDownWrapAndEnterChooses) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string chosen;
  };
  const Case cases[] = {
      {"Up on the first item", {keys::Up, keys::Return}, "B"},
      {"Down on the last item", {keys::Up, keys::Down, keys::Return}, "C"},
      {"Down within the list", {keys::Down, keys::Return}, "A"},
      {"Up within the list", {keys::Up, keys::Up, keys::Return}, "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose(TABLE_SWITCHERINPUT,
                     [&](frmSelectSwitcherIO& d) {
                       for (int key : c.keys) d.List.pressKey(key);
                     }),
              c.chosen);
  }
}

TEST_F(SelectSwitcherTest, CancelEscapeAndAnEmptyListChooseNothing) {
  EXPECT_EQ(choose(TABLE_SWITCHERINPUT, [](frmSelectSwitcherIO& d) { d.btnCancel.click(); }), "");
  EXPECT_EQ(choose(TABLE_SWITCHERINPUT,
                   [](frmSelectSwitcherIO& d) {
                     d.List.clickItem(1);
                     d.pressKey(keys::Escape, 0);
                   }),
            "");
  auto empty = Document::Create(orin::model::fixtures::Find("switchers")->catalog());
  EXPECT_EQ(choose(
                TABLE_SWITCHEROUTPUT,
                [](frmSelectSwitcherIO& d) {
                  EXPECT_EQ(d.List.ListCount(), 0);
                  EXPECT_FALSE(d.btnOk.Enabled());
                  d.List.dblClickItem(0);
                  for (int key : {keys::Up, keys::Down, keys::Return}) d.List.pressKey(key);
                  EXPECT_TRUE(d.Loaded());  // nothing chose
                  EXPECT_EQ(d.List.ListIndex(), -1);
                  d.closedByUser();
                },
                empty),
            "");
  int16_t shut = 0;
  empty->Shutdown(shut);
}

TEST_F(SelectSwitcherTest, AnotherKindIsAssertedAndCaptionedWithoutAWord) {
  frmSelectSwitcherIO dialog;
  dialog.Populate(doc_, TABLE_SWITCHERDESCRIPTION);
  EXPECT_EQ(dialog.Caption(), "Switcher ");
  EXPECT_EQ(dialog.List.ListCount(), 0);
  EXPECT_EQ(TraceFilter().Count("frmSelectSwitcherIO"), 1);
  const auto file = root_.path() / "snapshot.nci";
  filter_->SaveAs(file);
  std::vector<std::string> trace;
  if (auto log = orin::logger::Application::OpenLog(file))
    for (const auto& m : *log) trace.push_back(m->Text());
  EXPECT_NE(std::find_if(trace.begin(), trace.end(),
                         [](const std::string& m) {
                           return m.find("m_eTableType=" + std::to_string(TABLE_SWITCHERDESCRIPTION)) !=
                                  std::string::npos;
                         }),
            trace.end());
}

}  // namespace
}  // namespace orin::editor::testing
