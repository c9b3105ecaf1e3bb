#include <gtest/gtest.h>

#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/drivers/serial/controlChannelInt.h"
#include "RouterControl/drivers/serial/controlChannelLib.h"
#include "RouterControl/drivers/serial/serialChannelTask.h"
#include "RouterControl/drivers/serial/serialShell.h"
#include "RouterControl/drivers/serial/showMetrics.h"
#include "RouterControl/drivers/serial/test/serialCardFixture.h"

namespace rc::test {
namespace {

constexpr std::uint32_t kCard0 = 0xA4000, kCard1 = 0xA8000;

using ControlChannelTest = SerialCardTest;

TEST_F(ControlChannelTest, LoaderSizeLimit) {
  StartCards({0});
  struct Case {
    std::size_t size;
    const char* type;
    int result, error;
  };
  const Case cases[] = {{12288, "LOADER", 1, 0}, {12289, "LOADER", 0, SERIAL_CARD_ERROR_BOOT_FILE_SIZE},
                        {100, "APP", 0, SERIAL_CARD_ERROR_FILE_TYPE}};
  for (const Case& c : cases) {
    const Bytes image = MakeImage(c.type, "LOADER", c.size);
    int error = 0;
    EXPECT_EQ(InTask([&] {
                const int r = controlBootImage(kCard0, image.data(), image.size());
                error = controlErrNo();
                return r;
              }),
              c.result)
        << c.size << " bytes";
    if (c.result == 0) {
      EXPECT_EQ(error, c.error);
    }
  }
  Bytes corrupt = MakeImage("LOADER", "LOADER", 100);
  corrupt.back() ^= 1;
  EXPECT_EQ(InTask([&] { return controlBootImage(kCard0, corrupt.data(), corrupt.size()); }), 0);
  EXPECT_EQ(InTask([&] { return controlBootImage(kCard0, corrupt.data(), 150); }), 0) << "data beyond the bytes";
}

TEST_F(ControlChannelTest, BootsDownloadsAndStartsOnce) {
  StartCards({0});
  settings_.protocols[0] = MakeImage("PROTOCOL", "ESSW", 3000);
  ControlChannelInt* channel = nullptr;
  InTask([&] {
    channel = new ControlChannelInt;
    return 0;
  });
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->LoaderStarted());
  EXPECT_TRUE(channel->ProtocolsStarted()) << "ports 1-7 have no protocol and count as started";
  EXPECT_TRUE(Cards().ApplicationRunning(0));
  EXPECT_TRUE(Cards().PortOpen(0, 0));
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), 2) << "not on the card: start, download, start";
  EXPECT_EQ(Cards().Commands(0, CMD_SET_FILE_ATTRIBUTES), 2) << "the application and the protocol";
  EXPECT_EQ(Cards().Commands(0, CMD_LOAD_FILE_BLOCK), 3 + 2) << "5000 and 3000 bytes in 2035-byte blocks";
  EXPECT_EQ(Cards().Commands(0, CMD_SYNCHRONIZE_TIME), 1);
  EXPECT_EQ(Events(76) + Events(77) + Events(78), 0);

  EXPECT_EQ(InTask([&] { return channel->Restart(0); }), 0);
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), 3) << "already on the card: one command 1";
  EXPECT_EQ(Cards().Commands(0, CMD_SET_FILE_ATTRIBUTES), 2);
  EXPECT_EQ(Cards().Commands(0, CMD_OPEN_SERIAL_PORT), 3);
  InTask([&] {
    delete channel;
    return 0;
  });
}

class BootedTest : public SerialCardTest {
 protected:
  void TearDown() override {
    if (channel_ != nullptr) {
      InTask([this] {
        delete channel_;
        return 0;
      });
    }
    SerialCardTest::TearDown();
  }
  void Boot(std::vector<int> slots) {
    StartCards(slots);
    serialCommandsAdd();
    InTask([this] {
      channel_ = new ControlChannelInt;
      return 0;
    });
  }
  ControlChannelInt* channel_ = nullptr;
};

