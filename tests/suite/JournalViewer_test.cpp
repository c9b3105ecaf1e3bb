// The event-log viewer against the real control-center and configuration servers: the
// live name lists of the active set and the set-change handshake that ends the program.
#include "suite/programs/JournalViewer/Viewer.h"

#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "tests/suite/ControlFixture.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {
namespace {

using journalviewer::NameCacheSet;
using journalviewer::Viewer;

class ViewerWithServers : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    if (IsSkipped())
      return;
    std::filesystem::create_directories(root_ / "BIN");
  }
  void TearDown() override {
    viewer_.reset();
    EXPECT_EQ(scripted_.verify(), "");
    ControlFixture::TearDown();
  }
  void start() {
    Viewer::Options o;
    o.links = journalviewer::ControlLinks();
    o.programName = "JournalViewerWithServers";
    viewer_ = std::make_unique<Viewer>(std::move(o));
    viewer_->main().Show();
  }
  // Runs both loops (the controls' events, the viewer's posted work) until `done`.
  bool until(const std::function<bool()>& done) {
    return runUntil([&] {
      scripted_.loop().processEvents();
      return done();
    });
  }
  // The sample facility compiled and selected as the active set by another program (its
  // control, which stays placed).
  commanddeckctl::CommandDeckCtl& selectSample() {
    compile("SAMPLE");
    auto& requester = host().place<commanddeckctl::CommandDeckCtl>("Requester");
    requester.SetClientTimeout(600);
    requester.on.SelectSetComplete.connect([this](bool ok, const std::string&) { selected_ += ok ? 1 : 100; });
    requester.SelectSet("SAMPLE");
    EXPECT_TRUE(until([&] { return selected_ > 0; }));
    EXPECT_EQ(selected_, 1);
    return requester;
  }
  int selected_ = 0;
  platform::ui::ScriptedUi scripted_;
  platform::ui::ServicesScope scriptedScope_{scripted_};
  std::unique_ptr<Viewer> viewer_;
};

TEST_F(ViewerWithServers, NoActiveSetIsToldOnceAndTheLiveKindsStayDisabled) {
  scripted_.expectMessageBox("Set has not been selected with the Command Deck!", platform::ui::Answer::Ok);
  start();
  EXPECT_FALSE(viewer_->ActiveSetAvailable);
  EXPECT_FALSE(viewer_->main().menus.MenuViewRouter.Enabled());
  EXPECT_EQ(scripted_.shownBoxes().size(), 1u);
}

TEST_F(ViewerWithServers, LiveNamesComeFromTheActiveSetAndASetChangeEndsTheProgram) {
  auto& requester = selectSample();
  bool ready = false;
  requester.on.AllClientsReady.connect([&] { ready = true; });
  start();
  ASSERT_TRUE(viewer_->ActiveSetAvailable);
  viewer_->main().menus.MenuViewRouter.click();
  viewer_->main().menus.MenuViewMachineStatus.click();
  ASSERT_TRUE(viewer_->slot(2).InUse);
  ASSERT_NE(viewer_->commandDeck, nullptr);
  const auto& names = viewer_->DynamicNames;
  // The table gives names blank-padded to 8: a board that is not redundant gets two blanks
  // more, a redundant one loses its blanks for "-R" and is cut to 10.
  EXPECT_EQ(names[NameCacheSet::Boards].names, (std::vector<std::string>{"STUDIO    ", "STUDIO-R  ", ""}));
  EXPECT_EQ(names[NameCacheSet::Levels].names, (std::vector<std::string>{"VIDEO", "AUDIO", "VIDEO", ""}));
  EXPECT_EQ(names[NameCacheSet::Inputs].count, 6);
  EXPECT_EQ(names[NameCacheSet::Panels].names, (std::vector<std::string>{"DESK1", ""}));
  EXPECT_EQ(names[NameCacheSet::Machines].names, (std::vector<std::string>{"VTR1    ", ""}));
  // Another program selects the set: the viewer acknowledges and ends.
  ready = false;
  requester.SelectSet("SAMPLE");
  ASSERT_TRUE(until([&] { return !viewer_->main().Loaded(); }));
  EXPECT_TRUE(until([&] { return ready; }));
  EXPECT_EQ(viewer_->commandDeck, nullptr);
  EXPECT_EQ(viewer_->FeedUsers, (std::array<int, 4>{0, 0, 0, 0}));
}

// The live displays on the control network: the router status server hears a board's
// report and the viewer's router control raises it as a row.
class JournalViewerLive : public ViewerWithServers {
 protected:
  void SetUp() override {
    network_ = true;
    ViewerWithServers::SetUp();
  }
};

TEST_F(JournalViewerLive, ATakeReachesTheRouterAndAllEventsDisplays) {
  selectSample();
  ASSERT_FALSE(HasFatalFailure());
  start();
  ASSERT_TRUE(viewer_->ActiveSetAvailable);
  viewer_->main().menus.MenuViewRouter.click();
  viewer_->main().menus.MenuViewAllEventsDisplay.click();
  ASSERT_TRUE(viewer_->slot(2).InUse);
  EXPECT_EQ(viewer_->FeedUsers, (std::array<int, 4>{1, 1, 1, 2}));
  EXPECT_EQ(scripted_.shownBoxes().size(), 0u) << scripted_.verify();
  auto& router = viewer_->slot(1).Window->Grid1;
  auto& all = viewer_->slot(2).Window->Grid1;
  // Input CAM3 (2) to output 3 on VIDEO by panel 0, flags 1.
  send(StatusReport({0, 1, 0, 3, 2, 0}), 0x8050);
  ASSERT_TRUE(until([&] { return router.Rows() == 14 && all.Rows() == 14; }));
  EXPECT_EQ(router.TextMatrix(13, 3), "VIDEO");
  EXPECT_EQ(all.TextMatrix(13, 2), "Router");
  EXPECT_NE(all.TextMatrix(13, 3).find("Level: VIDEO"), std::string::npos) << all.TextMatrix(13, 3);
  // The last router display unloads the router's notify window.
  viewer_->slot(2).Window->Unload();
  ASSERT_NE(viewer_->notifyForm(journalviewer::Feed::Router), nullptr);
  viewer_->slot(1).Window->Unload();
  EXPECT_EQ(viewer_->notifyForm(journalviewer::Feed::Router), nullptr);
  EXPECT_EQ(viewer_->FeedUsers, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(scripted_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
