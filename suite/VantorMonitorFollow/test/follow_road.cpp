// follow-road: the follow engine of VantorMonitorFollow between the real master-control
// simulator and the real router control, for the lab's end-to-end test: one bank follows
// channel 0 (board 1), its bus source 2 on router output 4; the channel's input set has
// entries 0..5 on inputs 3..8 of router level 0. It prints each log line as it is written
// and ends after N switch lists (or on SIGTERM).
#include <csignal>
#include <iostream>

#include "cli/program.h"
#include "platform/com/Delivery.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/VantorMonitorFollow/FollowControls.h"
#include "suite/VantorMonitorFollow/VantorInfoModule.h"
#include "suite/clientkit/WaitingDelivery.h"

namespace {

using namespace monitor_follow;

const cli::Program program("follow-road",
                           "usage: follow-road N\n"
                           "Follows channel 0 of the master-control simulator with one bank (bus source 2 to\n"
                           "router output 4 on level 0) and ends after N switch lists have been sent.\n");

volatile std::sig_atomic_t stop = 0;
extern "C" void onStop(int) {
  stop = 1;
}

class Counting final : public SwitchSender {
 public:
  explicit Counting(std::unique_ptr<SwitchSender> router) : router_(std::move(router)) {}
  void SwitchList(std::int16_t n, std::span<const std::int16_t> l, std::span<const std::int16_t> i,
                  std::span<const std::int16_t> o) override {
    router_->SwitchList(n, l, i, o);
    ++sent;
  }
  int sent = 0;

 private:
  std::unique_ptr<SwitchSender> router_;
};

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (program.answerStandardOption(argc, argv, &exitCode))
    return exitCode;
  if (argc != 2)
    return program.usageError("the number of switch lists is needed");
  const std::string count = argv[1];
  if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(count) == 0)
    return program.usageError("N is a number of switch lists from 1 to 9999, not \"" + count + "\"");
  const int wanted = std::stoi(count);
  std::signal(SIGTERM, onStop);
  std::signal(SIGINT, onStop);

  ConfigCache cache;
  cache.Channels = {{"PGM1", "MCIN", 0, "MCLV", 0, 1}};
  InputSetInfo set{"MCIN", 6, std::vector<InputSetEntry>(6)};
  for (int e = 0; e < 6; ++e) {
    set.Entries[e].Name = "SRC" + std::to_string(e);
    set.Entries[e].Input[0] = static_cast<std::int16_t>(e + 3);
  }
  cache.InputSets = {set};
  cache.LevelSets = {{"MCLV", {0, -1, -1, -1, -1, -1, -1}}};
  cache.SwitcherLevels = {{"STUDIO VIDEO", "STUDIO"}};
  cache.OutputLevelMap = {std::vector<std::int16_t>(8, 1)};
  MonitorFollowConfig config;
  config.AddMonitorBank("MON3 bank");
  config.MonitorBanks[0].Enabled = true;
  config.MonitorBanks[0].Channel = 0;
  config.MonitorBanks[0].BusSourceOutput[2] = 4;
  config.MonitorBanks[0].BusSourceOutputEnabled[2] = true;

  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  suite::clientkit::WaitingDelivery delivery(ui.loop());
  platform::com::setDelivery(&delivery);
  int result = 0;
  try {
    auto controls = SuiteControlFactory();
    Counting router(controls->MakeRouter());
    auto info = controls->MakeInfo();
    FollowHost host;
    host.IsFollowOn = [] { return true; };
    host.AddLogLine = [](const std::string& line) { std::cout << line << std::endl; };
    VantorInfoModule engine(cache, config, *info, router, host);
    info->onSourcesChanged = [&](std::int16_t board) { engine.OnSourcesChanged(board); };
    engine.StartSourceFollowing();
    std::cout << "following" << std::endl;
    while (!stop && router.sent < wanted)
      delivery.runUntil([&] { return stop || router.sent >= wanted; }, std::chrono::milliseconds(200));
    engine.StopSourceFollowing();
  } catch (const std::exception& e) {
    result = program.fail(e.what());
  }
  platform::com::setDelivery(nullptr);
  return result;
}