TEST_F(BootedTest, BusyFileSystemDownloadsAndOpensAgain) {
  Boot({0});
  settings_.protocols[3] = MakeImage("PROTOCOL", "ESSW", 10);
  Cards().SetMissingFileStatus(0, CONTROL_STATUS_FILE_SYSTEM_BUSY);
  const int opens = Cards().Commands(0, CMD_OPEN_SERIAL_PORT);
  EXPECT_EQ(InTask([&] { return channel_->StartProtocol(0, 3); }), 0);
  EXPECT_EQ(Cards().Commands(0, CMD_OPEN_SERIAL_PORT), opens + 2);
  EXPECT_TRUE(Cards().HasFile(0, "ESSW"));
  EXPECT_TRUE(Cards().PortOpen(0, 3));
}

TEST_F(BootedTest, ACardThatStartsNoPortFailsTheStart) {
  settings_.protocols[0] = MakeImage("PROTOCOL", "ESSW", 10);
  Bytes bad = MakeImage("PROTOCOL", "BAD", 10);
  bad.back() ^= 0xFF;  // its CRC no longer holds
  for (int port = 8; port < 16; ++port) settings_.protocols[port] = bad;
  Boot({0, 1});
  EXPECT_FALSE(channel_->ProtocolsStarted());
  EXPECT_EQ(Events(78), 1) << "one or more protocols did not start";
  EXPECT_TRUE(Cards().PortOpen(0, 0)) << "card 0 started its port";
  const std::string shown = Shell("controlChannelShow");
  EXPECT_NE(shown.find("Card 1:  Attribute"), std::string::npos) << shown;
  EXPECT_NE(shown.find("     0:          1        0        0        0\n"), std::string::npos) << shown;
}

TEST_F(BootedTest, PortsOfTheSecondCardTakeTheirOwnSettings) {
  settings_.protocols[0] = MakeImage("PROTOCOL", "ESSW", 10);
  settings_.protocols[8] = MakeImage("PROTOCOL", "ESSW", 10);
  settings_.bauds[0] = 9600;
  settings_.bauds[8] = 19200;
  Boot({0, 2});
  ASSERT_TRUE(channel_->ProtocolsStarted());
  std::uint8_t block[kMetricsBytes];
  std::uint16_t status = 0;
  ASSERT_EQ(InTask([&] { return controlGetSerialMetrics(bsp::serialDpramAddrsGet(1), &status, block); }), 1)
      << "the card in slot 2 is the second card";
  std::uint32_t baud;
  std::memcpy(&baud, block + 32 + 1, 4);
  EXPECT_EQ(baud, 19200u) << "card 1 port 0 is system port 8";
  EXPECT_EQ(block[32], 2) << "active";
}

TEST_F(BootedTest, ConfigurationChanges) {
  settings_.protocols[0] = MakeImage("PROTOCOL", "ESSW", 10);
  settings_.protocols[9] = MakeImage("PROTOCOL", "ESSW", 10);
  Boot({0, 1});
  ASSERT_TRUE(channel_->ProtocolsStarted());
  const int starts0 = Cards().Commands(0, CMD_START_APPLICATION), starts1 = Cards().Commands(1, CMD_START_APPLICATION);
  InTask([&] {
    channel_->SerialProtocolChange();
    return 0;
  });
  EXPECT_EQ(Cards().Commands(0, CMD_CLOSE_SERIAL_PORT) + Cards().Commands(1, CMD_CLOSE_SERIAL_PORT), 16)
      << "the same CRCs: every port closed and opened again";
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), starts0);
  EXPECT_TRUE(Cards().PortOpen(0, 0));
  EXPECT_TRUE(Cards().PortOpen(1, 1));

  settings_.app = MakeImage("APP", "SERAPP", 5000, 9);
  InTask([&] {
    channel_->SerialProtocolChange();
    return 0;
  });
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), starts0 + 2) << "a new application: every card restarts";
  EXPECT_EQ(Cards().Commands(1, CMD_START_APPLICATION), starts1 + 2);

  const int before0 = Cards().Commands(0, CMD_START_APPLICATION), before1 = Cards().Commands(1, CMD_START_APPLICATION);
  EXPECT_EQ(InTask([&] { return channel_->Restart(5); }), 0);
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), before0 + 1) << "card 5 means every card";
  EXPECT_EQ(Cards().Commands(1, CMD_START_APPLICATION), before1 + 1);
}

