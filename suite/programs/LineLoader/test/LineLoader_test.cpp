// LineLoader's window and start over the controls of LineLoadFixture.h, and the party-line
// download server's check of the chosen file.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/failure/Failure.h"
#include "suite/programs/LineLoader/LineLoadForm.h"
#include "suite/programs/LineLoader/test/LineLoadFixture.h"
#include "suite/servers/LineLoadServer/LineLoadComponent.h"

namespace suite::lineloader {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::FileDialog;

class LineLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    facility.boards = {{"PL1", "P"}, {"LX1", "Q", 5}, {"LX2", "Q", 4}, {"RC1", "W", 5}, {"PL2", "P", 0, 0x1011}};
    fs::create_directories(root.path() / "Active");
    file = (root.path() / "Active" / "PARTY.PL").string();
    std::ofstream(file) << "party lines";
  }
  LineLoadForm& Open() {
    form = std::make_unique<LineLoadForm>(controls, [] {}, [this] { ++aboutClosed; });
    form->Load();
    return *form;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (int i = 0; i < form->listPLBoards.ListCount(); ++i) names.push_back(form->listPLBoards.List(i));
    return names;
  }

  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  testing::Facility facility;
  testing::FakeControls controls{facility};
  std::unique_ptr<LineLoadForm> form;
  std::string file;
  int aboutClosed = 0;
};

TEST_F(LineLoaderTest, OnlyPartyLineBoardsAreListed) {
  auto& f = Open();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"PL1", "LX1", "PL2"}));
  EXPECT_EQ(f.PLBoardIndex(), (std::vector<std::int16_t>{0, 1, 4}));
  EXPECT_TRUE(f.listPLBoards.Enabled());
  EXPECT_FALSE(f.btnDoDownload.Enabled());
  EXPECT_EQ(facility.notifies, 1);
  f.Unload();
  facility.boards = {{"RC1", "W"}, {"LX2", "Q", 4}};
  auto& g = Open();
  EXPECT_EQ(Listed(), std::vector<std::string>{kNoBoards});
  EXPECT_FALSE(g.listPLBoards.Enabled());
}

TEST_F(LineLoaderTest, StateTextsAndFileNames) {
  EXPECT_EQ(BoardStateToString(0x0111), "Unknown");
  EXPECT_EQ(BoardStateToString(0x1011), "Active-Only");
  EXPECT_TRUE(FileExists("  " + file + " "));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(file + "/"));
  EXPECT_FALSE(FileExists((root.path() / "Active").string()));  // a folder is no file
  EXPECT_FALSE(FileExists((root.path() / "Active" / "NONE.PL").string()));
  EXPECT_FALSE(FileExists((root.path() / "Active" / "*").string()));  // found, but ends in "*"
  EXPECT_TRUE(FileExists((root.path() / "Active" / "PART?.PL").string()));
}

TEST_F(LineLoaderTest, DownloadIsEnabledByABoardAndAnExistingFile) {
  auto& f = Open();
  f.DownloadFile.SetText(file);  // a file without a board
  EXPECT_FALSE(f.btnDoDownload.Enabled());
  f.listPLBoards.clickItem(2);
  EXPECT_EQ(f.SelectedBoard(), 4);
  EXPECT_EQ(f.textBoardInfo.Text(), "Board        : PL2\r\nBoard Type   : PL Board\r\nBoard State  : Active-Only");
  EXPECT_TRUE(f.btnDoDownload.Enabled());
  for (const std::string& bad : {file + "/", (root.path() / "Active" / "NONE.PL").string()}) {
    f.DownloadFile.SetText(bad);
    EXPECT_FALSE(f.btnDoDownload.Enabled()) << bad;
    f.DownloadFile.loseFocus();
    EXPECT_EQ(f.DownloadFile.Text(), "") << bad;
  }
  f.listPLBoards.clickItem(1);
  EXPECT_EQ(f.textBoardInfo.Text().substr(0, 45), "Board        : LX1\r\nBoard Type   : LX Board\r\n");
}

