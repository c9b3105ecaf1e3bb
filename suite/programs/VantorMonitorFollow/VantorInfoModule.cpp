#include "suite/programs/VantorMonitorFollow/VantorInfoModule.h"

#include <exception>

namespace monitor_follow {

VantorInfoModule::VantorInfoModule(const ConfigCache& cache, MonitorFollowConfig& config, MasterControlInfo& info,
                                   SwitchSender& router, FollowHost host)
    : cache_(cache), config_(config), info_(info), router_(router), host_(std::move(host)) {
  none_.EntryCount = 0;
}

template <typename F>
void VantorInfoModule::Logged(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    host_.AddLogLine(std::string("Failed in call to ") + what + ": " + e.what());
  }
}

void VantorInfoModule::StartSourceFollowing() {
  cookie_ = info_.StartNotify();
  channelSources_.assign(cache_.ChannelCount(), ChannelSourceState{});
  for (std::int16_t c = 0; c < cache_.ChannelCount(); ++c) {
    channelSources_[c].Board = cache_.Channels[c].Board;
    info_.GetSlots(channelSources_[c].Board, channelSources_[c].Sources);
  }
  last_.fill(-1);
  info_.GetDelegations(current_);
  FollowAllBanks();
  info_.FirstPassDone();
}

void VantorInfoModule::StopSourceFollowing() {
  Logged("VantorInfoCtl.StopNotify()", [&] { info_.StopNotify(cookie_); });
  cookie_ = -1;
}

void VantorInfoModule::FollowAllBanks() {
  for (std::int16_t b = 0; b < config_.MonitorBankCount(); ++b) SwitchMonitorBank(b);
}

std::int16_t VantorInfoModule::GetBankChannel(std::int16_t b) const {
  if (b < 0 || b >= config_.MonitorBankCount() || !config_.MonitorBanks[b].Enabled)
    return -1;
  const auto& bank = config_.MonitorBanks[b];
  if (bank.Panel == -1)
    return bank.Channel;
  const std::int16_t p = bank.Panel;
  if (p < 0 || p >= 15 || p >= cache_.PanelCount())
    return -1;
  const std::int16_t state = current_[p];
  if (state < 0 || state >= 15)
    return -1;
  return cache_.PanelDelegations[p].Channel[state];
}

const InputSetInfo& VantorInfoModule::InputSetOf(std::int16_t c) const {
  const std::int16_t s = cache_.Channels[c].InputSetIndex;
  return s >= 0 && s < cache_.InputSetCount() ? cache_.InputSets[s] : none_;
}

bool VantorInfoModule::UseDefaultSource(std::int16_t v, std::int16_t out, std::int16_t e, const InputSetInfo& s) const {
  return v == -1 || cache_.OutputOnLevel(v, out) == -1 || e == -1 || e < 0 || e >= s.EntryCount ||
         static_cast<std::size_t>(e) >= s.Entries.size() || s.Entries[e].Input[0] == -1 || s.Entries[e].Internal[0];
}

