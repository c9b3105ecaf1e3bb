// The full-function panel and the set chooser drawn offscreen over the real servers, into
// build/screenshots: destinations, sources with their levels, audio modes, presets (one of
// them red: its levels differ) and memories.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/panels/WidePanel/WidePanelStart.h"
#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {
namespace {

using platform::ui::qt::testing::screenshot;

class WidePanelPictures : public PanelFixture {
 protected:
  void TearDown() override {
    program_.reset();
    PanelFixture::TearDown();
  }
  QImage shot(platform::ui::Form& form, const std::string& name) {
    QApplication::processEvents();
    return screenshot(qt_.windowOf(form), form, name);
  }
  platform::ui::qt::QtServices qt_;
  platform::ui::ServicesScope qtScope_{qt_};
  std::unique_ptr<panels::WidePanelProgram> program_;
};

// Whether the picture holds pure red inside the control's place (its caption's colour).
bool RedWithin(const QImage& image, const platform::ui::Control& c) {
  int left = c.Left(), top = c.Top();
  for (auto* p = c.Container(); p; p = p->Container()) {
    left += p->Left();
    top += p->Top();
  }
  for (int y = top / 15; y < (top + c.Height()) / 15 && y < image.height(); ++y)
    for (int x = left / 15; x < (left + c.Width()) / 15 && x < image.width(); ++x) {
      const QColor colour(image.pixel(x, y));
      if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
        return true;
    }
  return false;
}

TEST_F(WidePanelPictures, ThePanelAndTheSetChooser) {
  writeSets("0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n");
  program_ = std::make_unique<panels::WidePanelProgram>(folder_, root_, [] {});
  ASSERT_TRUE(program_->Start());
  auto& w = program_->panel;
  shot(w, "PCLEVELForm-destinations");

  w.ChangeSrcBtn.click();
  w.catBtn[0]->click();
  w.deviceBtn[3]->click();  // CAM4 on every level
  w.levelBtn[1]->click();
  w.catBtn[1]->click();
  w.deviceBtn[1]->click();  // VTR2 on AUDL
  shot(w, "PCLEVELForm-sources");

  w.presetsBtn.click();
  w.loadBtn.click();
  w.presetBtn[0]->click();
  ASSERT_EQ(w.presetBtn[0]->ForeColor(), panels::colour::Red);
  const QImage presets = shot(w, "PCLEVELForm-presets");
  EXPECT_TRUE(RedWithin(presets, *w.presetBtn[0])) << "the red of the preset whose levels differ";

  w.audioModeBtn.click();
  w.levelBtn[1]->click();
  shot(w, "PCLEVELForm-audio");
  w.audioModeBtn.click();

  w.memBtn.click();
  shot(w, "PCLEVELForm-memories");

  auto& chooser = program_->configMgrForm;
  chooser.Show();
  shot(chooser, "ConfigMgrForm");
  chooser.Hide();
}

}  // namespace
}  // namespace suite::testing