TEST_F(LineLoaderTest, ADownloadCommandsTheControlAndLeavesNoSelection) {
  auto& f = Open();
  f.listPLBoards.clickItem(0);
  f.DownloadFile.SetText(file);
  f.btnDoDownload.on.Click();
  ASSERT_EQ(facility.downloads.size(), 1u);
  EXPECT_EQ(facility.downloads[0].length, static_cast<std::int16_t>(file.size()));
  EXPECT_EQ(facility.downloads[0].name, file);
  EXPECT_EQ(facility.downloads[0].board, 0x1401010A);
  EXPECT_EQ(f.SelectedBoard(), -1);
  EXPECT_EQ(f.listPLBoards.ListIndex(), -1);
  EXPECT_FALSE(f.btnDoDownload.Enabled());
  EXPECT_EQ(f.textBoardInfo.Text(), "Party Line Download Commanded.\r\nBoard:  PL1\r\nFile :\r\n" + file);

  // A file the server refuses is shown, and the window goes on.
  facility.refuse = "The file is not in the active folder";
  f.listPLBoards.clickItem(0);
  ui.expectMessageBox("The file is not in the active folder", Answer::Ok);
  f.btnDoDownload.on.Click();
  EXPECT_TRUE(f.Loaded());
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(LineLoaderTest, BrowseStartsInTheActiveFolderOfTheRegistryElseDotActive) {
  auto& f = Open();
  std::string initDir;
  ui.expectFileDialog(FileDialog::Kind::Open, "Select The File To Download", file);
  f.BrowseClick();
  EXPECT_EQ(f.StartFolder(), "./Active");
  EXPECT_EQ(f.DownloadFile.Text(), file);
  facility.root = root.path().string();
  EXPECT_EQ(f.StartFolder(), root.path().string() + "/Active");
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(LineLoaderTest, TheStartNeedsAnActiveSet) {
  facility.activeSet = false;
  ui.expectMessageBox(
      "There is no active set.  You must have an active set before you can run Party-line Download.", Answer::Ok);
  EXPECT_FALSE(Module1::Main(controls));
  facility.linkFails = true;
  ui.expectMessageBox("Could not get information about the active set.", Answer::Ok);
  EXPECT_FALSE(Module1::Main(controls));
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(LineLoaderTest, ASetChangeClosesEveryWindowAfterTheEventAndEveryWayOutEndsTheRegistration) {
  auto& f = Open();
  facility.link->on.ConfigChangeStarted();
  EXPECT_TRUE(f.Loaded());
  ui.loop().processEvents();
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(aboutClosed, 1);
  EXPECT_EQ(facility.stops, 1);
  // The Close button and File > Exit end it too.
  Open().btnClose.on.Click();
  EXPECT_EQ(facility.stops, 2);
  Open().MenuFileExit.click();
  EXPECT_EQ(facility.stops, 3);
}

// ---- The server's check ----------------------------------------------------------------

TEST(LineLoadServerTest, OnlyPlainFilesDirectlyInTheActiveFolderAreOffered) {
  platform::registry::testing::TempRoot root;
  const fs::path active = root.path() / "Active";
  fs::create_directories(active / "sub");
  std::ofstream(active / "PARTY.PL") << "x";
  std::ofstream(root.path() / "secret") << "x";
  std::ofstream(active / "sub" / "INNER.PL") << "x";
  fs::create_symlink(root.path() / "secret", active / "LINK.PL");
  EXPECT_EQ(lineload::DownloadName(active / "PARTY.PL", active), "PARTY.PL");
  EXPECT_EQ(lineload::DownloadName(active / "sub" / ".." / "PARTY.PL", active), "PARTY.PL");
  const fs::path refused[] = {active / "NONE.PL", active / "sub", active / "LINK.PL", root.path() / "secret",
                              active / ".." / "secret", active / "sub" / "INNER.PL"};
  for (const auto& path : refused)
    EXPECT_THROW(lineload::DownloadName(path, active), common::FailureText) << path;
  const std::string longName(101, 'N');
  std::ofstream(active / longName) << "x";
  EXPECT_THROW(lineload::DownloadName(active / longName, active), common::FailureText);
  EXPECT_EQ(lineload::BoardAddress(0x1401010A), 0x0A010114u);
}

}  // namespace
}  // namespace suite::lineloader