void VantorInfoModule::SwitchMonitorBank(std::int16_t b) {
  if (!host_.IsFollowOn() || b < 0 || b >= config_.MonitorBankCount() || !config_.MonitorBanks[b].Enabled)
    return;
  const std::int16_t c = GetBankChannel(b);
  // A channel outside the set (a stored bank after a set change) gives no channel.
  if (c < 0 || c >= cache_.ChannelCount() || static_cast<std::size_t>(c) >= channelSources_.size())
    return;
  const auto& bank = config_.MonitorBanks[b];
  const InputSetInfo& S = InputSetOf(c);
  const std::int16_t V = GetChannelVideoLevel(c);
  host_.AddLogLine("Switching Monitor Bank <" + bank.Name + ">, " + "Channel Number = " + std::to_string(c) +
                   ", video level = " + std::to_string(V) + ", input set = " + S.Name);

  std::vector<std::int16_t> levels, inputs, outputs;
  auto add = [&](std::int16_t level, std::int16_t input, std::int16_t out) {
    if (input < 0 || level < 0)
      return;  // no source, or numbers that name nothing: never sent as negative numbers
    levels.push_back(level);
    inputs.push_back(input);
    outputs.push_back(out);
    host_.AddLogLine("Bus Source Switch sent:input: " + cache_.InputName(input) +
                     ", output: " + cache_.OutputName(out) + ", level: " + cache_.LevelName(level));
  };
  auto resolve = [&](std::int16_t e, std::int16_t out) {
    if (UseDefaultSource(V, out, e, S))
      add(bank.DefaultLevel, bank.DefaultSource, out);
    else
      add(V, S.Entries[e].Input[0], out);
  };
  const auto& sources = channelSources_[c].Sources;
  for (int i = 0; i < 16; ++i) {
    const std::int16_t out = bank.BusSourceOutput[i];
    if (bank.BusSourceOutputEnabled[i] && out >= 0)
      resolve(sources[i], out);
  }
  for (const auto& u : bank.UserDefinedSource) {
    if (!u.Enabled || u.Output < 0)
      continue;
    if (u.Index == kKey2)
      resolve(sources[17], u.Output);
    else if (u.Index == kKey1)
      resolve(sources[16], u.Output);
    else
      add(u.Level, u.Index, u.Output);
  }
  if (!levels.empty())
    Logged("MatrixControlCtl.SwitchList()",
           [&] { router_.SwitchList(static_cast<std::int16_t>(levels.size()), levels, inputs, outputs); });
}

void VantorInfoModule::GetChannelSource(std::int16_t c, std::int16_t k, std::int16_t& input, std::string& name) const {
  input = -1;
  name.clear();
  if (c < 0 || c >= cache_.ChannelCount() || static_cast<std::size_t>(c) >= channelSources_.size() || k < 0 || k > 17)
    return;
  const std::int16_t e = channelSources_[c].Sources[k];
  if (e < 0)
    return;
  const std::int16_t s = cache_.Channels[c].InputSetIndex;
  if (s < 0 || s >= cache_.InputSetCount())
    return;
  const auto& set = cache_.InputSets[s];
  if (e >= set.EntryCount || static_cast<std::size_t>(e) >= set.Entries.size())
    return;
  input = set.Entries[e].Input[0];
  name = set.Entries[e].Name;
}

std::int16_t VantorInfoModule::GetChannelVideoLevel(std::int16_t c) const {
  if (c < 0 || c >= cache_.ChannelCount())
    return -1;
  const std::int16_t l = cache_.Channels[c].LevelSetIndex;
  if (l < 0 || l >= cache_.LevelSetCount())
    return -1;
  return cache_.LevelSets[l].Level[0];
}

void VantorInfoModule::OnDelegationChanged() {
  bool read = false;
  Logged("VantorInfoCtl.GetDelegations()", [&] {
    info_.GetDelegations(current_);
    read = true;
  });
  if (!read)
    return;
  for (std::int16_t p = 0; p < 15; ++p) {
    if (current_[p] == last_[p])
      continue;
    for (std::int16_t b = 0; b < config_.MonitorBankCount(); ++b)
      if (config_.MonitorBanks[b].Panel == p)
        SwitchMonitorBank(b);
    last_[p] = current_[p];
  }
}

void VantorInfoModule::OnSourcesChanged(std::int16_t board) {
  if (!host_.isConfig())
    return;
  host_.AddLogLine("Sources changed for board " + std::to_string(board));
  for (std::int16_t c = 0; c < static_cast<std::int16_t>(channelSources_.size()); ++c) {
    if (channelSources_[c].Board != board)
      continue;
    host_.AddLogLine("Channel " + std::to_string(c));
    bool read = false;
    Logged("VantorInfoCtl.GetSources()", [&] {
      info_.GetSlots(board, channelSources_[c].Sources);
      read = true;
    });
    if (read)
      for (std::int16_t b = 0; b < config_.MonitorBankCount(); ++b)
        if (GetBankChannel(b) == c)
          SwitchMonitorBank(b);
    host_.UpdateMonitorPreviewSources(c);
  }
}

}  // namespace monitor_follow
