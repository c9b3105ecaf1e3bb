// CommandDeck's five tabs drawn offscreen with two boards, into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/CommandDeck/CommandDeckForm.h"
#include "suite/programs/CommandDeck/test/DeckFixture.h"

namespace suite::commanddeck {
namespace {

using platform::ui::qt::testing::screenshot;
using testing::Key;

TEST(CommandDeckWindows, TheFiveTabsWithTwoBoards) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  testing::Facility facility;
  facility.images = {{"RC.SYS", 0x1234}};
  for (int i = 0; i < 2; ++i) {
    testing::FixtureBoard b;
    b.name = i == 0 ? "STUDIO-A" : "STUDIO-B";
    b.type = "W";
    b.ip = "10.10.1." + std::to_string(20 + i);
    b.ethernet = "00000A0A010" + std::to_string(i);
    b.configCrc = 0x0AAA;
    b.appName = "RC.SYS";
    b.crc = {static_cast<std::int16_t>(i == 0 ? 0x1234 : 0x1111), 0x0AAA};
    b.hello = {static_cast<std::int16_t>(i == 0 ? 0x1001 : 0x0101), 0, 60 * 3725};
    facility.boards.push_back(b);
  }
  facility.backup = true;
  facility.backupName = "SAMPLE";
  testing::FixtureDeck deck(facility);
  CommandDeckForm form(deck);
  form.Show();
  // The boards' reports: checks, a transfer under way and one done, BOOTP replies.
  form.TransferStarted(Key("10.10.1.20"), 1, "active/RC.SYS", 4096);
  form.TransferProgress(Key("10.10.1.20"), 1, 1536);
  form.TransferStarted(Key("10.10.1.21"), 2, "active/STUDIO.CFG", 2048);
  form.TransferStatus(Key("10.10.1.21"), 4, "");
  form.TransferStatus(Key("10.10.1.21"), 2, "");
  form.UpdateHalloInfo(1, 0x0101, 60 * 3725);
  form.UpdateBoardInfo(1, -1, -1, 0, 1);
  facility.center->on.Info("Bootp reply sent to 10.10.1.20 00000A0A0100");
  facility.center->on.Info("Bootp reply sent to 10.10.1.21 00000A0A0101");
  facility.center->on.NonFatal("dnsmasq: no address range available for DHCP request");
  form.ToggleBoardSelection(form.BoardInfoGrid, 2, 1);

  const std::pair<int, const char*> tabs[] = {{kCardWatch, "CommandDeck-CardWatch"},
                                              {kTftpStatus, "CommandDeck-TFTPStatus"},
                                              {kBoardInfo, "CommandDeck-BoardInfo"},
                                              {kConfiguration, "CommandDeck-Configuration"},
                                              {kBootp, "CommandDeck-Bootp"}};
  for (const auto& [tab, name] : tabs) {
    form.TabStrip1.clickTab(tab);
    QApplication::processEvents();
    screenshot(services.windowOf(form), form, name);
    for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services.windowOf(form)))
      ADD_FAILURE() << name << ": " << fault;
  }
  // Board Info/Control made smaller and larger by the user: its buttons stay whole beside the grid.
  form.TabStrip1.clickTab(kBoardInfo);
  for (const auto& [width, height] : {std::pair{5000, 3000}, std::pair{9000, 7000}}) {
    form.SetClientSize(width, height);
    QApplication::processEvents();
    const std::string name = "CommandDeck-BoardInfo-" + std::to_string(width) + "x" + std::to_string(height);
    screenshot(services.windowOf(form), form, name);
    for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services.windowOf(form)))
      ADD_FAILURE() << name << ": " << fault;
  }
  EXPECT_EQ(form.CardWatchGrid.TextMatrix(1, 1), "LOADING...");
  EXPECT_EQ(form.CardWatchGrid.TextMatrix(2, 1), "Standby-Auto");
  form.Unload();
}

}  // namespace
}  // namespace suite::commanddeck
