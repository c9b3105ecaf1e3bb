#pragma once
// The machine-control panels over the real machine-control simulator and configuration
// server, started by the component layer from an installation root of the test's own: a
// set of six machine-control entries (VTR1, VTR2, ROUTER which is no machine, VTR3, VTR4,
// SERVER1) compiled by cfgbuild as the active set "DECKS". The user interface is the scripted
// headless one; its loop delivers the controls' events. The simulator's driver decksim
// injects faults; the commands the machines took are read from the simulator.

#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/controls/deckcontrol/DeckSimulatorCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/programs/panels/core/DeckProgram.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {

inline constexpr const char* kDeckFacility = R"(set name=DECKS date="Sat Dec 19 12:00:00 2026"
board number=0 name=STUDIO mac=02:00:00:00:00:01 type=W ip=127.0.0.1
level switcher=MAIN name=VIDEO board=0 physical=0 inputs=16 outputs=16 driver=B flags=V
input name=VTR1 L0=0
output name=PGM L0=0
serial board=0 port=1 protocol=, baud=38400 program=ESSW
machine-type name=DECK number=1 flag=1
)";
inline constexpr const char* kDeckMachines = R"(machine name=VTR1 board=0 port=1 device=1
machine name=VTR2 board=0 port=2 device=1
machine name=ROUTER board=0 port=3 device=99
machine name=VTR3 board=0 port=4 device=1
machine name=VTR4 board=0 port=5 device=1
machine name=SERVER1 board=0 port=6 device=1
)";

// A command a machine took: machine, command, parameter.
using Sent = std::tuple<int, int, std::int32_t>;

class DeckFixture : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped())
      return;
    platform::com::setDelivery(&delivery_);
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
    launcher_ = root_ / "bin";
    std::filesystem::create_directories(launcher_);
    std::ofstream(launcher_ / "KeyPanel") << "#!/bin/sh\ntouch \"$0.started\"\n";
    std::filesystem::permissions(launcher_ / "KeyPanel", std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    simulator_.reset();
    platform::com::setDelivery(nullptr);
    SuiteFixture::TearDown();
  }
  // The set with these machine lines compiled as the active set (and as Comp/DECKS.cfg).
  void installSet(const std::string& machines = kDeckMachines) {
    const auto text = root_ / "decks.txt";
    std::ofstream(text, std::ios::binary) << kDeckFacility << machines;
    for (const auto& to : {root_ / "active" / "COMPLETE.CFG", root_ / "Comp" / "DECKS.cfg"}) {
      std::filesystem::create_directories(to.parent_path());
      auto p = platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"),
                                             {"--compiled", text.string(), to.string()},
                                             {.outputFile = root_ / "cfgbuild.log"});
      ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
    }
    activeSet("DECKS");
  }
  // Names the active set in the settings.
  static void activeSet(const std::string& name) {
    platform::registry::SettingsStore store;
    platform::registry::RegFile::importText(
        store,
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Corvane\\Active Set]\r\n@=\"" + name + "\"\r\n");
  }
  // The sample set STUDIO, edited for a board and compiled by orin-compile
  // (scripts/studio-board), as the active set.
  void installStudio() {
    const auto made = root_ / "studio";
    auto p = platform::sys::Process::start(
        "/bin/bash", {sourceFile("scripts/studio-board").string(), made.string(), binary("").string()},
        {.outputFile = root_ / "studio.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "studio.log");
    std::filesystem::create_directories(root_ / "active");
    std::filesystem::copy_file(made / "Comp" / "STUDIO.cfg", root_ / "active" / "COMPLETE.CFG",
                               std::filesystem::copy_options::overwrite_existing);
    activeSet("STUDIO");
  }
  // The entry of a machine in a machine list; -1 when it has none.
  static int entryOf(const platform::ui::ComboBox& list, int machine) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.ItemData(i) == machine)
        return i;
    return -1;
  }
  template <typename Panel>
  std::unique_ptr<panels::DeckProgram<Panel>> program() {
    return std::make_unique<panels::DeckProgram<Panel>>(launcher_, [this] { ++ended_; });
  }

  bool runUntil(const std::function<bool()>& done) { return delivery_.runUntil(done, kHangGuard); }
  // The same for a condition outside the loop (a file another process writes): tested again
  // every 20 ms as well as after each delivery.
  bool runUntilOutside(const std::function<bool()>& done) {
    return delivery_.runUntil(done, kHangGuard, std::chrono::milliseconds(20));
  }
  // decksim with these arguments; its exit code.
  int decksim(std::vector<std::string> args) {
    auto p = platform::sys::Process::start(binary("suite/tools/decksim/decksim"), args,
                                           {.outputFile = root_ / "decksim.log"});
    return p.wait().code;
  }
  controls::DeckSimulatorCtl& simulator() {
    if (!simulator_)
      simulator_ = std::make_unique<controls::DeckSimulatorCtl>();
    return *simulator_;
  }
  std::vector<Sent> commands() {
    std::vector<Sent> out;
    try {
      for (const auto& c : simulator().Commands()) out.emplace_back(c.machine, c.command, c.parameter);
    } catch (const clientkit::AutomationError& e) {
      ADD_FAILURE() << "the simulator's commands: " << e.what();
    }
    return out;
  }
  // The commands taken since `before` of them.
  std::vector<Sent> commandsAfter(std::size_t before) {
    auto all = commands();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()};
  }
  bool linkedInSimulator(int machine) {
    try {
      return simulator().GetMachine(static_cast<std::int16_t>(machine)).linked;
    } catch (const clientkit::AutomationError&) {
      return false;
    }
  }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  clientkit::WaitingDelivery delivery_{ui_.loop()};
  std::filesystem::path launcher_;
  std::unique_ptr<controls::DeckSimulatorCtl> simulator_;
  int ended_ = 0;
};

}  // namespace suite::testing
