#pragma once
// A router soft panel started as its program starts, over the real servers on a fixture
// set: the launcher a stand-in that records its start, the switch requests read off the
// request group as (output, inputs, levels).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "suite/programs/panels/core/PanelWindow.h"
#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {

// A switch request as the tests compare it.
struct Switch {
  int output = -1;
  std::vector<int> inputs, levels;
  friend bool operator==(const Switch&, const Switch&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Switch& s) {
    os << "output " << s.output << " inputs";
    for (int i : s.inputs) os << " " << i;
    os << " levels";
    for (int l : s.levels) os << " " << l;
    return os;
  }
};

// A name as the sets hold it: padded to the panel's 8 letters.
inline std::string N(const std::string& name) {
  return name + std::string(name.size() < 8 ? 8 - name.size() : 0, ' ');
}

template <class W>
class PanelProgramFixture : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    launcher_ = root_ / "bin";
    std::filesystem::create_directories(launcher_);
    std::ofstream(launcher_ / "KeyPanel") << "#!/bin/sh\npwd > \"$0.started\"\n";
    std::filesystem::permissions(launcher_ / "KeyPanel", std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    program_.reset();
    PanelFixture::TearDown();
  }
  // The panel up on the fixture's sets (SETS.DAT written with them).
  W& up(const std::string& sets = "0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n", std::int16_t displaySlots = 0) {
    writeSets(sets);
    program_ = std::make_unique<panels::PanelProgram<W>>(folder_, launcher_, [this] { ++ended_; }, displaySlots);
    EXPECT_TRUE(program_->Start());
    auto& rs = program_->core.router()->RouterStatus;
    rs.on.RouterStatusChanged.connect([this](auto...) { ++events_; });
    rs.on.SwitchResponse.connect([this](auto...) { ++responses_; });
    return program_->panel;
  }
  // The next switch request.
  Switch next() {
    const Request r = nextRequest();
    Switch s;
    if (!r.switches.empty())
      s.output = r.switches[0].output;
    for (const auto& e : r.switches) {
      s.inputs.push_back(e.input);
      s.levels.push_back(e.level);
      EXPECT_EQ(e.output, s.output) << "one output per request";
    }
    return s;
  }
  bool launcherStarted() {
    const auto started = launcher_ / "KeyPanel.started";
    return runUntilOutside([&] { return std::filesystem::exists(started) && !readFile(started).empty(); });
  }

  std::filesystem::path launcher_;
  std::unique_ptr<panels::PanelProgram<W>> program_;
};

// The same on the paging fixture, whose panel sets are PAGES, DPAGES and VONLY.
template <class W>
class PanelPagesFixture : public PanelProgramFixture<W> {
 protected:
  PanelPagesFixture() { this->fixtureFile_ = "tests/suite/data/panels-pages.txt"; }
  W& upOnPages(std::int16_t displaySlots = 0) {
    return this->up("0,0,0\r\n\"PAGES\",\"DPAGES\",\"VONLY\"\r\n", displaySlots);
  }
};

}  // namespace suite::testing
