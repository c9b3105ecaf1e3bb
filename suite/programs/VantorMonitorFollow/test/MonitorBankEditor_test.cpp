#include "suite/programs/VantorMonitorFollow/MonitorBankEditor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"
#include "suite/programs/VantorMonitorFollow/Pickers.h"
#include "suite/programs/VantorMonitorFollow/PreviewDialogs.h"

namespace monitor_follow {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::ModalForm;

constexpr const char* kQuestion = "All your changes will be lost.  Are you sure?";

// Two channels; panels 0 to 4 on boards B0, (none: 9), B1, B2, B0; outputs MON0..MON5 and
// inputs IN0..IN5 on both levels.
ConfigCache EditorCache() {
  ConfigCache cache;
  cache.Channels = {{"PGM1", "", -1, "", -1, 0}, {"PGM2", "", -1, "", -1, 1}};
  cache.BoardNames = {"B0", "B1", "B2"};
  for (std::int16_t board : {0, 9, 1, 2, 0}) cache.PanelDelegations.push_back({board, {}});
  cache.SwitcherLevels = {{"VIDEO", "MAIN"}, {"AUDIO", "MAIN"}};
  for (int i = 0; i < 6; ++i) {
    cache.SwitcherInputNames.push_back("IN" + std::to_string(i));
    cache.SwitcherOutputNames.push_back("MON" + std::to_string(i));
  }
  cache.InputLevelMap = cache.OutputLevelMap = {std::vector<std::int16_t>(6, 0), std::vector<std::int16_t>(6, 0)};
  return cache;
}

std::vector<std::string> Items(const platform::ui::ComboBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
  return items;
}

class MonitorBankEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/mfbanks.XXXXXX";
    dir_ = ::mkdtemp(templ);
    config_.ConfigDatabase = CreateConfigurationDatabase(file());
    config_.ConfigurationOpen = true;
    EnsureConfigurationTables(config_, 2, 1);
    LoadMonitorBanks(config_);
  }
  void TearDown() override {
    EXPECT_EQ(ui_.verify(), "");
    fs::remove_all(dir_);
  }
  std::string file() const { return (dir_ / "follow.mdb").string(); }
  CMBForm2& open() {
    form_ = std::make_unique<CMBForm2>(cache_, config_);
    form_->Show();
    return *form_;
  }
  // The banks as the file holds them.
  std::vector<MonitorBank> stored() {
    MonitorFollowConfig other;
    other.ConfigDatabase = OpenConfigurationDatabase(file());
    other.ConfigurationOpen = true;
    LoadMonitorBanks(other);
    return other.MonitorBanks;
  }
  void expectName(const std::string& typed) {
    ui_.expectForm("GetNameForm", [typed](ModalForm& f) {
      auto& d = dynamic_cast<GetNameForm&>(f);
      d.Text1.SetText(typed);
      d.OKButton.click();
    });
  }
  void pickOutput(int entry) {
    ui_.expectForm("SelectRouterOutput", [entry](ModalForm& f) {
      auto& d = dynamic_cast<SelectRouterOutput&>(f);
      if (entry >= 0)
        d.List1.clickItem(entry);
      d.OKButton.click();
    });
  }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  ConfigCache cache_ = EditorCache();
  MonitorFollowConfig config_;
  fs::path dir_;
  std::unique_ptr<CMBForm2> form_;
};