// A card whose watchdog expired: control of the frame goes to the other board (event 79), and
// that card alone is restarted while the others carry on.
TEST_F(BootedTest, AWatchdogExpiryGivesUpControlAndRestartsThatCardAlone) {
  Boot({0, 1});
  ASSERT_TRUE(Cards().ApplicationRunning(1));
  ASSERT_TRUE(bsp::kx7000IsActiveBoard());
  const int starts0 = Cards().Commands(0, CMD_START_APPLICATION);
  Cards().Expire(1);
  EXPECT_FALSE(Cards().ApplicationRunning(1));
  InTask([&] {
    channel_->ProcessWatchdog(kCard1);
    return 0;
  });
  EXPECT_EQ(Events(79), 1);
  EXPECT_FALSE(bsp::kx7000IsActiveBoard()) << "control given up";
  EXPECT_TRUE(Cards().ApplicationRunning(1));
  EXPECT_TRUE(Cards().ApplicationRunning(0));
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), starts0) << "card 0 carries on";
}

// The control channel arms the board watchdog once the cards are started, and disarms it when
// it goes; the work loops' kicks then restart it.
TEST_F(BootedTest, TheControlChannelArmsTheBoardWatchdogWhileItLives) {
  EXPECT_FALSE(bsp::detail::cm.wdEnabled);
  Boot({0});
  EXPECT_TRUE(bsp::detail::cm.wdEnabled);
  ASSERT_EQ(bsp::kx7000WatchDogSet(100), 0);
  EXPECT_EQ(bsp::kx7000WatchDogRestart(), 0) << "a kick restarts the armed watchdog";
  EXPECT_TRUE(bsp::detail::cm.wdRunning);
  InTask([this] {
    delete channel_;
    channel_ = nullptr;
    return 0;
  });
  EXPECT_FALSE(bsp::detail::cm.wdEnabled);
  EXPECT_FALSE(bsp::detail::cm.wdRunning);
}

TEST_F(BootedTest, ExchangesWithOneCardAreSerialised) {
  Boot({0});
  std::atomic<int> done{0}, succeeded{0};
  for (int i = 0; i < 2; ++i) {
    rtos::taskSpawn(nullptr, 100, 0, 65536, [&] {
      for (int n = 0; n < 5; ++n) {
        std::uint8_t time[5];
        std::uint16_t status = 1;
        succeeded += controlGetSerialTime(kCard0, time, &status) == 1 && status == 0;
      }
      ++done;
    });
  }
  for (int i = 0; i < 2000 && done < 2; ++i) rtos::VirtualClock::advance(1);
  ASSERT_EQ(done, 2);
  EXPECT_EQ(succeeded, 10) << "no caller takes another's response";
}

TEST_F(BootedTest, InformationMessagesFromTwoCardsAreEachAnswered) {
  Boot({0, 1});
  Cards().SendInfo(0, 1, "7");
  Cards().SendInfo(1, 3, "error text");
  for (int i = 0; i < 10; ++i) rtos::VirtualClock::advance(1);
  auto replies = [](int slot) {
    std::vector<std::string> texts;
    for (const auto& [type, text] : Cards().InfoReceived(slot)) {
      if (type == 0) texts.push_back(text);
    }
    return texts;
  };
  // Each card's last answer is to the message above ("Ready." got the ones before).
  ASSERT_FALSE(replies(0).empty());
  EXPECT_EQ(replies(0).back().substr(0, 3), "0: ");
  EXPECT_EQ(replies(0).back().substr(replies(0).back().size() - 3), ": 7");
  ASSERT_FALSE(replies(1).empty());
  EXPECT_EQ(replies(1).back().substr(0, 3), "1: ") << "card 1's message is answered on card 1";
  EXPECT_EQ(replies(1).back().substr(replies(1).back().size() - 4), ": 10") << "the characters printed";

  EXPECT_EQ(InTask([] { return msgTest(42, 1); }), 42);
  EXPECT_EQ(InTask([] { return serialLevelSet(3, 0) > 0 ? serialLevelGet(0) : -9; }), 3);
}

