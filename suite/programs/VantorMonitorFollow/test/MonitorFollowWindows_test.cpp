// The monitor-follow windows drawn offscreen into build/screenshots: the main window with
// a channel chosen and a monitor pressed, the progress window, and the editors' windows
// (the pickers, the preview settings and the bank editor).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <stdlib.h>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"
#include "suite/programs/VantorMonitorFollow/MonitorBankEditor.h"
#include "suite/programs/VantorMonitorFollow/Pickers.h"
#include "suite/programs/VantorMonitorFollow/PreviewDialogs.h"
#include "suite/programs/VantorMonitorFollow/VMFForm.h"
#include "suite/programs/VantorMonitorFollow/WaitForm.h"
#include "suite/programs/VantorMonitorFollow/test/CacheTables.h"
#include "suite/programs/VantorMonitorFollow/test/EngineFixture.h"

namespace monitor_follow {
namespace {

using platform::ui::qt::testing::screenshot;

// The test set, an active set without a change under way, and switcher values.
class ShownControls final : public ControlFactory {
 public:
  struct Deck final : SetChangeControl {
    bool ActiveSetExists() override { return true; }
    bool IsSetChanging() override { return false; }
    std::int32_t StartNotify(const std::string&) override { return 1; }
    void StopNotify(std::int32_t) override {}
    void ReadyForConfigChange(std::int32_t) override {}
  };
  struct Info final : InfoControl {
    std::int32_t StartNotify() override { return 1; }
    void StopNotify(std::int32_t) override {}
    void GetSlots(std::int16_t, std::span<std::int16_t, 18> values) override {
      for (int i = 0; i < 18; ++i) values[i] = static_cast<std::int16_t>(i % 6);
    }
    void GetDelegations(std::span<std::int16_t, 15> states) override { std::fill(states.begin(), states.end(), 0); }
    void FirstPassDone() override {}
  };
  std::unique_ptr<ActiveSetTables> MakeTables() override {
    return std::make_unique<testing::CacheTables>(testing::EngineCache());
  }
  std::unique_ptr<SwitchSender> MakeRouter() override { return std::make_unique<testing::CaptureSender>(); }
  std::unique_ptr<InfoControl> MakeInfo() override { return std::make_unique<Info>(); }
  std::unique_ptr<SetChangeControl> MakeCommandDeck() override { return std::make_unique<Deck>(); }
};

TEST(MonitorFollowWindows, MainWindowWithAChannelChosenAndAMonitorPressed) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  ShownControls controls;
  ProgramState state(controls, [](int) { FAIL() << "the program ended"; });
  VMFForm form(state);
  form.Show();
  form.ChannelSelect.pickItem(0);
  state.Config.ChannelPreviews[0].PreviewOutput = 2;
  state.Config.ChannelPreviews[0].PreviewLevel = 0;
  state.Config.ChannelPreviews[0].UserDefinedSource[0] = {20, 0, "CLOCK", -1, true};
  form.UpdateMonitorPreviewSources(0);
  form.PreviewButton[3]->click();
  QApplication::processEvents();
  auto image = screenshot(services.windowOf(form), form, "VMFForm");
  // The pressed monitor is yellow, the others white; the source names green on black.
  auto at = [&](const platform::ui::Label& l) {
    return QColor(image.pixel(l.Left() / 15 + 20, l.Top() / 15 + platform::ui::Form::kMenuBar / 15 + 10));
  };
  EXPECT_EQ(at(*form.PreviewButton[3]), QColor(255, 255, 0));
  EXPECT_EQ(at(*form.PreviewButton[4]), QColor(255, 255, 255));
  EXPECT_EQ(form.PreviewSourceLabel[3]->Caption(), "SRC3");
  EXPECT_EQ(form.PreviewSourceLabel[16]->Caption(), "CLOCK");
  form.Unload();
}

// File > New Configuration with a name not yet there makes that database with its tables and
// one default preview row per channel of the set, and opens it under its name.
TEST(MonitorFollowWindows, NewConfigurationMakesTheDatabaseOfANewName) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "vmf-new.XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string file = folder + "/studio.mdb";
  {
    platform::ui::ScriptedUi ui;
    platform::ui::ServicesScope scope(ui);
    ShownControls controls;
    ProgramState state(controls, [](int) { FAIL() << "the program ended"; });
    VMFForm form(state);
    form.Show();
    ui.expectFileDialog(platform::ui::FileDialog::Kind::Open, "Create Monitor Follow Configuration", file);
    form.MenuFileNew.click();
    EXPECT_EQ(ui.verify(), "");
    EXPECT_TRUE(state.Config.ConfigurationOpen);
    EXPECT_NE(form.Caption().find("studio.mdb"), std::string::npos) << form.Caption();
    const std::int16_t channels = state.Cache.ChannelCount();
    ASSERT_GT(channels, 0);
    auto count = [&](const char* sql) { return *state.Config.ConfigDatabase->prepare(sql).singleInteger(); };
    EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Banks\""), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Preview\""), channels);
    EXPECT_EQ(count("SELECT count(*) FROM pragma_table_info('Monitor Banks')"), 59);
    form.Unload();
  }
  EXPECT_TRUE(fs::is_regular_file(file));
  fs::remove_all(folder);
}

