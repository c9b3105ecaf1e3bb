// The compile and status-page windows, the compile dialog, the options and the
// support package drawn offscreen into build/screenshots, after headless runs.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Orin/Application/checks/frmValidateOrCompile.h"
#include "Orin/Application/lifecycle/test/RunFixture.h"
#include "Orin/Application/shell/frmOptions.h"
#include "Orin/Application/shell/frmSupportPackage.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor {
namespace {

using platform::ui::qt::testing::screenshot;

class RunWindowsQtTest : public testing::RunFixture {
 protected:
  void SetUp() override {
    addStudio();
    load();
    openSet("STUDIO");
    main_->ShowCompileDetails = true;
    main_->ShowRuzAdaDetails = true;
  }
  // Draws a form through the Qt renderer (the run itself was headless); check looks at its window.
  QImage draw(platform::ui::Form& form, const std::string& name, const std::function<void(QWidget&)>& check = {}) {
    platform::ui::qt::QtServices qt;
    qt.setUnattended(true);
    platform::ui::ServicesScope scope(qt);
    QWidget& window = qt.windowOf(form);
    window.show();
    QApplication::processEvents();
    QImage image = screenshot(window, form, name);
    if (check)
      check(window);
    qt.formDestroyed(form);
    return image;
  }
  // The rows of the picture that hold strongly red pixels, as bands of neighbouring rows.
  static int redBands(const QImage& image) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
      bool red = false;
      for (int x = 0; x < image.width() && !red; ++x) {
        const QColor c = image.pixelColor(x, y);
        red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
      }
      if (red && !inBand)
        ++bands;
      inBand = red;
    }
    return bands;
  }
};

TEST_F(RunWindowsQtTest, TheCompileWindowAfterARunWithErrors) {
  compileScript = [](testing::ScriptedCompiler& c) {
    c.stats(0, 12);
    c.table("sw_descr");
    c.stats(3, 15);
    c.error("Level VIDEO has no outputs");
    c.error("@9,5@VIDEO    AUDIOL  064");
  };
  main_->CompileSet();
  auto w = docs().CompileWindow();
  ASSERT_TRUE(w);
  tick();
  // Red in two places: the "ERROR" label, and the underline of the span two lines below it.
  EXPECT_GE(redBands(draw(*w, "frmCompile")), 2);

  // The selection printed into a PDF file holds the selected lines and nothing else.
  const std::string text = w->txtDisplay.Text();
  const auto from = text.find("ERROR");
  const auto to = text.find("\r\n \r\n", from);
  w->txtDisplay.SetSelStart(static_cast<int>(from));
  w->txtDisplay.SetSelLength(static_cast<int>(to - from));
  platform::ui::PrintDocument doc = w->Log().PrintedLog(w->Caption());
  doc.outputFile = (root_.path() / "log.pdf").string();
  {
    platform::ui::qt::QtServices qt;
    qt.setUnattended(true);
    platform::ui::ServicesScope scope(qt);
    qt.print(doc);
  }
  const std::string pdfText = (root_.path() / "log.txt").string();
  ASSERT_EQ(std::system(("pdftotext '" + doc.outputFile + "' '" + pdfText + "'").c_str()), 0);
  std::ifstream in(pdfText);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(printed.find("ERROR: sw_descr: Line 3: Level VIDEO has no outputs"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Line 3: \"VIDEO"), std::string::npos) << printed;  // the text extractor drops runs of spaces
  EXPECT_EQ(printed.find("Compiling Set"), std::string::npos) << printed;
}

TEST_F(RunWindowsQtTest, TheStatusPageWindowAfterARun) {
  pageScript = [](testing::ScriptedGenerator& g) {
    g.sink->SetName("sw_descr");
    g.sink->GenStats(12, -1);
    g.sink->SetName("==>/opt/corvane/Config/STUDIO/OUTPUTS.VGA");
    g.sink->GenMessage("Title: \"Outputs\"");
    g.sink->GenStats(-1, 48);
  };
  main_->mnuToolsRuzAda_Click();
  auto w = docs().RuzAdaWindow();
  ASSERT_TRUE(w);
  tick();
  // The output file's label is one line high: the long path keeps that line, shortened in
  // the middle, whole in its tooltip.
  draw(*w, "frmRuzAda", [](QWidget& window) {
    const QString path = "/opt/corvane/Config/STUDIO/OUTPUTS.VGA";
    int found = 0;
    for (auto* label : window.findChildren<QLabel*>()) {
      if (label->toolTip() != path)
        continue;
      ++found;
      EXPECT_FALSE(label->wordWrap());
      EXPECT_TRUE(label->text().startsWith("/opt/")) << label->text().toStdString();
      EXPECT_TRUE(label->text().endsWith("OUTPUTS.VGA")) << label->text().toStdString();
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    }
    EXPECT_EQ(found, 1);
  });
}

TEST_F(RunWindowsQtTest, TheCompileDialogTheOptionsAndTheSupportPackage) {
  frmValidateOrCompile dialog;
  dialog.Load();
  draw(dialog, "frmValidateOrCompile");
  frmOptions options;
  options.Load();
  draw(options, "frmOptions");
  frmSupportPackage support;
  support.Load();
  draw(support, "frmSupportPackage");
}

}  // namespace
}  // namespace orin::editor