TEST_F(BootedTest, BadCardInputIsDroppedAndTheChannelGoesOn) {
  Boot({0});
  InfoChannelTask* info = InfoChannelTask::Existing();
  ASSERT_NE(info, nullptr);
  Bytes longText(600, 'a');
  std::memset(longText.data(), 0, 8);
  longText[4] = 2;
  Cards().WriteRaw(0, INFO_CHANNEL, longText, 600, 2);
  rtos::VirtualClock::advance(2);
  EXPECT_EQ(info->Dropped(), 1u) << "over 520 bytes";
  InfoChannelTask::SignalTask(0xB0000);
  rtos::VirtualClock::advance(2);
  EXPECT_EQ(info->Dropped(), 2u) << "a window of no card";
  Cards().WriteRaw(0, INFO_CHANNEL, Bytes(8), 3000, 2);
  rtos::VirtualClock::advance(2);
  EXPECT_EQ(dpmError(INFO_CHANNEL).badCount, 1u) << "a count larger than the area";
  EXPECT_EQ(InTask([] { return msgTest(5, 0); }), 5) << "the channel goes on";

  std::uint8_t time[5];
  std::uint16_t status = 0;

  const std::uint32_t dropped = controlBadResponses();
  DPM_r_timeout = 0;  // the response is already in the area
  controlChannelLibReset();
  std::uint8_t metrics[kMetricsBytes];
  EXPECT_EQ(InTask([&] {
              Cards().WriteRaw(0, CONTROL_CHANNEL, Bytes{0, 0, 0, 0, 1, 2}, 6, 0);
              return controlGetSerialMetrics(kCard0, &status, metrics);
            }),
            0)
      << "a metrics response without its block";
  EXPECT_EQ(controlBadResponses(), dropped + 1);
  DPM_r_timeout = 2000;
  rtos::VirtualClock::advance(2);  // the card's own late answer arrives: a stale response
  dpmRelease(kCard0, CONTROL_CHANNEL);
  Cards().WriteRaw(0, CONTROL_CHANNEL, Bytes(8), 9000, 4);
  EXPECT_EQ(InTask([&] { return controlGetSerialTime(kCard0, time, &status); }), 1)
      << "a refused control count does not stop the next exchange";
  const std::string shown = Shell("infoChannelShow");
  EXPECT_NE(shown.find("Dropped messages: 1 too long, 1 from no card."), std::string::npos) << shown;
}