TEST(MonitorFollowWindows, ProgressWindow) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  WaitForm form;
  form.Show();
  form.SetText("Loading switcher inputs...");
  form.SetRange(40);
  form.SetProgress(25);
  QApplication::processEvents();
  auto image = screenshot(services.windowOf(form), form, "WaitForm");
  EXPECT_EQ(form.pbProgress.Value(), 25);
  EXPECT_EQ(form.Caption(), "Please Wait...");
  form.Unload();
}

// The pickers over the test set: the input picker with "in1" typed into its filter, and the
// user-defined source dialog on a fixed source with a level chosen.
TEST(MonitorFollowQt, OutputPickerWithAFilterTyped) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  const ConfigCache cache = testing::EngineCache();
  SelectRouterOutput form(cache);
  form.Prepare(SelectRouterOutput::Mode::Inputs, 1, -1);
  form.Show();
  form.Text1.typeText("in1");
  QApplication::processEvents();
  screenshot(services.windowOf(form), form, "monitorfollow-SelectRouterOutput");
  ASSERT_EQ(form.List1.ListCount(), 11);  // IN1, IN10 to IN19
  EXPECT_EQ(form.List1.List(form.List1.ListIndex()), "IN1");
  form.Unload();
}

TEST(MonitorFollowQt, UserDefinedSourceDialog) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  ConfigCache cache = testing::EngineCache();
  cache.InputLevelMap = {std::vector<std::int16_t>(30, 1), std::vector<std::int16_t>(30, -1)};
  UserDefForm form(cache);
  form.Prepare(0, 2, 3, "CLOCK");
  form.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(form), form, "monitorfollow-UserDefForm");
  EXPECT_TRUE(form.KeyOption[2].Value());
  EXPECT_EQ(form.UDName.Text(), "CLOCK");
  form.Unload();
}

// The preview settings of the test set's first channel: its preview output and level, its
// default source and two user-defined sources, their Enabled boxes raised above the grid.
TEST(MonitorFollowQt, PreviewSettingsDialog) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  const ConfigCache cache = testing::EngineCache();
  MonitorFollowConfig config;
  config.ResetChannelPreviews(cache.ChannelCount());
  auto& preview = config.ChannelPreviews[0];
  preview.Enabled = true;
  preview.PreviewOutput = 2;
  preview.PreviewLevel = 0;
  preview.DefaultSource = 5;
  preview.UserDefinedSource[0] = {kKey1, -1, "Key", -1, true};
  preview.UserDefinedSource[1] = {12, -1, "Clock", -1, false};
  ConfigPreviewForm form(cache, config);
  form.Show();
  QApplication::processEvents();
  auto image = screenshot(services.windowOf(form), form, "monitorfollow-ConfigPreviewForm");
  EXPECT_EQ(form.PreviewOutputGrid.TextMatrix(1, 0), "MON2");
  EXPECT_EQ(form.UserDefinedGrid.TextMatrix(1, 2), "KEY 1");
  EXPECT_GT(form.UserDefEnabled[0]->zOrderChanges(), 0);
  form.Hide();
}

// The bank editor with a bank shown: linked to channel PGM1, two bus sources with their
// destinations, a user-defined source and a default source; the Enabled boxes are raised
// above the grids' cells.
TEST(MonitorFollowQt, BankEditorWithABankShown) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  const ConfigCache cache = testing::EngineCache();
  MonitorFollowConfig config;
  config.AddMonitorBank("Studio A monitors");
  auto& bank = config.MonitorBanks[0];
  bank.Enabled = true;
  bank.Channel = 0;
  bank.BusSourceOutput[0] = 3;
  bank.BusSourceOutputEnabled[0] = true;
  bank.BusSourceOutput[2] = 4;
  bank.DefaultSource = 7;
  bank.DefaultLevel = 0;
  bank.UserDefinedSource[0] = {kKey2, -1, "Logo", 5, true};
  CMBForm2 form(cache, config);
  form.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(form), form, "monitorfollow-CMBForm2");
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(1, 1), "MON3");
  EXPECT_EQ(form.BusSourceEnabled[0]->Value(), 1);
  EXPECT_GT(form.BusSourceEnabled[0]->zOrderChanges(), 0);
  EXPECT_EQ(form.UserDefinedGrid.TextMatrix(1, 1), "KEY 2");

  // The Enabled boxes are stacked above the bus-source grid, inside its Enabled cells.
  QWidget& window = services.windowOf(form);
  auto* grid = window.findChild<platform::ui::qt::GridView*>("BusSourceGrid");
  auto* box = window.findChild<QWidget*>("BusSourceEnabled(0)");
  ASSERT_TRUE(grid && box);
  const auto siblings = grid->parentWidget()->children();
  EXPECT_GT(siblings.indexOf(box), siblings.indexOf(grid));
  EXPECT_TRUE(grid->geometry().contains(box->geometry()));
  EXPECT_TRUE(box->isVisible());

  // A click through the renderer on a destination cell opens the output picker; its Cancel,
  // clicked through the renderer too, changes nothing.
  bool opened = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "SelectRouterOutput" && w->isVisible()) {
        opened = true;
        if (auto* cancel = w->findChild<QPushButton*>("CancelButton"))
          QTest::mouseClick(cancel, Qt::LeftButton);
      }
  });
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 1).center());
  EXPECT_TRUE(opened);
  EXPECT_EQ(form.BusSourceGrid.TextMatrix(2, 1), "");
  form.Hide();
}

}  // namespace
}  // namespace monitor_follow
