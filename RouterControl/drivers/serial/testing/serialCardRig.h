#pragma once
// A bare serial-processor card for the fuzz targets: a host on virtual time, one card
// installed with its window registered and nothing on the card side; the caller plays
// the card by writing the window. Events are dropped; waits move virtual time.

#include <cstdint>
#include <cstring>
#include <optional>

#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/core/log/events/eventSink.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/drivers/serial/dpmDriver.h"
#include "RouterControl/host/host.h"

namespace rc::testing {

class SerialCardRig {
 public:
  static constexpr std::uint32_t kWindow = 0xA4000;

  SerialCardRig() {
    rtos::HostOptions options;
    options.virtualTime = true;
    rtos::Host::start(options);
    setEventSink(&sink_);
    bsp::SerialCardHardware::Instance().PowerOn();
    bsp::serialLibReset();
    bsp::SerialCardHardware::Instance().Insert(0);
    bsp::serialAutoInstall();
    dpmDriverInit(kWindow);
    mover_.emplace();
  }

  std::uint8_t* Window() { return bsp::SerialCardHardware::Instance().CardWindow(0); }
  // The card writes `bytes` into the read area at `offset` with `count` in its count word.
  void CardWrites(std::uint32_t offset, const std::uint8_t* bytes, std::size_t size, std::uint16_t count) {
    const std::size_t room = offset == 0 ? 4094 : 2046;
    // An empty write may come with no bytes at all (null): there is nothing to copy.
    if (size > 0) {
      std::memcpy(Window() + offset + 2, bytes, size < room ? size : room);
    }
    std::memcpy(Window() + offset, &count, 2);
  }
  void EmptyAreas() {
    for (int channel = 0; channel < kDpmChannels; ++channel) dpmFlush(kWindow, channel);
  }

 private:
  class Drop : public EventSink {
   public:
    PostResult PostEvent(const LogEvent&) override { return PostResult::QUEUED; }
    PostResult PostDebug(const DebugEvent&, bool) override { return PostResult::QUEUED; }
  } sink_;
  std::optional<ShellTimeMover> mover_;  // waits advance virtual time
};

}  // namespace rc::testing
