#pragma once
// The bus-source follow engine: keeps each master-control channel's 18 current slots
// (16 bus sources, KEY 1, KEY 2) and the panels' delegation states as the master-control
// information control reports them, and turns every change into one router switch list
// per enabled monitor bank that follows the changed channel, logging each bank and switch.
// Switches are sent only while following is on; slots and the preview are kept current
// either way. Reads only the configuration cache, the bank list and its own values.
// Used on the user-interface thread; events are handled to the end inside their call.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "suite/programs/VantorMonitorFollow/ConfigCache.h"
#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"

namespace monitor_follow {

// The master-control information control's members (DISPIDs 1 to 5).
class MasterControlInfo {
 public:
  virtual ~MasterControlInfo() = default;
  virtual std::int32_t StartNotify() = 0;
  virtual void StopNotify(std::int32_t cookie) = 0;
  virtual void GetSlots(std::int16_t board, std::span<std::int16_t, 18> slots) = 0;
  virtual void GetDelegations(std::span<std::int16_t, 15> states) = 0;
  virtual void FirstPassDone() = 0;
};

// The router control's switch list (MatrixControlCtl DISPID 2): switch k puts inputs[k]
// on outputs[k] on levels[k].
class SwitchSender {
 public:
  virtual ~SwitchSender() = default;
  virtual void SwitchList(std::int16_t count, std::span<const std::int16_t> levels,
                          std::span<const std::int16_t> inputs, std::span<const std::int16_t> outputs) = 0;
};

// What the engine asks of the rest of the program.
struct FollowHost {
  std::function<bool()> IsFollowOn = [] { return false; };
  std::function<void(std::int16_t channel)> UpdateMonitorPreviewSources = [](std::int16_t) {};
  std::function<bool()> isConfig = [] { return true; };
  std::function<void(const std::string&)> AddLogLine = [](const std::string&) {};
};

struct ChannelSourceState {
  std::int16_t Board = 0;
  std::array<std::int16_t, 18> Sources{};
};

class VantorInfoModule {
 public:
  VantorInfoModule(const ConfigCache& cache, MonitorFollowConfig& config, MasterControlInfo& info, SwitchSender& router,
                   FollowHost host);

  // Starts the notifications, reads every channel's slots and the delegations, applies
  // every bank once. Throws the controls' errors.
  void StartSourceFollowing();
  // Ends the notifications; a failure is logged.
  void StopSourceFollowing();
  void FollowAllBanks();
  void SwitchMonitorBank(std::int16_t bank);
  std::int16_t GetBankChannel(std::int16_t bank) const;
  bool UseDefaultSource(std::int16_t videoLevel, std::int16_t output, std::int16_t entry,
                        const InputSetInfo& set) const;
  // The slot's router input on the video row and the entry's name; -1 and "" for none.
  void GetChannelSource(std::int16_t channel, std::int16_t slot, std::int16_t& input, std::string& name) const;
  std::int16_t GetChannelVideoLevel(std::int16_t channel) const;

  // Event 1 and event 2 of the control. A failure of a control is logged and ends nothing.
  void OnDelegationChanged();
  void OnSourcesChanged(std::int16_t board);

  const std::vector<ChannelSourceState>& ChannelSources() const { return channelSources_; }
  const std::array<std::int16_t, 15>& CurrentDelegation() const { return current_; }
  const std::array<std::int16_t, 15>& LastDelegation() const { return last_; }
  std::int32_t InfoCookie() const { return cookie_; }

 private:
  const InputSetInfo& InputSetOf(std::int16_t channel) const;
  template <typename F>
  void Logged(const char* what, F&& f);

  const ConfigCache& cache_;
  MonitorFollowConfig& config_;
  MasterControlInfo& info_;
  SwitchSender& router_;
  FollowHost host_;
  std::vector<ChannelSourceState> channelSources_;
  std::array<std::int16_t, 15> current_{};
  std::array<std::int16_t, 15> last_{};
  std::int32_t cookie_ = -1;
  InputSetInfo none_;  // the set of a channel without a valid one: no entries, no name
};

}  // namespace monitor_follow
