#pragma once
// The monitor-follow configuration in memory: the monitor banks, the preview settings of
// each master-control channel, and the configuration file they were read from. Numbers
// are 16-bit, -1 meaning none; Booleans are true/false here and -1/0 in the file.
// Used on the user-interface thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace monitor_follow {

// A further source of a bank or a channel preview.
struct UserDefinedSource {
  // A router input; kKey1 / kKey2 the channel's current KEY 1 / KEY 2 source; -1 none.
  std::int16_t Index = -1;
  std::int16_t Level = -1;
  std::string Name = " ";
  std::int16_t Output = -1;
  bool Enabled = false;
  bool operator==(const UserDefinedSource&) const = default;
};
inline constexpr std::int16_t kKey1 = -2;
inline constexpr std::int16_t kKey2 = -3;

struct MonitorBank {
  std::int32_t MBIndex = 0;  // the row's auto-number; 0 while never stored
  std::string Name = " ";
  bool Enabled = false;
  std::int16_t Panel = -1;  // -1: the bank follows Channel
  std::int16_t Channel = -1;
  std::int16_t DefaultSource = -1;
  std::int16_t DefaultLevel = -1;
  std::array<std::int16_t, 16> BusSourceOutput{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<bool, 16> BusSourceOutputEnabled{};
  std::array<monitor_follow::UserDefinedSource, 4> UserDefinedSource{};
  bool operator==(const MonitorBank&) const = default;
};

struct ChannelPreview {
  bool Enabled = false;
  std::int16_t PreviewOutput = -1;
  std::int16_t PreviewLevel = -1;
  std::array<monitor_follow::UserDefinedSource, 4> UserDefinedSource{};
  std::int16_t DefaultSource = -1;
  bool operator==(const ChannelPreview&) const = default;
};

// The module's lists and the open configuration file.
struct MonitorFollowConfig {
  std::vector<MonitorBank> MonitorBanks;
  std::vector<ChannelPreview> ChannelPreviews;
  std::optional<platform::db::Database> ConfigDatabase;
  bool ConfigurationOpen = false;
  std::int16_t ConfigurationCRC = 0;

  std::int16_t MonitorBankCount() const { return static_cast<std::int16_t>(MonitorBanks.size()); }

  void ClearMonitorBanks() { MonitorBanks.clear(); }
  void ResetMonitorBank(std::int16_t bank);
  // Appends a bank with the defaults and `name`; its index.
  std::int16_t AddMonitorBank(const std::string& name);
  // An index outside the list changes nothing; later banks move down one place.
  void DeleteMonitorBank(std::int16_t bank);
  void ResetChannelPreview(std::int16_t channel);
  // ChannelPreviews sized to channelCount, each at the defaults.
  void ResetChannelPreviews(std::int16_t channelCount);
};

void InitMonitorBank(MonitorBank& bank);
void InitChannelPreview(ChannelPreview& preview);

}  // namespace monitor_follow