TEST_F(MonitorBankEditorTest, NewBanksAreLinkedFilledAndSavedOnOk) {
  auto& form = open();
  EXPECT_EQ(form.BankName.ListCount(), 0);
  EXPECT_FALSE(form.RenameButton.Enabled());
  EXPECT_FALSE(form.BusSourceGrid.Enabled());
  EXPECT_TRUE(form.New.Enabled());
  ui_.expectForm("GetNameForm", [](ModalForm& f) { dynamic_cast<GetNameForm&>(f).OKButton.click(); });
  form.New.click();
  ui_.expectForm("GetNameForm", [](ModalForm& f) { dynamic_cast<GetNameForm&>(f).OKButton.click(); });
  form.New.click();
  EXPECT_THAT(Items(form.BankName), ::testing::ElementsAre("New Monitor Bank", "New Monitor Bank"));
  EXPECT_EQ(form.BankName.ListIndex(), 1);
  EXPECT_TRUE(form.RenameButton.Enabled());

  // The second bank: linked to panel 3 (the panel list skips panel 1, whose board is none).
  form.LinkOption[1].click();
  EXPECT_THAT(Items(form.LinkTo), ::testing::ElementsAre("B0", "B1", "B2", "B0"));
  form.LinkTo.pickItem(2);
  form.EnableBank.click();
  // Bus source 2 on MON5: picking an output enables the row.
  pickOutput(5);
  form.BusSourceGrid.clickCell(3, 1);
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(3, 1), "MON5");
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(3, 2), "1");
  EXPECT_TRUE(form.BusSourceEnabled[2]->Enabled());
  EXPECT_EQ(form.BusSourceEnabled[2]->Value(), 1);
  // The default source through "Default Source Configuration".
  ui_.expectForm("DefaultSourceForm", [](ModalForm& f) {
    auto& d = dynamic_cast<LevelItemForm&>(f);
    EXPECT_EQ(d.Caption(), "Default Source Configuration");
    d.LevelList.clickItem(1);
    d.ItemList.clickItem(3);
    d.OKButton.click();
  });
  form.DefaultSourceGrid.clickCell(1, 0);
  EXPECT_EQ(form.DefaultSourceGrid.TextMatrix(1, 0), "IN3");
  EXPECT_EQ(form.DefaultSourceGrid.TextMatrix(1, 1), "MAIN/AUDIO");
  // A user-defined source on KEY 1: its level shows empty.
  ui_.expectForm("UserDefForm", [](ModalForm& f) {
    auto& d = dynamic_cast<UserDefForm&>(f);
    d.KeyOption[0].click();
    d.OutputList.clickItem(2);
    d.OKButton.click();
  });
  form.UserDefinedGrid.clickCell(1, 1);
  EXPECT_EQ(form.UserDefinedGrid.TextMatrix(1, 1), "KEY 1");
  EXPECT_EQ(form.UserDefinedGrid.TextMatrix(1, 2), "");
  EXPECT_EQ(form.UserDefinedGrid.TextMatrix(1, 4), "MON2");
  EXPECT_TRUE(form.UserDefEnabled[0]->Enabled());

  // The first bank, then back: the second's edits are kept; the first to channel 1.
  form.BankName.pickItem(0);
  form.LinkOption[0].click();
  form.LinkTo.pickItem(1);
  form.BankName.pickItem(1);
  EXPECT_TRUE(form.LinkOption[1].Value());
  EXPECT_EQ(form.LinkTo.ListIndex(), 2);
  form.OKButton.click();
  EXPECT_FALSE(form.Loaded());

  const auto banks = stored();
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(banks[0].Channel, 1);
  EXPECT_EQ(banks[0].Panel, -1);
  EXPECT_FALSE(banks[0].Enabled);
  EXPECT_EQ(banks[1].Panel, 3);
  EXPECT_EQ(banks[1].Channel, -1);
  EXPECT_TRUE(banks[1].Enabled);
  EXPECT_EQ(banks[1].BusSourceOutput[2], 5);
  EXPECT_TRUE(banks[1].BusSourceOutputEnabled[2]);
  EXPECT_EQ(banks[1].DefaultSource, 3);
  EXPECT_EQ(banks[1].DefaultLevel, 1);
  EXPECT_EQ(banks[1].UserDefinedSource[0].Index, kKey1);
  EXPECT_EQ(banks[1].UserDefinedSource[0].Output, 2);
  EXPECT_TRUE(banks[1].UserDefinedSource[0].Enabled);
}

TEST_F(MonitorBankEditorTest, RenameDeleteAndABusSourcesEnabledRules) {
  for (const char* name : {"A", "B", "C"}) config_.AddMonitorBank(name);
  config_.MonitorBanks[1].BusSourceOutput[0] = 2;  // a destination, not enabled
  SaveMonitorBanks(config_);
  auto& form = open();
  EXPECT_EQ(form.BankName.ListIndex(), 0);
  form.BankName.pickItem(1);
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(1, 2), "0");
  pickOutput(2);  // the output it already has: stays "0"
  form.BusSourceGrid.clickCell(1, 1);
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(1, 2), "0");
  pickOutput(-1);  // nothing selected: the destination stays
  form.BusSourceGrid.clickCell(1, 1);
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(1, 1), "MON2");
  form.BusSourceEnabled[0]->click();
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(1, 2), "1");
  EXPECT_FALSE(form.BusSourceEnabled[1]->Enabled());  // row 2 has no destination
  // Scrolled to the end: rows 13 to 16, and the boxes act on them.
  form.BusSourceGrid.SetTopRow(16);
  EXPECT_EQ(form.BusSourceGrid.TopRow(), 13);
  pickOutput(4);
  form.BusSourceGrid.clickCell(16, 1);
  form.BusSourceEnabled[3]->click();
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(16, 2), "0");

  expectName("");  // an empty name is taken
  form.RenameButton.click();
  EXPECT_EQ(form.BankName.List(1), "");
  form.BankName.pickItem(0);
  form.DeleteButton.click();  // asks nothing; the first remaining bank shows
  EXPECT_THAT(Items(form.BankName), ::testing::ElementsAre("", "C"));
  EXPECT_EQ(form.BankName.ListIndex(), 0);
  form.OKButton.click();
  const auto banks = stored();
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(banks[0].Name, "");
  EXPECT_TRUE(banks[0].BusSourceOutputEnabled[0]);
  EXPECT_EQ(banks[0].BusSourceOutput[15], 4);
  EXPECT_FALSE(banks[0].BusSourceOutputEnabled[15]);
  EXPECT_EQ(banks[1].Name, "C");
  EXPECT_EQ(banks[1].MBIndex, config_.MonitorBanks[1].MBIndex);

  // Every bank deleted and OK: no bank row is left.
  auto& again = open();
  again.DeleteButton.click();
  again.DeleteButton.click();
  EXPECT_EQ(again.BankName.ListCount(), 0);
  EXPECT_FALSE(again.DeleteButton.Enabled());
  again.OKButton.click();
  EXPECT_TRUE(stored().empty());
}

TEST_F(MonitorBankEditorTest, CancelAsksAndYesReadsTheSavedBanksBack) {
  config_.AddMonitorBank("kept");
  SaveMonitorBanks(config_);
  auto& form = open();
  ui_.expectForm("GetNameForm", [](ModalForm& f) { dynamic_cast<GetNameForm&>(f).OKButton.click(); });
  form.New.click();
  ui_.expectMessageBox(kQuestion, Answer::No);
  form.CancelButton.click();
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(config_.MonitorBankCount(), 2);
  ui_.expectMessageBox(kQuestion, Answer::Yes);
  form.CancelButton.click();
  EXPECT_FALSE(form.Loaded());
  ASSERT_EQ(config_.MonitorBankCount(), 1);
  EXPECT_EQ(config_.MonitorBanks[0].Name, "kept");
}

TEST_F(MonitorBankEditorTest, AFailingSaveIsShownAndTheWindowKeepsItsEdits) {
  config_.AddMonitorBank("kept");
  SaveMonitorBanks(config_);
  auto& form = open();
  form.EnableBank.click();
  config_.ConfigDatabase->exec("INSERT INTO \"Monitor Banks\" (Name) VALUES ('broken')");  // a Null: unreadable
  ui_.expectMessageBox("", Answer::Ok);
  form.OKButton.click();
  EXPECT_EQ(ui_.shownBoxes().back().title, "ERROR");
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(form.EnableBank.Value(), 1);
  EXPECT_TRUE(config_.MonitorBanks[0].Enabled);
  config_.ConfigDatabase->exec("DELETE FROM \"Monitor Banks\" WHERE Name = 'broken'");
  form.OKButton.click();
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(stored()[0].Enabled);
}

}  // namespace
}  // namespace monitor_follow
