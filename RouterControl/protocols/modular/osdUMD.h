#pragma once
// The on-screen and under-monitor display captions: for every output that an OSD device (a
// panel of model 0x7016 on this board) watches, the frame channel of that output shows the
// name of the source routed to it, and on outputs named "@@Time@@" in the device's _8 output
// set also a time/date caption, renewed with the first status change after each ten minutes.
// It observes every list of changed outputs; tModTask polls its devices.
//
// Captions are sent without waiting for the frame's reply, so a frame that never answers
// costs the routing engine nothing.
//
// Thread-safety: Action runs in the storyboard's routine director, PollOsd in tModTask and
// Show in the shell; the tables are built at creation and then only read, the counters and
// the time-due flags are atomic, and the sends go through ModularFrame.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RouterControl/host/kernel/wdLib.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/modular/modularText.h"
#include "RouterControl/routing/observers/statusObserver.h"

namespace rc {

class RCDataList;

class OsdUMD : public StatusObserver {
 public:
  static constexpr int kObservedOutputs = 200;
  // The caption of a new or unconfirmed output.
  static constexpr const char* kUnconfirm = "        ";
  // The output name that turns an OSD device's time/date caption on.
  static constexpr const char* kTimeEnable = "@@Time@@";
  // The watchdog's period: ten minutes of 60 ticks a second.
  static constexpr int kTimeTicks = 36000;

  struct OsdEntry {
    std::uint16_t panel = 0;
    std::uint16_t output = 0;
    std::uint16_t level = 0;
    bool timeEnabled = false;
  };

  // The observer, created (and attached to the logical status) on first use.
  static OsdUMD* Instance();
  // The observer, or null before the first Instance.
  static OsdUMD* GetInstance();
  // Forgets the observer (a board restarted within one process); it is not destroyed.
  static void Forget();

  ~OsdUMD() override;

  void Action() override;
  std::uint32_t ExecutionCost() const override { return 200; }
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return false; }

  // The first captions of the devices that opened an observed pair: their time/date caption
  // and eight spaces. Sent once, by tModTask when it has connected the frames.
  void SendInitialCaptions();
  // Sends the caption read (parameter 17) of the OSD device's channel; its reply is not read.
  void PollOsd(int index);
  // The captions of every OSD device watching a changed output of the list.
  void OsdUpdate(RCDataList& list);
  void Show();

  void DebugOn() { debug_ = true; }
  void DebugOff() { debug_ = false; }
  bool Debug() const { return debug_; }

  int NumberOfOsds() const { return static_cast<int>(osds_.size()); }
  int NumberOfFrames() const { return frames_; }
  int ObservedOutputs() const { return static_cast<int>(observed_.size()); }
  const OsdEntry& Entry(int index) const { return osds_[static_cast<std::size_t>(index)]; }
  bool TimeDue(int index) const { return due_[static_cast<std::size_t>(index)].load(); }
  FrameEntry OutputFrame(std::uint16_t output) const;
  std::uint32_t MessagesSent() const { return sent_.load(); }

  static std::uint8_t BCDToBIN(std::uint8_t byte) {
    return static_cast<std::uint8_t>((byte & 0x0F) + (byte >> 4) * 10);
  }

 private:
  OsdUMD();
  void SetUpModNetworkFrame();
  void CreateFrame(int frame, std::uint16_t panel);
  void CreateOsd(int index, std::uint16_t panel);
  void SendOsdMessage(const std::string& caption, std::uint16_t output);
  void SendTimeDate(int index);
  static void TimeWDogInt(rtos::Arg self);

  std::atomic<bool> debug_{false};
  int frames_ = 0;
  std::vector<FrameEntry> outputFrames_;
  std::vector<OsdEntry> osds_;
  std::unique_ptr<std::atomic<bool>[]> due_;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> observed_;  // (output, level)
  std::vector<int> initial_;                                       // entries whose first captions are still to go
  std::atomic<bool> initialSent_{false};
  modular::Attributes caption_{1, 1, 0, 2, 0, 12, 4};
  modular::Attributes time_{0, 1, 0, 2, 0, 13, 4};
  std::atomic<std::uint32_t> sent_{0};
  rtos::WDOG_ID watchdog_ = nullptr;
};

int osdShow();
void osdCommandsAdd();

}  // namespace rc
