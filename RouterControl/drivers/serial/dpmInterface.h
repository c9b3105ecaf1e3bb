#pragma once
// One task's reach into one channel of the serial-processor cards' dual-port memory, and
// the dispatch of the card interrupt to the channel tasks. The first interface built
// installs the cards, disables their watchdogs, registers their windows with the area
// driver and registers the service routine; with no card it tries again at the next.
//
// The service routine keeps the pending interrupt reasons per card, so a second card's
// interrupt never hides the first's.

#include <cstdint>

#include "RouterControl/drivers/serial/dpmDriver.h"

namespace rc {

// Retry limit of WriteMessage (1000), the control channel's write wait (0) and response
// wait (2000 ms).
extern std::uint32_t DpmAccessRetriesMax;
extern std::int32_t DPM_w_timeout;
extern std::int32_t DPM_r_timeout;

// Interrupt reasons a card raises.
inline constexpr std::uint16_t kReasonData = 1, kReasonInfo = 2, kReasonControl = 4, kReasonWatchdog = 0x100;

class DpmInterface {
 public:
  explicit DpmInterface(ChannelType channel);
  DpmInterface(const DpmInterface&) = delete;
  DpmInterface& operator=(const DpmInterface&) = delete;

  static void InitializeDpm();
  static bool SerialInitialized() { return serialInitialized; }
  static void SerialServiceRoutine(std::uint16_t reason, std::uint32_t window);
  static void Reset();  // a board restarted within one process

  void WriteMessage(std::uint16_t length, const std::uint8_t* message);
  // 0 with the message's address and length (the area stays with the caller until
  // dpmRelease), -1 when none is waiting.
  int ReadMessage(std::uint8_t** message, std::uint16_t* length);
  int Show();

  void SetWindow(std::uint32_t window) { window_ = window; }
  std::uint32_t Window() const { return window_; }
  std::uint32_t LostMessages() const { return lostMessages_; }
  std::uint32_t ReadErrors() const { return readErrors_; }

 private:
  static bool serialInitialized;

  std::uint32_t window_ = 0;
  std::uint32_t readAttempts_ = 0, readErrors_ = 0, writeAttempts_ = 0, lostMessages_ = 0, sendErrors_ = 0;
  std::uint32_t semTakeErrors_ = 0, initErrors_ = 0;
  std::uint32_t writeRetries_ = 0, largestRetries_ = 0;
  ChannelType channel_;
};

// Installed by the channel tasks: where the service routine hands each reason.
struct SerialInterruptTargets {
  void (*serialTask)(std::uint16_t reason, std::uint32_t window) = nullptr;
  void (*infoTask)(std::uint32_t window) = nullptr;
};
void serialInterruptTargetsSet(const SerialInterruptTargets& targets);

}  // namespace rc
