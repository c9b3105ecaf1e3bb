#include "suite/programs/LineLoader/ServerControls.h"

#include "platform/registry/SettingsStore.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/lineload/LineLoadCtl.h"
#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"
#include "suite/clients/controls/setup/PortProtocolCtl.h"

namespace suite::lineloader {

namespace {

class ServerBoards final : public BoardControls {
 public:
  std::int16_t NumBoards() override { return net_.NumBoards(); }
  std::string BoardName(std::int16_t b) override { return net_.BoardName(b); }
  std::string BoardType(std::int16_t b) override { return net_.BoardType(b); }
  std::int16_t Protocol(std::int16_t b, std::int16_t port) override { return ports_.Protocol(b, port); }
  void HelloStatus(std::int16_t b, std::int16_t& state, std::int16_t& second, std::int32_t& ticks) override {
    const auto h = status_.GetHelloStatus(b);
    state = h.state;
    second = h.timeSource;
    ticks = h.ticks;
  }
  std::int32_t BoardAddress(std::int16_t b) override { return info_.BoardAddress(b); }
  void Download(std::int16_t length, const std::string& name, std::int32_t board) override {
    lineLoad_.Download(length, name, board);
  }

 private:
  controls::NetDescTableCtl net_;
  controls::PortProtocolCtl ports_;
  controls::CardWatchCtl status_;
  controls::ActiveSetInfoCtl info_;
  controls::LineLoadCtl lineLoad_;
};

class ServerLink final : public SetChangeLink {
 public:
  ServerLink() { ctl_.on.ConfigChangeStarted.connect([this] { on.ConfigChangeStarted(); }); }
  bool ActiveSetExists() override { return ctl_.ActiveSetExists(); }
  std::int32_t StartNotify(const std::string& d) override { return ctl_.StartNotify(d); }
  void StopNotify(std::int32_t cookie) override { ctl_.StopNotify(cookie); }

 private:
  commanddeckctl::CommandDeckCtl ctl_;
};

}  // namespace

std::unique_ptr<BoardControls> ServerControls::MakeBoardControls() {
  return std::make_unique<ServerBoards>();
}
std::unique_ptr<SetChangeLink> ServerControls::MakeSetChangeLink() {
  return std::make_unique<ServerLink>();
}

std::string ServerControls::InstallationRootValue() {
  try {
    platform::registry::SettingsStore store;
    return store.text(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Path", "Root")
        .value_or("");
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace suite::lineloader
