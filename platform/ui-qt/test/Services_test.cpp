// The Qt services offscreen: the input box and printing to a PDF file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/UiApplication.h"

namespace platform::ui::qt {
namespace {

namespace fs = std::filesystem;

fs::path screenshotDir() {
  const char* binary = std::getenv("CORVANE_BINARY_DIR");
  fs::path dir = fs::path(binary ? binary : ".") / "screenshots";
  fs::create_directories(dir);
  return dir;
}

// Plays the user's part on the input box once it is on the screen.
void whenTheInputBoxShows(std::function<void(QInputDialog&)> act) {
  QTimer::singleShot(0, [act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QInputDialog*>(widget);
      if (dialog && dialog->isVisible()) {
        act(*dialog);
        return;
      }
    }
    ADD_FAILURE() << "no input box on the screen";
  });
}

// Qt's own messages reach standard error named after the program; the offscreen platform's
// notices of a window request it leaves undone are dropped there, and only there.
TEST(QtMessages, AreNamedAfterTheProgramAndTheOffscreenNoticesDropped) {
  struct Case {
    std::string message;
    bool offscreen;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {"This plugin does not support setParent!", true, std::nullopt},
      {"This plugin does not support raise()", true, std::nullopt},
      {"This plugin does not support propagateSizeHints()", true, std::nullopt},
      {"This plugin does not support raise()", false, "LinkProbe: This plugin does not support raise()"},
      {"QStandardPaths: XDG_RUNTIME_DIR not set", true, "LinkProbe: QStandardPaths: XDG_RUNTIME_DIR not set"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ui::qt::QtMessageLine("LinkProbe", c.message, c.offscreen), c.line) << c.message;
}

TEST(QtServicesInputBox, AnswersTheTextOrNothingOnCancel) {
  QtServices ui;
  whenTheInputBoxShows([](QInputDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Suite console");
    EXPECT_EQ(dialog.labelText().toStdString(), "Enter the name of the suite server:");
    EXPECT_EQ(dialog.textValue().toStdString(), "localhost");
    dialog.resize(dialog.sizeHint());
    QImage picture = dialog.grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString((screenshotDir() / "input_box.png").string()), "PNG"));
    EXPECT_GT(picture.width(), 100);
    dialog.setTextValue("pc7");
    dialog.accept();
  });
  EXPECT_EQ(ui.inputBox("Enter the name of the suite server:", "Suite console", "localhost"), "pc7");

  whenTheInputBoxShows([](QInputDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(ui.inputBox("Enter the name of the suite server:", "Suite console", "localhost"), std::nullopt);

  // A default longer than a line edit takes by itself stays whole.
  const std::string longDefault(40000, 'x');
  whenTheInputBoxShows([](QInputDialog& dialog) { dialog.accept(); });
  EXPECT_EQ(ui.inputBox("Text:", "Long", longDefault), longDefault);

  ui.setUnattended(true);
  EXPECT_EQ(ui.inputBox("Enter the name of the suite server:", "Suite console", "localhost"), std::nullopt);
}

// Each program's filter text as the file dialog's list shows it: every pattern once.
TEST(QtServicesFileDialog, EachFilterShowsItsPatternsOnce) {
  const struct {
    const char* filter;
    const char* shown;
  } cases[] = {
      {"Log Database (*.mdb)|*.mdb", "Log Database (*.mdb)"},
      {"Router Save Files(*.rsv)|*.rsv", "Router Save Files(*.rsv)"},
      {"Log File ( *.log )|*.log|All Files (*.*)|*.*", "Log File ( *.log );;All Files (*.*)"},
      {"Text files|*.txt|All|*.*", "Text files (*.txt);;All (*.*)"},
      {"Sets|*.zip;*.set", "Sets (*.zip *.set)"},
      // Parentheses that are not the filter's patterns keep the patterns after them.
      {"Backup (old)|*.bak", "Backup (old) (*.bak)"},
      {"Logs (*.txt)|*.log", "Logs (*.txt) (*.log)"},
  };
  for (const auto& c : cases) EXPECT_EQ(qtFilter(c.filter), c.shown) << c.filter;

  // The dialog's list, drawn: the journal viewer's Save As.
  QtServices ui;
  QTimer::singleShot(0, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog && dialog->isVisible()) {
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Log Database (*.mdb)"});
        auto* list = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText().toStdString(), "Log Database (*.mdb)");
        QImage picture = dialog->grab().toImage();
        EXPECT_TRUE(picture.save(QString::fromStdString((screenshotDir() / "file_dialog.png").string()), "PNG"));
        dialog->reject();
        return;
      }
    }
    ADD_FAILURE() << "no file dialog on the screen";
  });
  FileDialog d;
  d.kind = FileDialog::Kind::Save;
  d.DialogTitle = "Save As";
  d.Filter = "Log Database (*.mdb)|*.mdb";
  d.FilterIndex = 1;
  d.InitDir = fs::temp_directory_path().string();
  EXPECT_FALSE(ui.fileDialog(d).has_value());
}

std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

class PrintToPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("corvane_pdf_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::unsetenv("CORVANE_PRINT_TO_PDF");
  }
  void TearDown() override {
    ::unsetenv("CORVANE_PRINT_TO_PDF");
    fs::remove_all(dir_);
  }
  // Two pages: a red, bold, underlined heading over a line indented by 800 twips, then a plain page.
  static PrintDocument compileLog() {
    PrintDocument document;
    document.title = "Compile log";
    PrintPage first;
    first.runs.push_back({"Errors found\n", 0x0000ff, true, true, 0});
    first.runs.push_back({"Marked line\n", 0, false, false, 0});
    first.runs.push_back({"Indented detail\n", 0x008000, false, false, 800});
    PrintPage second;
    second.runs.push_back({"Second page summary\n", 0, false, false, 0});
    document.pages = {first, second};
    return document;
  }
  // The words of every page and where each starts (points from the left).
  static std::string pageTexts(const fs::path& pdf) { return commandOutput("pdftotext " + quoted(pdf) + " -"); }
  static double wordLeft(const fs::path& pdf, const std::string& word) {
    auto html = commandOutput("pdftotext -bbox " + quoted(pdf) + " -");
    auto at = html.find(">" + word + "<");
    if (at == std::string::npos)
      return -1;
    auto start = html.rfind("xMin=\"", at);
    return start == std::string::npos ? -1 : std::stod(html.substr(start + 6));
  }
  static std::string info(const fs::path& pdf, const std::string& field) {
    auto text = commandOutput("pdfinfo " + quoted(pdf));
    auto at = text.find(field + ":");
    if (at == std::string::npos)
      return {};
    auto value = text.substr(at + field.size() + 1, text.find('\n', at) - at - field.size() - 1);
    return value.substr(value.find_first_not_of(' '));
  }

  fs::path dir_;
  QtServices ui_;
};

TEST_F(PrintToPdfTest, TheEnvironmentsFileGetsEveryPageWithItsRuns) {
  const auto pdf = dir_ / "log.pdf";
  ::setenv("CORVANE_PRINT_TO_PDF", pdf.c_str(), 1);
  ui_.print(compileLog());
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(dir_ / "log.pdf.part"));
  EXPECT_EQ(info(pdf, "Pages"), "2");
  auto text = pageTexts(pdf);
  auto first = text.find("Errors found"), marked = text.find("Marked line"), indented = text.find("Indented detail"),
       pageBreak = text.find('\f'), second = text.find("Second page summary");
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_TRUE(first < marked && marked < indented && indented < pageBreak && pageBreak < second) << text;
  // 800 twips are 40 points.
  EXPECT_NEAR(wordLeft(pdf, "Indented") - wordLeft(pdf, "Marked"), 40.0, 1.0);

  // The first page's picture: the heading drawn red.
  const auto picture = screenshotDir() / "print_to_pdf_page1";
  commandOutput("pdftoppm -r 60 -f 1 -l 1 -singlefile -png " + quoted(pdf) + " " + quoted(picture));
  QImage page(QString::fromStdString(picture.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  int red = 0;
  for (int y = 0; y < page.height() / 4; ++y)
    for (int x = 0; x < page.width(); ++x) {
      QColor c = page.pixelColor(x, y);
      red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
    }
  EXPECT_GT(red, 20);
}

TEST_F(PrintToPdfTest, APrinterDialogsFileAnswerInLandscapeWithTwoCopies) {
  PrinterDialog answer;
  answer.outputFile = (dir_ / "display.pdf").string();
  answer.Copies = 2;
  answer.landscape = true;
  auto document = compileLog();
  document.outputFile = answer.outputFile;
  document.copies = answer.Copies;
  document.landscape = answer.landscape;
  ui_.print(document);
  const auto pdf = dir_ / "display.pdf";
  EXPECT_EQ(info(pdf, "Pages"), "4");
  // Landscape: the page is wider than it is high.
  double width = 0, height = 0;
  std::sscanf(info(pdf, "Page size").c_str(), "%lf x %lf", &width, &height);
  EXPECT_GT(width, height);
  auto text = pageTexts(pdf);
  EXPECT_LT(text.find("Second page summary"), text.rfind("Errors found")) << text;
}

TEST_F(PrintToPdfTest, AFolderThatCannotTakeThePdfGetsNothing) {
  fs::create_directories(dir_ / "readonly");
  fs::permissions(dir_ / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes into a read-only folder all the same
  for (fs::path pdf : {dir_ / "missing" / "log.pdf", dir_ / "readonly" / "log.pdf"}) {
    if (root && pdf.parent_path() == dir_ / "readonly")
      continue;
    ::setenv("CORVANE_PRINT_TO_PDF", pdf.c_str(), 1);
    ::testing::internal::CaptureStderr();
    ui_.print(compileLog());
    auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the printer cannot start"), std::string::npos) << err;
    EXPECT_NE(err.find(pdf.string()), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(pdf));
  }
  fs::permissions(dir_ / "readonly", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(dir_ / "readonly"));
}

}  // namespace
}  // namespace platform::ui::qt
