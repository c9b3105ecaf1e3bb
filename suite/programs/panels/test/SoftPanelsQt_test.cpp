// The salvo, X-Y, dubs and source/destination panels, the launcher and its password form drawn
// offscreen over the real servers on the panels' fixture set, into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <fstream>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/panels/CopyPanel/SPCopyForm.h"
#include "suite/programs/panels/DestPanel/SPDESTForm.h"
#include "suite/programs/panels/GridPanel/SPGridForm.h"
#include "suite/programs/panels/KeyPanel/MainForm.h"
#include "suite/programs/panels/KeyPanel/PasswordForm.h"
#include "suite/programs/panels/TwinPanel/SPTwinForm.h"
#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {
namespace {

using platform::ui::qt::testing::screenshot;

constexpr const char* kSets = "0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n";

class SoftPanelPictures : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    writeSets(kSets);
  }
  QImage shot(platform::ui::Form& form, const std::string& name) {
    QApplication::processEvents();
    return screenshot(qt_.windowOf(form), form, name);
  }
  template <class W>
  std::unique_ptr<panels::PanelProgram<W>> start(std::int16_t displaySlots = 0) {
    auto p = std::make_unique<panels::PanelProgram<W>>(folder_, root_, [] {}, displaySlots);
    EXPECT_TRUE(p->Start());
    return p;
  }
  platform::ui::qt::QtServices qt_;
  platform::ui::ServicesScope qtScope_{qt_};
};

TEST_F(SoftPanelPictures, TheSalvoPanelInItsThreeStates) {
  auto p = start<panels::SPTwinForm>();
  auto& w = p->panel;
  w.srcBtn[2]->click();
  w.dstBtn[3]->click();
  shot(w, "SPTwinForm-normal");
  w.salvoBtn.click();
  w.srcBtn[1]->click();
  w.dstBtn[1]->click();
  w.dstBtn[4]->click();
  w.srcBtn[7]->click();
  w.dstBtn[2]->click();
  w.listDownBtn.click();
  shot(w, "SPTwinForm-salvo");
  w.MemBtn.click();
  w.NumText[1]->SetText("Late news");
  shot(w, "SPTwinForm-memory");
}

TEST_F(SoftPanelPictures, TheXYDubsAndSourceDestinationPanels) {
  {
    auto p = start<panels::SPGridForm>(panels::SPGridForm::kPage);
    p->core.router()->RouterStatus.on.RouterStatusChanged.connect([this](auto...) { ++events_; });
    status(0, 0, 1, 1);  // PGM's tile shows CAM2
    status(1, 0, 6, 3);  // MON1's shows CAM4, locked
    p->panel.SrcCatBtn[0]->click();
    p->panel.SrcBtn[2]->click();
    shot(p->panel, "SPGridForm");
  }
  {
    auto p = start<panels::SPCopyForm>();
    p->panel.DestBtn[2]->click();
    p->panel.DestBtn[4]->click();
    p->panel.SrcCatBtn[0]->click();
    p->panel.SrcBtn[1]->click();
    shot(p->panel, "SPCopyForm");
  }
  {
    auto p = start<panels::SPDESTForm>();
    p->panel.ChangeSrcBtn.click();
    p->panel.catBtn[0]->click();
    p->panel.deviceBtn[3]->click();
    shot(p->panel, "SPDESTForm");
  }
}

TEST_F(SoftPanelPictures, TheLauncherAndItsPasswordForm) {
  std::ofstream(root_ / "active" / "ACTSET") << "C:\\Corvane\\Comp\\PANELS.cfg\r\n";
  const auto programs = root_ / "programs";
  std::filesystem::create_directories(programs);
  for (const char* name : {"DestPanel", "GridPanel", "CopyPanel", "TwinPanel", "WidePanel"})
    std::ofstream(programs / name) << "#!/bin/sh\n";
  panels::MainForm launcher(folder_, programs, [] {});
  ASSERT_TRUE(launcher.Start());
  shot(launcher, "MainForm");
  bool accepted = false;
  panels::PasswordForm password(folder_, accepted);
  password.Show();
  password.txtPassword.typeText("secret");
  password.txtConfirmPassword.typeText("secr");
  shot(password, "PasswordForm");
  password.Unload();
  launcher.areYouSureDialog.Show();
  shot(launcher.areYouSureDialog, "areYouSureDialog");
}

}  // namespace
}  // namespace suite::testing
namespace suite::testing {
namespace {
// Behind a panel only its backdrop shows, and it covers the whole screen even where the
// window system would not maximise it: never a small empty window beside the panel.
TEST_F(SoftPanelPictures, ThePanelShowsOverItsBackdropWhichFillsTheScreen) {
  auto p = start<panels::SPGridForm>(panels::SPGridForm::kPage);
  QApplication::processEvents();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  std::vector<std::string> shown;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible())
      continue;
    shown.push_back(w->objectName().toStdString());
    if (w->objectName() == "Backgnd") {
      EXPECT_EQ(w->frameGeometry().topLeft(), screen.topLeft());
      EXPECT_GE(w->width(), screen.width() * 9 / 10) << "the backdrop is as wide as the screen";
      EXPECT_GE(w->height(), screen.height() * 9 / 10) << "the backdrop is as high as the screen";
    }
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Backgnd", "SPGridForm"}));
  // Its own size is the screen's too, for a window system that does not maximise it (an X
  // display without a window manager: run this test there with DISPLAY and QT_QPA_PLATFORM=xcb).
  EXPECT_EQ(p->backgnd.Width(), qt_.screen().Width);
  EXPECT_EQ(p->backgnd.Height(), qt_.screen().Height);
}
}  // namespace
}  // namespace suite::testing
