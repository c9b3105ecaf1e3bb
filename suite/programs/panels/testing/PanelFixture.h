#pragma once
// The panel core over the suite's real servers in an installation root of the test's own, in
// a network namespace of its own: the panels' fixture set (tests/suite/data/panels-facility.txt)
// compiled as the active set "PANELS", the requests the router control sends captured on the
// request group, and the boards' status reports sent to the status groups. The user interface
// is the scripted headless one; its loop delivers the controls' events.

#include <fstream>
#include <memory>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/programs/panels/core/ConfigMgr.h"
#include "suite/programs/panels/core/ConfigMgrForm.h"
#include "tests/suite/ControlNetwork.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {

class PanelFixture : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped())
      return;
    platform::com::setDelivery(&delivery_);
    bootpServingOff();
    addPanelModel();
    compileFixture(root_ / "active" / "COMPLETE.CFG");
    platform::registry::SettingsStore store;
    platform::registry::RegFile::importText(store, readFile(sourceFile("tests/suite/data/panels-active-set.reg")));
    folder_ = root_ / "panels";
    std::filesystem::create_directories(folder_);
    requests_ = std::make_unique<Endpoint>("0.0.0.0", kPort, "225.0.0.32");
    ASSERT_TRUE(requests_->bound());
  }
  void TearDown() override {
    core_.reset();
    form_.reset();
    requests_.reset();
    platform::com::setDelivery(nullptr);
    SuiteFixture::TearDown();
  }
  // The fixture's panel model joins the installation's models: 8-letter entry and category
  // names, 20 categories, model 0x5050, 4-letter levels.
  void addPanelModel() {
    const auto path = root_ / "Config" / "common" / "cp_info";
    std::string text = readFile(path);
    const auto end = text.find('\n');
    ASSERT_NE(end, std::string::npos) << path;
    const int count = std::stoi(text.substr(0, end));
    text = std::to_string(count + 1) + "\r" + text.substr(end);
    if (!text.ends_with('\n'))
      text += "\r\n";
    text += "SOFTPNL 8 8 20 5050 4 none none\r\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  void compileFixture(const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    auto p = platform::sys::Process::start(
        binary("RouterControl/tools/cfgbuild"),
        {"--compiled", sourceFile(fixtureFile_).string(), to.string()},
        {.outputFile = root_ / "cfgbuild.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
  }
  void writeSets(const std::string& text) { std::ofstream(folder_ / "SETS.DAT", std::ios::binary) << text; }
  // The chooser loaded (hidden) and the core loaded with the panel's three sets.
  panels::ConfigMgr& loadCore(const std::string& levelSet = "STEREO") {
    form_ = std::make_unique<panels::ConfigMgrForm>(folder_);
    form_->Load();
    core_ = std::make_unique<panels::ConfigMgr>(*form_);
    core_->endProgram = [this] { ++ended_; };
    core_->SetInputSetName("SRCS");
    core_->SetOutputSetName("DSTS");
    core_->SetLevelSetName(levelSet);
    core_->LoadConfiguration();
    return *core_;
  }
  bool runUntil(const std::function<bool()>& done) { return delivery_.runUntil(done, kHangGuard); }
  // The same for a condition outside the loop (a file another process writes): tested again
  // every 20 ms as well as after each delivery.
  bool runUntilOutside(const std::function<bool()>& done) {
    return delivery_.runUntil(done, kHangGuard, std::chrono::milliseconds(20));
  }
  // The next switch request on the request group (the servers' own requests, such as status
  // polls, are passed over); an empty one after 20 s without any.
  Request nextRequest() {
    for (;;) {
      const Bytes d = requests_->receive();
      if (d.empty())
        return {};
      Request r = Read(d);
      if (r.header.kind == formats::legacy::kKindSwitch)
        return r;
    }
  }
  // Whether a switch request waits (after the ones read).
  bool switchPending() {
    while (requests_->pending())
      if (Read(requests_->receive()).header.kind == formats::legacy::kKindSwitch)
        return true;
    return false;
  }
  // A board's status entry as the status server hears it; returns once the panel's router
  // status control raised its change (countEvents first).
  void status(std::uint16_t output, std::uint16_t level, std::uint16_t input, std::uint16_t flags) {
    const auto before = events_;
    send(StatusReport({0, flags, level, output, input, 3}), 0x8050);
    ASSERT_TRUE(runUntil([&] { return events_ > before; }));
  }
  // A board's refusal (response code) of a switch of output on level.
  void response(std::uint16_t output, std::uint16_t level, std::uint16_t code) {
    const auto before = responses_;
    send(SwitchResponses({code, 0, level, 1, output, 3, 0}), 0x8051);
    ASSERT_TRUE(runUntil([&] { return responses_ > before; }));
  }
  // Counts the router status control's events as the panel sees them.
  void countEvents() {
    auto& rs = core_->router()->RouterStatus;
    rs.on.RouterStatusChanged.connect([this](auto...) { ++events_; });
    rs.on.SwitchResponse.connect([this](auto...) { ++responses_; });
  }

  // The fixture set compiled as the active set; a test of other shapes sets another before SetUp.
  std::string fixtureFile_ = "tests/suite/data/panels-facility.txt";
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  clientkit::WaitingDelivery delivery_{ui_.loop()};
  std::filesystem::path folder_;
  std::unique_ptr<Endpoint> requests_;
  std::unique_ptr<panels::ConfigMgrForm> form_;
  std::unique_ptr<panels::ConfigMgr> core_;
  int ended_ = 0;
  int events_ = 0, responses_ = 0;
};

}  // namespace suite::testing
