// The Corvane and Vantor menus of the main window on a new set: enabled exactly
// while a set is open, each item opening its table once, the switcher tables
// through the switcher dialog, the set dialogs once registered, and the same
// menus popped up on the empty workspace.
#include <gtest/gtest.h>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/views/router/frmSelectSwitcherIO.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor {
namespace {

using namespace orin::model;
using platform::ui::ModalForm;
namespace keys = platform::ui::keys;

constexpr int kF8 = 119, kF9 = 120;
constexpr int kNetworkItem = 2, kSwitcherInputItem = 6, kCPSetsItem = 9, kVantorSetsItem = 6;

class TableMenusTest : public testing::ShellFixture {
 protected:
  TableMenusTest() {
    for (int32_t t : {TABLE_NETWORKDESCRIPTION, TABLE_SWITCHERINPUT, TABLE_INPUTSET})
      views_.push_back(std::make_unique<TableManager::Registration>(t, fixtures::FactsViewFactory(t)));
  }
  frmMain& loaded() {
    frmMain& main = load();
    EXPECT_NE(docs().CurrDoc(), nullptr);
    return main;
  }
  // Levels of these switchers, added to the open set: one switcher input table each.
  void addSwitchers(const std::vector<std::string>& switchers) {
    auto& doc = *docs().CurrDoc();
    auto board = orin::model::fixtures::AddBoard(doc, "RV1", NETDESC_TYPE_RV);
    for (const auto& s : switchers) orin::model::fixtures::AddLevel(doc, s, "VIDEO", board, SWITDESC_DRIVER_BINARY);
  }
  // "type:instance" of each open view, in the order they opened.
  std::vector<std::string> open() {
    std::vector<std::string> keys;
    for (const auto& [key, view] : main_->TableManager().TableViews()) keys.push_back(key);
    return keys;
  }
  static std::string key(int32_t type, const std::string& instance = {}) { return TableManager::KeyOf(type, instance); }
  // "E" enabled, "." disabled, " " hidden: one letter per item.
  std::string corvane() {
    std::string s;
    for (int i = 0; i < 40; ++i) {
      auto& m = main_->mnuCorvaneCmd(i);
      s += !m.Visible() ? ' ' : m.Enabled() ? 'E' : '.';
    }
    return s;
  }
  std::string vantor() {
    std::string s;
    for (int i = 0; i < 11; ++i) s += main_->mnuVantorCmd(i).Enabled() ? 'E' : '.';
    return s;
  }

