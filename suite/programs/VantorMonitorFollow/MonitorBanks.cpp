#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"

namespace monitor_follow {

void InitMonitorBank(MonitorBank& bank) {
  bank = MonitorBank{};
}

void InitChannelPreview(ChannelPreview& preview) {
  preview = ChannelPreview{};
}

void MonitorFollowConfig::ResetMonitorBank(std::int16_t bank) {
  if (bank >= 0 && bank < MonitorBankCount())
    InitMonitorBank(MonitorBanks[bank]);
}

std::int16_t MonitorFollowConfig::AddMonitorBank(const std::string& name) {
  MonitorBank bank;
  bank.Name = name;
  MonitorBanks.push_back(std::move(bank));
  return static_cast<std::int16_t>(MonitorBankCount() - 1);
}

void MonitorFollowConfig::DeleteMonitorBank(std::int16_t bank) {
  if (bank >= 0 && bank < MonitorBankCount())
    MonitorBanks.erase(MonitorBanks.begin() + bank);
}

void MonitorFollowConfig::ResetChannelPreview(std::int16_t channel) {
  if (channel >= 0 && channel < static_cast<std::int16_t>(ChannelPreviews.size()))
    InitChannelPreview(ChannelPreviews[channel]);
}

void MonitorFollowConfig::ResetChannelPreviews(std::int16_t channelCount) {
  ChannelPreviews.assign(channelCount > 0 ? channelCount : 0, ChannelPreview{});
}

}  // namespace monitor_follow
