#pragma once
// A board in virtual time with serial-processor cards: emulated cards (or bare ones that
// nothing answers), configuration images of the test's own, and a way to run the
// control processor's side in a task while the test moves time.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"
#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/drivers/serial/dpmInterface.h"
#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/drivers/serial/serialCardSettings.h"
#include "RouterControl/drivers/serial/serialMsg.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc::test {

using Bytes = std::vector<std::uint8_t>;

// A card image: the attribute record, then `size` bytes of a pattern.
inline Bytes MakeImage(const char* type, const char* name, std::size_t size, std::uint8_t seed = 1) {
  Bytes image(sizeof(AttributeRecord));
  for (std::size_t i = 0; i < size; ++i) image.push_back(static_cast<std::uint8_t>(seed + i * 7));
  AttributeRecord r;
  r.size = static_cast<std::uint32_t>(size);
  r.crc = GetBufCrc32(image.data() + sizeof r, r.size);
  std::snprintf(r.type, sizeof r.type, "%s", type);
  std::snprintf(r.name, sizeof r.name, "%s", name);
  std::snprintf(r.text, sizeof r.text, "v1");
  std::memcpy(image.data(), &r, sizeof r);
  return image;
}

class TestSettings : public SerialCardSettings {
 public:
  Bytes loader = MakeImage("LOADER", "LOADER", 4000), app = MakeImage("APP", "SERAPP", 5000);
  std::map<int, Bytes> protocols;  // by system port
  std::map<int, std::uint32_t> bauds;

  CardSource Loader() const override { return {loader.data(), loader.size(), "LOADER"}; }
  CardSource Application() const override { return {app.data(), app.size(), "SERAPP"}; }
  Port PortSettings(int systemPort) const override {
    Port port;
    auto it = protocols.find(systemPort);
    if (it == protocols.end()) return port;
    port.protocol = {it->second.data(), it->second.size(), "PROTO"};
    port.baud = bauds.count(systemPort) ? bauds.at(systemPort) : 38400;
    port.first = 1;
    port.second = 0;
    return port;
  }
  Subject* Changes() const override { return nullptr; }
};

class SerialCardTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    serialCardSettingsSet(&settings_);
  }
  void TearDown() override {
    bsp::serialCardsStop();
    InfoChannelTask::Forget();
    DpmInterface::Reset();
    serialMsgReset();
    serialCardSettingsSet(nullptr);
    BoardTest::TearDown();
  }

  // Emulated cards in `slots`, installed; with `info` the information channel task too.
  void StartCards(std::vector<int> slots, bool info = true) {
    std::vector<bsp::EmulatedCard> cards;
    for (int slot : slots) {
      bsp::EmulatedCard card;
      card.slot = slot;
      card.ports[0].role = bsp::EmulatedPort::Role::Router;
      cards.push_back(card);
    }
    StartEmulated(cards, info);
  }
  void StartEmulated(const std::vector<bsp::EmulatedCard>& cards, bool info = true) {
    bsp::serialCardsStart(cards);
    if (info) InfoChannelTask::Instance();
    DpmInterface installing(SERIAL_CHANNEL);
    SerialInterruptTargets targets;
    targets.infoTask = &InfoChannelTask::SignalTask;
    serialInterruptTargetsSet(targets);
    rtos::VirtualClock::settle();
  }

  // Bare cards that nothing answers, installed with their windows registered.
  void BareCards(std::vector<int> slots) {
    for (int slot : slots) bsp::SerialCardHardware::Instance().Insert(slot);
    DpmInterface installing(SERIAL_CHANNEL);
  }

  // Runs `body` in a task, moving time a tick at a time until it ends; its result.
  int InTask(std::function<int()> body, int maxTicks = 20000) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<std::atomic<int>>(0);
    rtos::taskSpawn("tTest", 100, 0, 65536, [=] {
      *result = body();
      *done = true;
    });
    rtos::VirtualClock::settle();
    for (int i = 0; i < maxTicks && !*done; ++i) rtos::VirtualClock::advance(1);
    EXPECT_TRUE(*done) << "the task did not end in time";
    return *result;
  }

  static std::uint8_t* CardWindow(int slot) { return bsp::SerialCardHardware::Instance().CardWindow(slot); }
  static bsp::SerialCardEmulator& Cards() { return bsp::SerialCardEmulator::Instance(); }
  static std::string Shell(const std::string& line) {
    CapturedOutput out;
    rtos::Shell::instance().execute(line, out.File());
    return out.Text();
  }
  int Events(int number) const {
    int n = 0;
    for (const auto& e : sink_.Posted()) n += e.Word().Number() == number;
    return n;
  }

  TestSettings settings_;
  CapturingEventSink sink_;
};

}  // namespace rc::test
