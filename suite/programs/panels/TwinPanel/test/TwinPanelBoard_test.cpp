// The salvo panel on STUDIO's routing board (tests/suite/StudioBoardFixture.h), on STUDIO's
// soft-panel sets over the real servers, with STUDIO's outputs as the set gives them. A salvo of three destination and source
// pairs goes to the board at one Take, each pair on every level of the destination's level set.
#include <gtest/gtest.h>

#include "suite/programs/panels/TwinPanel/SPTwinForm.h"
#include "suite/programs/panels/testing/PanelProgramFixture.h"
#include "tests/suite/StudioBoardFixture.h"

namespace suite::testing {
namespace {

using panels::SPTwinForm;

class TwinPanelBoard : public StudioBoardFixture {
 protected:
  void TearDown() override {
    program_.reset();
    StudioBoardFixture::TearDown();
  }
  // The button of the page that shows `name` (-1 when none does).
  static int button(const panels::ButtonArray& buttons, const std::string& name) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
      if (buttons[i]->Visible() && buttons[i]->Caption() == N(name))
        return i;
    return -1;
  }

  std::unique_ptr<panels::PanelProgram<SPTwinForm>> program_;
  int ended_ = 0;
};

// SOFTIN holds CAMERA 1-4, VTR 1, BARS and BLACK (physical inputs 1, 2, 3, 7, 4, 5, 6 on every
// level); SOFTOUT MON 1, MON 2, TX 1 and REC 1 (physical outputs 1-4), each on SOFTLVL's three
// levels, which CTRLA's crosspoint carries as its levels 1-3.
TEST_F(TwinPanelBoard, ASalvoOfThreePairsSwitchesThreeDestinationsOnTheBoardAtOneTake) {
  chooseSoftPanelSets();
  ASSERT_FALSE(HasFatalFailure());
  program_ = std::make_unique<panels::PanelProgram<SPTwinForm>>(folder_, launcher_, [this] { ++ended_; });
  ASSERT_TRUE(program_->Start());
  auto& w = program_->panel;

  struct Pair {
    const char* source;
    int input;
    const char* destination;
    int output;
  };
  const Pair pairs[] = {{"CAMERA 4", 7, "MON 1", 1}, {"BARS", 5, "TX 1", 3}, {"VTR 1", 4, "REC 1", 4}};
  // None of the three is made yet, on any level.
  for (const Pair& p : pairs)
    for (int level = 1; level <= 3; ++level) {
      const int held = crosspoint(level, p.output);
      ASSERT_NE(held, -1) << shell("matrixShow " + std::to_string(level) + "," + std::to_string(p.output) + ",1");
      ASSERT_NE(held, p.input) << p.destination << " level " << level;
    }
  const int mon2 = crosspoint(1, 2);

  w.salvoBtn.click();
  ASSERT_TRUE(w.salvoMode);
  std::vector<std::string> expected;
  for (const Pair& p : pairs) {
    const int s = button(w.srcBtn, p.source), d = button(w.dstBtn, p.destination);
    ASSERT_GE(s, 0) << p.source;
    ASSERT_GE(d, 0) << p.destination;
    w.srcBtn[s]->click();
    w.dstBtn[d]->click();
    expected.push_back(std::string(p.source) + "->" + p.destination);  // no blanks, the padding left out
  }
  ASSERT_EQ(w.list.ListCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.list.List(i), expected[i]);

  w.TakeBtn.click();
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.destination);
    EXPECT_TRUE(switched(p.output, p.input))
        << shell("matrixShow 1,1,4") << shell("matrixShow 2,1,4") << shell("matrixShow 3,1,4");
  }
  EXPECT_EQ(crosspoint(1, 2), mon2) << "MON 2 was not in the salvo";
  EXPECT_EQ(w.list.ListCount(), 3) << "the salvo stays for the next Take";
  EXPECT_EQ(ui_.verify(), "");
  w.Unload();
}

}  // namespace
}  // namespace suite::testing
