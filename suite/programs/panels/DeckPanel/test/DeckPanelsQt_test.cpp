// The machine-control panels drawn offscreen over the real simulator, into
// build/screenshots: the full-function panel linked, then cueing with its forward bar lit;
// the slaved panel with three ganged frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/panels/DeckPanel/mcFullFunctionForm.h"
#include "suite/programs/panels/DeckSelPanel/mcSlavedForm.h"
#include "suite/programs/panels/testing/DeckFixture.h"

namespace suite::testing {
namespace {

using platform::ui::qt::testing::screenshot;

class DeckPanelPictures : public DeckFixture {
 protected:
  QImage shot(platform::ui::Form& form, const std::string& name) {
    QApplication::processEvents();
    return screenshot(qt_.windowOf(form), form, name);
  }
  platform::ui::qt::QtServices qt_;
  platform::ui::ServicesScope qtScope_{qt_};
};

// Whether the picture holds the colour (the system's 24-bit value, blue the high byte)
// inside the control's place.
bool ColourWithin(const QImage& image, const platform::ui::Control& c, int colour) {
  int left = c.Left(), top = c.Top();
  for (auto* p = c.Container(); p; p = p->Container()) {
    left += p->Left();
    top += p->Top();
  }
  const QColor want(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  for (int y = top / 15; y < (top + c.Height()) / 15 && y < image.height(); ++y)
    for (int x = left / 15; x < (left + c.Width()) / 15 && x < image.width(); ++x) {
      const QColor got(image.pixel(x, y));
      if (std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
          std::abs(got.blue() - want.blue()) < 40)
        return true;
    }
  return false;
}

TEST_F(DeckPanelPictures, TheFullFunctionPanelLinkedAndCueing) {
  installSet();
  auto program = this->program<panels::mcFullFunctionForm>();
  ASSERT_TRUE(program->Start());
  auto& w = program->panel;
  w.machineList.pickItem(2);  // VTR2
  ASSERT_TRUE(delivery_.runUntil([&] { return w.isLinked; }, kHangGuard));
  w.MachineControl_Status(w.linkedMachine, 0, 0, 10, 0, 3);
  w.commandBtn[2]->click();  // Play
  ASSERT_TRUE(delivery_.runUntil([&] { return w.commandBtn[2]->ForeColor() == panels::tally::Lit; }, kHangGuard));
  shot(w, "mcFullFunctionForm-linked");

  for (char d : std::string("00002000")) w.padBtn[static_cast<std::size_t>(d - '0')]->click();
  w.commandBtn[7]->click();  // Go To
  w.ClearTransportTallies();
  w.shuttlePosLED.clickStep(6);  // the forward bar lit to the cue's side
  ASSERT_EQ(w.shuttlePosLED.Level(), 6);
  const QImage cueing = shot(w, "mcFullFunctionForm-cueing");
  EXPECT_TRUE(ColourWithin(cueing, w.shuttlePosLED, w.shuttlePosLED.Color())) << "the lit forward bar";
  EXPECT_TRUE(ColourWithin(cueing, w.timeCodeLabel, panels::tally::Display)) << "the green time code";
}

TEST_F(DeckPanelPictures, TheSlavedPanelWithThreeGangedFrames) {
  installSet();
  auto program = this->program<panels::mcSlavedForm>();
  ASSERT_TRUE(program->Start());
  auto& w = program->panel;
  for (int f = 0; f < 4; ++f) {
    w.frames[static_cast<std::size_t>(f)]->machineList.pickItem(f + 1);
    ASSERT_TRUE(delivery_.runUntil([&] { return w.isLinked[static_cast<std::size_t>(f)]; }, kHangGuard));
  }
  for (int f : {0, 1, 3}) w.frames[static_cast<std::size_t>(f)]->gangBtn.click();
  w.frames[0]->playBtn.click();
  ASSERT_TRUE(delivery_.runUntil([&] { return w.frames[3]->playBtn.ForeColor() == panels::tally::Lit; }, kHangGuard));
  w.MachineControl_Status(0, 1, 2, 3, 4, 3);
  const QImage image = shot(w, "mcSlavedForm-ganged");
  EXPECT_TRUE(ColourWithin(image, w.frames[0]->tcLabel, panels::tally::Display));
}

}  // namespace
}  // namespace suite::testing