TEST_F(BootedTest, MetricsShow) {
  settings_.protocols[0] = MakeImage("PROTOCOL", "ESSW", 10);
  Boot({0});
  const std::string shown = Shell("serialMetricsShow 0,0");
  EXPECT_NE(shown.find("Metrics for serial card 0"), std::string::npos) << shown;
  EXPECT_NE(shown.find("     1    0:       ESSW   38400    8      0    1          0          0\n"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("  No errors."), std::string::npos);
  EXPECT_NE(Shell("serialMetricsShow 0,9").find("No assigned serial ports."), std::string::npos);
  EXPECT_NE(Shell("serialMetricsShow 0,-1").find(" Unassigned\n"), std::string::npos);
  EXPECT_NE(Shell("serialMetricsShow 1,0").find("value = 1"), std::string::npos) << "first past the cards";
}

TEST_F(BootedTest, RouterPortsAnswerTakesAfterTheirFields) {
  std::string error;
  auto cards = bsp::serialCardsParse("0 router:confirmed:3 router:unconfirmed:1 router:protected:0 router:never\n", &error);
  ASSERT_TRUE(cards) << error;
  for (int port = 0; port < 4; ++port) settings_.protocols[port] = MakeImage("PROTOCOL", "ESSW", 10);
  StartEmulated(*cards);
  serialCommandsAdd();
  InTask([this] {
    channel_ = new ControlChannelInt;
    return 0;
  });
  ASSERT_TRUE(channel_->ProtocolsStarted());
  std::map<int, std::uint16_t> replies;  // by port: status word
  std::map<int, int> fieldsTaken;
  for (int port = 0; port < 4; ++port) {
    // A take: input 5, output 7 + port, level 1, mode 0.
    const Bytes take = {0x10, static_cast<std::uint8_t>(port), 0, 8, 12, 0, 0, 5, 0, static_cast<std::uint8_t>(7 + port),
                        0, 1, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(dpmWrite(kCard0, SERIAL_CHANNEL, take.data(), take.size(), 0), 0);
    rtos::VirtualClock::settle();
    for (int field = 0; field <= 6; ++field) {
      std::uint16_t count = 0;
      if (const std::uint8_t* reply = dpmReadMalloc(kCard0, SERIAL_CHANNEL, &count, 0)) {
        ASSERT_EQ(count, 14);
        EXPECT_EQ(reply[0], 0x40);
        EXPECT_EQ(reply[1], port);
        EXPECT_EQ(reply[9], 7 + port) << "the take's output";
        replies[port] = static_cast<std::uint16_t>(reply[12] << 8 | reply[13]);
        fieldsTaken[port] = field;
        dpmRelease(kCard0, SERIAL_CHANNEL);
        break;
      }
      Fields(1);
    }
  }
  EXPECT_EQ(replies, (std::map<int, std::uint16_t>{{0, 0}, {1, 0x80}, {2, 0x04}})) << "never answers no take";
  EXPECT_GE(fieldsTaken[0], 3);
  EXPECT_LE(fieldsTaken[2], 1);
}

class SerialTaskTest : public SerialCardTest {
 protected:
  void TearDown() override {
    // The cards stop first: a card's interrupt, run from the emulator's task, looks up the task.
    bsp::serialCardsStop();
    SerialChannelTask::Forget();
    SerialCardTest::TearDown();
    Rendezvous::Forget();
  }
};

TEST_F(SerialTaskTest, TheSerialTaskBootsTheCardsAndServesTheirInterrupts) {
  settings_.protocols[0] = MakeImage("PROTOCOL", "ESSW", 10);
  StartCards({0, 1}, false);
  auto* task = new SerialChannelTask;
  Rendezvous::Instance()->ConditionSignal(SYSTEM_ENGAGED);
  for (int i = 0; i < 2000 && (task->ControlChannel() == nullptr || !task->ControlChannel()->ProtocolsStarted()); ++i) {
    rtos::VirtualClock::advance(1);
  }
  ASSERT_NE(task->ControlChannel(), nullptr);
  EXPECT_TRUE(task->ControlChannel()->ProtocolsStarted());
  EXPECT_TRUE(Cards().PortOpen(0, 0));

  const int starts0 = Cards().Commands(0, CMD_START_APPLICATION);
  Cards().Expire(1);
  auto restarted = [&] {
    return Events(79) == 1 && Cards().ApplicationRunning(1) && task->ControlChannel()->ProtocolsStarted();
  };
  for (int i = 0; i < 600 && !restarted(); ++i) rtos::VirtualClock::advance(1);
  rtos::VirtualClock::advance(2);
  EXPECT_EQ(Events(79), 1) << "the watchdog interrupt reaches the control channel interface";
  EXPECT_TRUE(Cards().ApplicationRunning(1)) << "card 1 restarted";
  EXPECT_TRUE(Cards().ApplicationRunning(0));
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), starts0) << "card 0 carries on";
  EXPECT_GT(task->ControlChannel()->MessagesReceived(), 0u) << "control-channel interrupts are counted";
  EXPECT_TRUE(task->ControlChannel()->ProtocolsStarted());
}

TEST(ControlChannelNames, OnlyPlainNamesOnTheBootDisk) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {{"ESSW", true},  {"a.b", true},     {"", false},    {"../CONFIG", false},
                        {"a/b", false},  {".hidden", false}, {"a b", false}, {"a\\b", false}};
  for (const Case& c : cases) EXPECT_EQ(validName(c.name), c.valid) << c.name;
  EXPECT_FALSE(validName(nullptr));
}

}  // namespace
}  // namespace rc::test