  std::vector<std::unique_ptr<TableManager::Registration>> views_;
};

TEST_F(TableMenusTest, ItemsAndSaveAreEnabledExactlyWhileASetIsOpen) {
  int dialogs = 0;
  SetDialogRegistration cp(SetDialogKind::ControlPanelSets, [&](auto&, auto&) {
    ++dialogs;
    return SetChoice{};
  });
  SetDialogRegistration vantorSets(SetDialogKind::VantorSets, [&](auto&, auto&) {
    ++dialogs;
    return SetChoice{};
  });
  frmMain& main = loaded();
  platform::ui::Menu& save = *main.FindMenu({"File", "Save"});
  const std::string all(40, 'E');
  const std::string allButStatus = all.substr(0, 24) + "  " + all.substr(26);

  bool cancel = false;
  docs().DocUnload(cancel);
  ASSERT_EQ(docs().CurrDoc(), nullptr);
  main.mnuCorvane().click();
  EXPECT_EQ(corvane(), std::string(24, '.') + "  " + std::string(14, '.'));
  EXPECT_FALSE(save.Enabled());
  main.mnuVantor().click();
  EXPECT_EQ(vantor(), std::string(11, '.'));
  // F8 and F9 run the showing rule first, then find their items disabled.
  EXPECT_FALSE(main.pressKey(kF8, 0));
  EXPECT_FALSE(main.pressKey(kF9, 0));
  EXPECT_EQ(dialogs, 0);

  docs().DocLoad(LoadType::LOAD_NEW);
  main.mnuCorvane().click();
  EXPECT_EQ(corvane(), allButStatus);  // items 24 and 25 never show
  EXPECT_TRUE(save.Enabled());
  main.mnuVantor().click();
  EXPECT_EQ(vantor(), std::string(11, 'E'));
  EXPECT_TRUE(main.pressKey(kF8, 0));
  EXPECT_TRUE(main.pressKey(kF9, 0));
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TableMenusTest, ASingleTableOpensOnceAndComesToTheFrontTheSecondTime) {
  frmMain& main = loaded();
  main.mnuCorvane().click();
  main.mnuCorvaneCmd(kNetworkItem).click();
  ASSERT_EQ(open(), std::vector<std::string>{key(TABLE_NETWORKDESCRIPTION)});
  auto form = main.TableManager().TableViews().front().second->BaseView()->Form;
  const int fronts = form->broughtToFront();
  main.mnuCorvaneCmd(kNetworkItem).click();
  EXPECT_EQ(open(), std::vector<std::string>{key(TABLE_NETWORKDESCRIPTION)});
  EXPECT_EQ(form->broughtToFront(), fronts + 1);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TableMenusTest, SwitcherInputWithNoneOneAndTwoTables) {
  frmMain& main = loaded();
  main.mnuCorvane().click();
  // None: the dialog is shown with an empty list; only Cancel ends it.
  ui_.expectForm("frmSelectSwitcherIO", [](ModalForm& f) {
    auto& dialog = dynamic_cast<frmSelectSwitcherIO&>(f);
    EXPECT_EQ(dialog.List.ListCount(), 0);
    dialog.btnCancel.click();
  });
  main.mnuCorvaneCmd(kSwitcherInputItem).click();
  EXPECT_TRUE(open().empty());

  // One: it opens without a dialog.
  addSwitchers({"MCR"});
  EXPECT_EQ(main.CountOfMultiInstances(TABLE_SWITCHERINPUT), 1);
  main.mnuCorvaneCmd(kSwitcherInputItem).click();
  EXPECT_EQ(open(), std::vector<std::string>{key(TABLE_SWITCHERINPUT, "MCR")});
  EXPECT_EQ(ui_.verify(), "");

  // Two: the dialog lists both; Cancel opens nothing, a choice opens that one.
  addSwitchers({"STUDIO"});
  ui_.expectForm("frmSelectSwitcherIO", [](ModalForm& f) {
    auto& dialog = dynamic_cast<frmSelectSwitcherIO&>(f);
    EXPECT_EQ(dialog.List.ListCount(), 2);
    dialog.pressKey(keys::Escape, 0);
  });
  main.mnuCorvaneCmd(kSwitcherInputItem).click();
  EXPECT_EQ(open().size(), 1u);
  ui_.expectForm("frmSelectSwitcherIO",
                 [](ModalForm& f) { dynamic_cast<frmSelectSwitcherIO&>(f).List.dblClickItem(1); });
  main.mnuCorvaneCmd(kSwitcherInputItem).click();
  EXPECT_EQ(open(), (std::vector<std::string>{key(TABLE_SWITCHERINPUT, "MCR"), key(TABLE_SWITCHERINPUT, "STUDIO")}));
  EXPECT_EQ(TraceFilter().Count("frmSelectSwitcherIO"), 0);  // each dialog released
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TableMenusTest, SetDialogsOpenTheChosenSetAndCancelOpensNothing) {
  startTrace();
  onOwnThread([&] {
    frmMain& main = loaded();
    auto set = docs().CurrDoc()->CreateTable(TABLE_INPUTSET);
    set->SetValue(0, std::string("SET1"));
    docs().CurrDoc()->AddTable(set, EVENTSOURCE_APPLICATION);
    std::vector<SetChoice> answers = {{TABLE_INPUTSET, ""}, {TABLE_INPUTSET, "SET1"}};
    SetDialogRegistration cp(SetDialogKind::ControlPanelSets, [&](platform::ui::Form& owner, const auto& doc) {
      EXPECT_EQ(&owner, &main);
      EXPECT_EQ(doc, docs().CurrDoc());
      auto answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
    main.mnuCorvane().click();
    main.mnuCorvaneCmd(kCPSetsItem).click();
    EXPECT_TRUE(open().empty());
    main.mnuCorvaneCmd(kCPSetsItem).click();
    EXPECT_EQ(open(), std::vector<std::string>{key(TABLE_INPUTSET, "SET1")});
    // Without a registered dialog the command ends after its trace line.
    main.mnuVantor().click();
    main.mnuVantorCmd(kVantorSetsItem).click();
    EXPECT_EQ(open().size(), 1u);
    main_->mnuWindowCloseAll_Click();
    main_.reset();
  });
  const auto trace = messages();
  auto count = [&](const std::string& text) { return std::count(trace.begin(), trace.end(), text); };
  EXPECT_EQ(count("Menu Corvane"), 1);
  EXPECT_EQ(count("Menu CorvaneCmd=CP_SETS"), 2);
  EXPECT_EQ(count("Open CP Set " + orin::model::Global::TableTypeString(TABLE_INPUTSET) + " SET1"), 1);
  EXPECT_EQ(count("Menu Vantor"), 1);
  EXPECT_EQ(count("Menu VantorCmd"), 1);
  EXPECT_EQ(count("Menu VantorCmd=SETS"), 1);
}

TEST_F(TableMenusTest, RightClickOnTheWorkspacePopsUpCorvaneAndWithShiftVantor) {
  int vantorDialogs = 0;
  SetDialogRegistration vantorSets(SetDialogKind::VantorSets, [&](auto&, auto&) {
    ++vantorDialogs;
    return SetChoice{};
  });
  frmMain& main = loaded();
  ui_.expectPopupMenu("mnuCorvaneCmd(" + std::to_string(kNetworkItem) + ")");
  main.MDIForm_MouseDown(platform::ui::buttons::Right, 0);
  EXPECT_EQ(open(), std::vector<std::string>{key(TABLE_NETWORKDESCRIPTION)});
  ui_.expectPopupMenu("mnuVantorCmd(" + std::to_string(kVantorSetsItem) + ")");
  main.MDIForm_MouseDown(platform::ui::buttons::Right, platform::ui::shift::Shift);
  EXPECT_EQ(vantorDialogs, 1);
  main.MDIForm_MouseDown(platform::ui::buttons::Left, 0);  // no menu

  // With no set open the popped-up items are disabled: choosing one does nothing.
  main.mnuWindowCloseAll_Click();
  bool cancel = false;
  docs().DocUnload(cancel);
  ui_.expectPopupMenu("mnuCorvaneCmd(" + std::to_string(kNetworkItem) + ")");
  main.MDIForm_MouseDown(platform::ui::buttons::Right, 0);
  EXPECT_TRUE(open().empty());
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor
