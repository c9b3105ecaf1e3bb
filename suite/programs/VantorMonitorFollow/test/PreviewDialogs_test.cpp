#include "suite/programs/VantorMonitorFollow/PreviewDialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"

namespace monitor_follow {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::ModalForm;

// Two channels; levels MAIN/VIDEO and MAIN/AUDIO; inputs IN0..IN5 and outputs MON0..MON3, on
// AUDIO only the even ones.
ConfigCache PreviewCache() {
  ConfigCache cache;
  cache.Channels = {{"PGM1", "", -1, "", -1, 0}, {"PGM2", "", -1, "", -1, 1}};
  cache.SwitcherLevels = {{"VIDEO", "MAIN"}, {"AUDIO", "MAIN"}};
  for (int i = 0; i < 6; ++i) cache.SwitcherInputNames.push_back("IN" + std::to_string(i));
  for (int o = 0; o < 4; ++o) cache.SwitcherOutputNames.push_back("MON" + std::to_string(o));
  cache.InputLevelMap = {std::vector<std::int16_t>(6, 0), {0, -1, 2, -1, 4, -1}};
  cache.OutputLevelMap = {std::vector<std::int16_t>(4, 0), {0, -1, 2, -1}};
  return cache;
}

class PreviewDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/mfpreview.XXXXXX";
    dir_ = ::mkdtemp(templ);
    config_.ConfigDatabase = CreateConfigurationDatabase((dir_ / "follow.mdb").string());
    config_.ConfigurationOpen = true;
    EnsureConfigurationTables(config_, 2, 1);
    LoadMonitorBanks(config_);
    LoadChannelPreviews(config_, 2);
  }
  void TearDown() override {
    EXPECT_EQ(ui_.verify(), "");
    fs::remove_all(dir_);
  }
  // The dialog shown (not modally, so that the test drives it) on the test's configuration.
  ConfigPreviewForm& open() {
    form_ = std::make_unique<ConfigPreviewForm>(cache_, config_);
    form_->Show();
    return *form_;
  }
  // The settings as the file holds them.
  std::vector<ChannelPreview> stored() {
    MonitorFollowConfig other;
    other.ConfigDatabase = OpenConfigurationDatabase((dir_ / "follow.mdb").string());
    other.ConfigurationOpen = true;
    LoadChannelPreviews(other, 2);
    return other.ChannelPreviews;
  }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  ConfigCache cache_ = PreviewCache();
  MonitorFollowConfig config_;
  fs::path dir_;
  std::unique_ptr<ConfigPreviewForm> form_;
};

TEST_F(PreviewDialogsTest, ThePreviewOutputOpensEmptyAndNeedsBothALevelAndAnOutput) {
  auto& form = open();
  // OK with only a level chosen: the channel keeps its settings.
  ui_.expectForm("ConfigPreviewOutputForm", [](ModalForm& f) {
    auto& d = dynamic_cast<LevelItemForm&>(f);
    EXPECT_EQ(d.Caption(), "Preview Output");
    EXPECT_EQ(d.LevelList.ListIndex(), -1);
    EXPECT_EQ(d.ItemList.ListIndex(), -1);
    d.LevelList.clickItem(1);
    EXPECT_EQ(d.ItemList.ListCount(), 2);  // MON0 and MON2 on AUDIO
    d.OKButton.click();
  });
  form.PreviewOutputGrid.clickCell(1, 0);
  EXPECT_EQ(config_.ChannelPreviews[0].PreviewLevel, -1);
  ui_.expectForm("ConfigPreviewOutputForm", [](ModalForm& f) {
    auto& d = dynamic_cast<LevelItemForm&>(f);
    d.LevelList.clickItem(1);
    d.ItemList.clickItem(1);
    d.OKButton.click();
  });
  form.PreviewOutputGrid.clickCell(1, 1);
  EXPECT_EQ(config_.ChannelPreviews[0].PreviewLevel, 1);
  EXPECT_EQ(config_.ChannelPreviews[0].PreviewOutput, 2);
  EXPECT_EQ(form.PreviewOutputGrid.TextMatrix(1, 0), "MON2");
  EXPECT_EQ(form.PreviewOutputGrid.TextMatrix(1, 1), "MAIN/AUDIO");
  // The default source's picker lists the inputs of the preview level.
  ui_.expectForm("SelectRouterOutput", [](ModalForm& f) {
    auto& d = dynamic_cast<SelectRouterOutput&>(f);
    EXPECT_EQ(d.List1.ListCount(), 3);
    d.List1.clickItem(2);
    d.OKButton.click();
  });
  form.DefaultSourceLabel.on.Click();
  EXPECT_EQ(config_.ChannelPreviews[0].DefaultSource, 4);
  EXPECT_EQ(form.DefaultSourceLabel.Caption(), "IN4");
  form.OKButton.click();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(stored()[0], config_.ChannelPreviews[0]);
}

TEST_F(PreviewDialogsTest, AChosenUserSourceIsEnabledAndKeysAndOtherKeepTheirValues) {
  config_.ChannelPreviews[0].UserDefinedSource[1] = {kKey2, -1, "Logo", -1, false};
  auto& form = open();
  EXPECT_FALSE(form.UserDefEnabled[0]->Enabled());  // a -1 source: its box cannot be clicked
  EXPECT_TRUE(form.UserDefEnabled[1]->Enabled());
  EXPECT_EQ(form.UserDefinedGrid.TextMatrix(2, 2), "KEY 2");
  // "Other" without a source: -1 with the typed name, and enabled.
  ui_.expectForm("SelectUserDefSource", [](ModalForm& f) {
    auto& d = dynamic_cast<SelectUserDefSource&>(f);
    EXPECT_EQ(d.Caption(), "Select Source");
    EXPECT_TRUE(d.KeyOption[2].Value());
    d.UDName.SetText("Clock");
    d.OKButton.click();
  });
  form.UserDefinedGrid.clickCell(1, 1);
  EXPECT_EQ(config_.ChannelPreviews[0].UserDefinedSource[0].Index, -1);
  EXPECT_EQ(config_.ChannelPreviews[0].UserDefinedSource[0].Name, "Clock");
  EXPECT_TRUE(config_.ChannelPreviews[0].UserDefinedSource[0].Enabled);
  // A KEY 2 source opens on "Key 2" and keeps -3; "KEY 1" in the name box, then a typed name.
  ui_.expectForm("SelectUserDefSource", [](ModalForm& f) {
    auto& d = dynamic_cast<SelectUserDefSource&>(f);
    EXPECT_TRUE(d.KeyOption[1].Value());
    EXPECT_EQ(d.UDName.Text(), "Logo");
    EXPECT_FALSE(d.SourceList.Enabled());
    d.OKButton.click();
  });
  form.UserDefinedGrid.clickCell(2, 2);
  EXPECT_EQ(config_.ChannelPreviews[0].UserDefinedSource[1].Index, kKey2);
  EXPECT_TRUE(config_.ChannelPreviews[0].UserDefinedSource[1].Enabled);
  ui_.expectForm("SelectUserDefSource", [](ModalForm& f) {
    auto& d = dynamic_cast<SelectUserDefSource&>(f);
    d.KeyOption[0].click();
    EXPECT_EQ(d.UDName.Text(), "KEY 1");
    d.UDName.SetText("Bug");
    d.OKButton.click();
  });
  form.UserDefinedGrid.clickCell(3, 1);
  EXPECT_EQ(config_.ChannelPreviews[0].UserDefinedSource[2].Index, kKey1);
  EXPECT_EQ(config_.ChannelPreviews[0].UserDefinedSource[2].Name, "Bug");
  EXPECT_TRUE(form.UserDefEnabled[2]->Enabled());
  form.UserDefEnabled[2]->click();
  EXPECT_FALSE(config_.ChannelPreviews[0].UserDefinedSource[2].Enabled);
  // A press on the header row opens nothing.
  form.UserDefinedGrid.clickCell(0, 1);
  ui_.expectMessageBox("All your changes will be lost.  Are you sure?", Answer::Yes);
  form.CancelButton.click();
}

TEST_F(PreviewDialogsTest, CancelAsksEvenUnchangedAndYesDropsEveryChannelsEdits) {
  auto& form = open();
  ui_.expectMessageBox("All your changes will be lost.  Are you sure?", Answer::No);
  form.CancelButton.click();
  EXPECT_TRUE(form.Loaded());
  form.EnablePreview.click();
  form.ChannelSelect.pickItem(1);
  form.EnablePreview.click();
  EXPECT_TRUE(config_.ChannelPreviews[0].Enabled && config_.ChannelPreviews[1].Enabled);
  ui_.expectMessageBox("All your changes will be lost.  Are you sure?", Answer::Yes);
  form.CancelButton.click();
  EXPECT_FALSE(form.Loaded());
  EXPECT_FALSE(config_.ChannelPreviews[0].Enabled || config_.ChannelPreviews[1].Enabled);
  EXPECT_EQ(ui_.shownBoxes().back().title, "WARNING!");
}

TEST_F(PreviewDialogsTest, AFailingSaveIsShownAndTheDialogStaysOpenWithItsEdits) {
  auto& form = open();
  form.EnablePreview.click();
  config_.ConfigDatabase->exec("DROP TABLE \"Monitor Preview\"");
  ui_.expectMessageBox("", Answer::Ok);
  form.OKButton.click();
  EXPECT_EQ(ui_.shownBoxes().back().title, "ERROR");
  EXPECT_TRUE(form.Loaded());
  EXPECT_TRUE(config_.ChannelPreviews[0].Enabled);
  EXPECT_EQ(form.EnablePreview.Value(), 1);
  config_.ConfigDatabase->exec(
      "CREATE TABLE \"Monitor Preview\" AS SELECT * FROM \"Monitor Banks\" WHERE 0");  // still unusable
  ui_.expectMessageBox("All your changes will be lost.  Are you sure?", Answer::Yes);
  ui_.expectMessageBox("", Answer::Ok);  // the read-back fails too, and says so
  form.CancelButton.click();
  EXPECT_FALSE(form.Loaded());
}

}  // namespace
}  // namespace monitor_follow
