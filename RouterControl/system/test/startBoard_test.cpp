#include "RouterControl/system/startBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/frameProcessor.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

using Codes = std::vector<std::uint8_t>;

// A configuration whose steps fail as the test asks.
struct FailingConfiguration : BoardConfiguration {
  int bootp = 0, deck = 0, upload = 0;
  int BootpInit() override { return bootp; }
  int CommandDeckInitialize() override { return deck; }
  int CfgUploadInitialize() override { return upload; }
  int RegisterBoardInfo(const char*) override { return 0; }
  std::string BoardName() override { return "CP1 SPARE"; }
};

class StartBoard : public bsp::test::BoardFixture {
 protected:
  // Tests run beside other boards: the legacy link sends from, and ES over the LAN listens on,
  // ports the system picks, so a board elsewhere on the machine holding the usual ones changes
  // nothing here.
  void SetUp() override {
    BoardFixture::SetUp();
    savedSendPort_ = legacySendPort;
    legacySendPort = 0;
    savedEsLanPort_ = esLanPort;
    esLanPort = 0;
  }

  void TearDown() override {
    legacySendPort = savedSendPort_;
    esLanPort = savedEsLanPort_;
    setBoardConfigurationFactory({});
    BoardFixture::TearDown();
    startBoardForget();
  }

  // Runs startBoard in a task of its own, as the root task does.
  void Start() {
    starter_ = rtos::taskSpawn("tAppStart", 0, 0, 0, [this] {
      startBoard();
      started_ = true;
    });
    rtos::VirtualClock::settle();
  }

  void Fail(int bootp, int deck, int upload) {
    setBoardConfigurationFactory([=] {
      auto configuration = std::make_unique<FailingConfiguration>();
      configuration->bootp = bootp;
      configuration->deck = deck;
      configuration->upload = upload;
      return configuration;
    });
  }

  std::string BoardLog() {
    std::ifstream in(dir_ / "b1" / "board.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Presses and releases a button, giving the sync interrupt two fields to see each.
  void Press(int button) {
    hw().PressButton(button);
    Fields(2);
    hw().ReleaseButton(button);
    Fields(2);
  }

  int starter_ = 0;
  std::atomic<bool> started_{false};
  std::int32_t savedSendPort_ = 0;
  std::int32_t savedEsLanPort_ = 0;
};

TEST_F(StartBoard, ShowsTheStartUpStepsAndEngages) {
  Start();
  ASSERT_TRUE(started_);
  EXPECT_EQ(FrameProcessor::StepHistory(), (Codes{0x01, 0x0B, 0x0C, 0x10, 0x20, 0x28, 0x30, 0x40}));
  EXPECT_TRUE(Rendezvous::Instance()->HasOccurred(SYSTEM_ENGAGED));
  EXPECT_EQ(Rendezvous::Instance()->GetNextPendingTask(0, 0), 0) << "every task is released";
  EXPECT_TRUE(hw().DisplayBlank()) << "the display goes to the diagnostic queue";
  EXPECT_FALSE(hw().Alarm());
  EXPECT_EQ(BoardLog().find("Step "), std::string::npos) << "no step waits outside step mode";
  EXPECT_EQ(rtos::shellPrompt(), activeBoard() ? "KX7000_M(A)-> " : "KX7000_M(S)-> ");
}

TEST_F(StartBoard, FailedStepPostsItsCodeAndStopsStartUp) {
  struct Case {
    int bootp, deck, upload;
    std::uint8_t lastCode;
    bool engaged;
    const char* logged;
  };
  const Case cases[] = {
      {0, 1, 0, 0x0C, false, "Unable to initialize the command deck."},
      {1, 0, 0, 0x0B, false, "Unable to initialize the bootp information."},
      {0, 0, 1, 0x40, true, "Unable to initialize Configuration Upload."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    Fail(c.bootp, c.deck, c.upload);
    Start();
    EXPECT_EQ(FrameProcessor::StepHistory().back(), c.lastCode);
    EXPECT_EQ(started_.load(), c.engaged);
    EXPECT_EQ(rtos::taskIsSuspended(starter_), !c.engaged);
    EXPECT_EQ(Rendezvous::Instance()->HasOccurred(SYSTEM_ENGAGED), c.engaged);
    Fields(70);  // the logger drains once a second
    EXPECT_NE(BoardLog().find(c.logged), std::string::npos) << BoardLog();
    // The next case starts a fresh application on a fresh board.
    TearDown();
    SetUp();
    started_ = false;
  }
}

TEST_F(StartBoard, StepModeReleasesOneTaskPerPressAndDownSkipsOne) {
  hw().PressButton(0);
  Fields(2);  // the sync interrupt keeps the front-panel state
  Start();
  ASSERT_FALSE(started_);
  ASSERT_EQ(FrameProcessor::StepHistory(), Codes{0x01}) << "waits at the first step";
  hw().ReleaseButton(0);
  Fields(2);
  bool skipped = false;
  for (int presses = 0; !started_ && presses < 200; ++presses) {
    // 0x41 is the first offer of a task to release: skip that one.
    if (!skipped && FrameProcessor::StepHistory().back() == 0x41) {
      Press(2);
      skipped = true;
    } else {
      Press(1);
    }
  }
  ASSERT_TRUE(started_);
  ASSERT_TRUE(skipped);
  Rendezvous* rendezvous = Rendezvous::Instance();
  const int left = rendezvous->GetNextPendingTask(SYSTEM_ENGAGED, 0);
  EXPECT_NE(left, 0) << "the skipped task stays blocked";
  EXPECT_EQ(rendezvous->GetNextPendingTask(SYSTEM_ENGAGED, 1), 0) << "every other task is released";
  EXPECT_NE(BoardLog().find("NOT released"), std::string::npos);
  EXPECT_EQ(rendezvousSignal(left), 0);
  rtos::VirtualClock::settle();
  EXPECT_EQ(rendezvous->GetNextPendingTask(SYSTEM_ENGAGED, 0), 0);
}

TEST_F(StartBoard, StopShowsTheShutDownStepsOnce) {
  Start();
  ASSERT_TRUE(started_);
  std::atomic<int> stops{0};
  auto stop = [&] {
    rtos::taskSpawn("tStop", 1, 0, 0, [&] {
      stopBoard(0);
      ++stops;
    });
    rtos::VirtualClock::settle();
  };
  stop();
  ASSERT_EQ(stops, 1);
  const Codes shutDown{0xE0, 0xE4, 0xEC, 0xF0, 0xF4, 0xF8, 0xF8, 0xFF};
  EXPECT_EQ(FrameProcessor::StepHistory(), shutDown);
  EXPECT_TRUE(hw().Alarm());
  stop();
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(FrameProcessor::StepHistory(), shutDown) << "the second stop does nothing";
}

}  // namespace
}  // namespace rc
