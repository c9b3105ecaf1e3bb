#pragma once
// Controls on a hidden form of the headless user-interface model, reaching the suite's
// servers in the test's own installation root: their events arrive on the model's loop,
// which the test runs until what it waits for has come.

#include "platform/ui/services/HeadlessUi.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {

class ControlFixture : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(network_);
    if (IsSkipped())
      return;
    platform::com::setDelivery(&delivery_);
    // No BOOTP serving: the control-center server needs no board.
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
  }
  void TearDown() override {
    host_.reset();
    platform::com::setDelivery(nullptr);
    SuiteFixture::TearDown();
  }
  clientkit::ControlHost& host() {
    if (!host_)
      host_ = std::make_unique<clientkit::ControlHost>(form_);
    return *host_;
  }
  // Runs a server program with arguments; its exit code.
  int runProgram(const std::string& program, std::vector<std::string> args) {
    auto p = platform::sys::Process::start(binary(program), args, {.outputFile = root_ / "program.log"});
    return p.wait().code;
  }
  // The sample facility compiled into Comp/NAME.cfg.
  void compile(const std::string& name) {
    auto p = platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"),
                                           {"--compiled", sourceFile("examples/sample-facility/facility.txt").string(),
                                            (root_ / "Comp" / (name + ".cfg")).string()},
                                           {.outputFile = root_ / "cfgbuild.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
  }
  // The comtool ps line of the running servers.
  std::string processes() {
    auto ps =
        platform::sys::Process::start(binary("platform/com/tool/comtool"), {"ps"}, {.outputFile = root_ / "ps.txt"});
    ps.wait();
    return readFile(root_ / "ps.txt");
  }

  bool network_ = false;  // set by a fixture whose tests need the control network
  platform::ui::HeadlessUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  clientkit::WaitingDelivery delivery_{ui_.loop()};
  // Runs the model's loop until `done` holds (or the hang guard ends the wait).
  bool runUntil(const std::function<bool()>& done) { return delivery_.runUntil(done, kHangGuard); }
  platform::ui::Form form_{"HiddenForm"};
  std::unique_ptr<clientkit::ControlHost> host_;
};

// The error a call raises: its code and text; 0 and "" when it raises none.
template <typename F>
std::pair<std::int32_t, std::string> Raised(F&& f) {
  try {
    f();
  } catch (const clientkit::AutomationError& e) {
    return {e.code(), e.what()};
  }
  return {0, ""};
}

}  // namespace suite::testing
