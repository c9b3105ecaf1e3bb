// follow-road: the follow engine of VantorMonitorFollow between the real master-control
// simulator and the real router control, for the lab's end-to-end test: the cache is read
// from the active set through the configuration server's table controls, and one bank
// follows channel 0 with its bus source 2 on the router output named OUTPUT. It prints each
// log line as it is written and ends after N switch lists (or on SIGTERM).
#include <algorithm>
#include <csignal>
#include <iostream>

#include "cli/program.h"
#include "platform/com/common/Delivery.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/programs/VantorMonitorFollow/FollowControls.h"
#include "suite/programs/VantorMonitorFollow/VantorInfoModule.h"

namespace {

using namespace monitor_follow;

const cli::Program program("follow-road",
                           "usage: follow-road N OUTPUT\n"
                           "Reads the active set, follows its master-control channel 0 with one bank (bus\n"
                           "source 2 to the router output named OUTPUT) and ends after N switch lists.\n");

volatile std::sig_atomic_t stop = 0;
extern "C" void onStop(int) {
  stop = 1;
}

class NoProgress final : public BuildProgress {
 public:
  void SetText(const std::string&) override {}
  void SetRange(std::int16_t) override {}
  void SetProgress(std::int16_t) override {}
};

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
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-')
      return program.usageError(std::string("unknown option ") + argv[i]);
  if (argc != 3)
    return program.usageError("the number of switch lists and the output's name are needed");
  const std::string count = argv[1];
  if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(count) == 0)
    return program.usageError("N is a number of switch lists from 1 to 9999, not \"" + count + "\"");
  const int wanted = std::stoi(count);
  std::signal(SIGTERM, onStop);
  std::signal(SIGINT, onStop);

  const std::string outputName = argv[2];
  ConfigCache cache;
  MonitorFollowConfig config;
  config.AddMonitorBank("MON3 bank");
  config.MonitorBanks[0].Enabled = true;
  config.MonitorBanks[0].Channel = 0;
  config.MonitorBanks[0].BusSourceOutputEnabled[2] = true;

  // The configuration server's table classes answer only for an active set.
  if (!platform::sys::findIgnoringCase(suite::common::ActiveSetFolder(), "ACTSET"))
    return program.fail("no active set");

  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  suite::clientkit::WaitingDelivery delivery(ui.loop());
  platform::com::setDelivery(&delivery);
  int result = 0;
  try {
    auto controls = SuiteControlFactory();
    NoProgress progress;
    LoadActiveSetConfiguration(*controls->MakeTables(), progress, cache);
    const auto& outputs = cache.SwitcherOutputNames;
    const auto found = std::find(outputs.begin(), outputs.end(), outputName);
    if (found == outputs.end())
      throw std::runtime_error("the active set has no router output \"" + outputName + "\"");
    config.MonitorBanks[0].BusSourceOutput[2] = static_cast<std::int16_t>(found - outputs.begin());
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
  } catch (const NoMasterControlDevices&) {
    result = program.fail("the active set has no master-control system");
  } catch (const std::exception& e) {
    result = program.fail(e.what());
  }
  platform::com::setDelivery(nullptr);
  return result;
}
