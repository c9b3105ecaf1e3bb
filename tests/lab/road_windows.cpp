// road-windows: the facility road's soft windows over the suite's servers of the installation
// CORVANE_ROOT, driven as their model tests drive them, drawn offscreen and written as PNG:
//   road-windows grid FOLDER INPUTS OUTPUTS LEVELS DESTINATION SOURCE FILE.png
//       the X-Y soft panel (GridPanel) in the working folder FOLDER: the panel sets INPUTS,
//       OUTPUTS and LEVELS chosen in its set chooser (kept in FOLDER/SETS.DAT), then the
//       destination and the source chosen by their names, Take pressed, and a wait until the
//       destination's tile shows the source (the router's status came back)
//   road-windows cardwatch FILE.png BOARD[=STATE]...
//       CardWatch: waits until the rows of the boards named (as the grid labels them, e.g.
//       CTRLA-R for a redundant board) show a version and good hello, code and configuration
//       checks, and the state given (e.g. CTRLA=Active-Auto); prints every row of the grid
// Every wait is on the window's own state, bounded only against a hang (three minutes).
// Exit code: 0 done, 1 a failure (said on standard error), 2 usage.
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QEventLoop>
#include <QImage>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/program.h"
#include "platform/com/common/Delivery.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "suite/lib/common/BlankTrim.h"
#include "suite/programs/CardWatch/Form1.h"
#include "suite/programs/CardWatch/ServerControls.h"
#include "suite/programs/panels/GridPanel/SPGridForm.h"
#include "suite/programs/panels/core/ConfigMgrForm.h"
#include "suite/programs/panels/core/PanelFiles.h"
#include "suite/programs/panels/core/PanelWindow.h"

namespace {

constexpr const char* kUsage =
    "usage: road-windows grid FOLDER INPUTS OUTPUTS LEVELS DESTINATION SOURCE FILE.png\n"
    "       road-windows cardwatch FILE.png BOARD[=STATE]...\n"
    "The facility road's soft windows over the suite's servers of the installation CORVANE_ROOT,\n"
    "drawn offscreen: the X-Y soft panel, working in FOLDER on the panel sets named, takes SOURCE\n"
    "to DESTINATION and waits until the destination's tile shows it; CardWatch waits until\n"
    "the rows of the boards named show a version, good checks and the state given (CTRLA=Active-Auto),\n"
    "and prints its grid. Each writes its window to FILE.png.\n"
    "Exit code: 0 done, 1 a failure, 2 usage.\n";

// Notify calls of the servers run on the Qt loop, as in the programs.
class QtDelivery final : public platform::com::Delivery {
 public:
  void post(std::function<void()> work) override {
    QMetaObject::invokeMethod(
        qApp, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
  }
};

// Runs the Qt loop until `done`, at most three minutes (a bound for a hang only).
bool RunUntil(const std::function<bool()>& done) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (!done()) {
    if (std::chrono::steady_clock::now() > bound)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 100);
  }
  return true;
}

bool WritePicture(platform::ui::qt::QtServices& services, platform::ui::Form& form, const std::string& file) {
  auto& window = services.windowOf(form);
  QApplication::processEvents();
  if (!window.grab().toImage().save(QString::fromStdString(file), "PNG")) {
    std::cerr << "road-windows: cannot write " << file << "\n";
    return false;
  }
  return true;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ')
      out += c;
  return out;
}

// The X-Y panel: the destination and the source chosen by name (their button's caption, or
// the logical name it stands for), then Take.
int Grid(platform::ui::qt::QtServices& services, const std::filesystem::path& folder,
         const std::vector<std::string>& sets, const std::string& destination, const std::string& source,
         const std::string& file) {
  using suite::panels::SPGridForm;
  // The sets chosen as the panel's set chooser offers them: their positions in its lists
  // with their names, kept in SETS.DAT as the chooser keeps them.
  {
    suite::panels::ConfigMgrForm chooser(folder);
    chooser.Load();
    suite::panels::SetsChoice choice;
    std::int16_t* numbers[] = {&choice.input, &choice.output, &choice.level};
    std::string* names[] = {&choice.inputName, &choice.outputName, &choice.levelName};
    platform::ui::ListBox* lists[] = {&chooser.srcList, &chooser.dstList, &chooser.levelList};
    for (int side = 0; side < 3; ++side) {
      for (int i = 0; i < lists[side]->ListCount(); ++i)
        if (lists[side]->List(i) == sets[side])
          *numbers[side] = static_cast<std::int16_t>(i);
      *names[side] = sets[side];
      if (*numbers[side] < 0) {
        std::cerr << "road-windows: the panel set chooser offers no set " << sets[side] << "\n";
        return 1;
      }
    }
    chooser.Unload();
    const auto text = suite::panels::WriteSetsFile(choice);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / "SETS.DAT", std::ios::binary);
    if (!text || !(out << *text)) {
      std::cerr << "road-windows: cannot write " << (folder / "SETS.DAT").string() << "\n";
      return 1;
    }
  }
  bool ended = false;
  suite::panels::PanelProgram<SPGridForm> program(
      folder, folder / "no-launcher", [&] { ended = true; }, SPGridForm::kPage);
  if (!program.Start()) {
    std::cerr << "road-windows: GridPanel did not start on the sets of " << (folder / "SETS.DAT").string() << "\n";
    return 1;
  }
  SPGridForm& panel = program.panel;
  auto& core = program.core;
  // Clicks category after category until an entry of that name shows; its index, or -1.
  const auto choose = [&](bool input, const std::string& name) {
    auto& categories = input ? panel.SrcCatBtn : panel.DstCatBtn;
    auto& entries = input ? panel.SrcBtn : panel.DstBtn;
    for (auto& category : categories) {
      if (!category->Visible())
        continue;
      category->click();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& b = *entries[i];
        if (!b.Visible())
          continue;
        const std::int16_t number = suite::panels::TagNumber(b.Tag());
        if (WithoutBlanks(b.Caption()) == name ||
            suite::common::TrimBlanks(core.GetLogicalName(input, number)) == name) {
          b.click();
          return static_cast<int>(i);
        }
      }
    }
    return -1;
  };
  const int tile = choose(false, destination);
  if (tile < 0 || choose(true, source) < 0) {
    std::cerr << "road-windows: GridPanel's sets offer no "
              << (tile < 0 ? "destination " + destination : "source " + source) << "\n";
    return 1;
  }
  std::cout << "GridPanel: destination " << suite::common::TrimBlanks(panel.DstLabel.Caption()) << ", preset "
            << suite::common::TrimBlanks(panel.SrcPresetLabel.Caption()) << "; Take\n";
  const std::string caption = suite::common::TrimBlanks(panel.SrcPresetLabel.Caption());
  panel.TakeBtn.click();
  // The tile names the source as the panel's buttons do (its caption, "VTR 1" for VTR1).
  const auto shown = [&] { return suite::common::TrimBlanks(panel.lblButton[tile]->Caption()); };
  if (!RunUntil([&] { return shown() == caption || WithoutBlanks(shown()) == source || ended; }) || ended) {
    std::cerr << "road-windows: GridPanel's tile of " << destination << " shows \"" << shown() << "\", not " << source
              << "\n";
    return 1;
  }
  std::cout << "GridPanel: the tile of " << destination << " shows \"" << shown() << "\"\n";
  return WritePicture(services, panel, file) ? 0 : 1;
}

// CardWatch: every row printed once the rows of `boards` are up and good.
int Cards(platform::ui::qt::QtServices& services, const std::string& file, const std::vector<std::string>& boards) {
  using namespace suite::cardwatch;
  ServerControls controls;
  if (!Module1::Main(controls)) {
    std::cerr << "road-windows: CardWatch ended at its start\n";
    return 1;
  }
  Form1 form(controls);
  bool ended = false;
  form.EndProgram = [&] { ended = true; };
  if (!form.Start()) {
    std::cerr << "road-windows: CardWatch did not start\n";
    return 1;
  }
  form.Show();
  auto& grid = form.StatusGrid;
  const auto rowOf = [&](const std::string& name) {
    for (int row = 1; row < grid.Rows(); ++row)
      if (suite::common::TrimBlanks(grid.TextMatrix(row, 0)) == name)
        return row;
    return -1;
  };
  const auto good = [&](int row) {
    if (row < 0 || suite::common::TrimBlanks(grid.TextMatrix(row, 11)).empty())
      return false;
    for (int col : {4, 5, 6})
      if (grid.cellBackColor(row, col) != colour::Good)
        return false;
    return true;
  };
  // A board named NAME=STATE is waited for until its row shows that state too.
  const auto shows = [&](const std::string& board) {
    const auto at = board.find('=');
    const int row = rowOf(board.substr(0, at));
    return good(row) &&
           (at == std::string::npos || suite::common::TrimBlanks(grid.TextMatrix(row, 4)) == board.substr(at + 1));
  };
  const bool up = RunUntil([&] {
    if (ended)
      return true;
    for (const auto& board : boards)
      if (!shows(board))
        return false;
    return true;
  });
  const auto check = [&](int row, int col) {
    const int c = grid.cellBackColor(row, col).value_or(-1);
    return c == colour::Good ? "good" : c == colour::Bad ? "bad" : "unknown";
  };
  for (int row = 1; row < grid.Rows(); ++row) {
    std::cout << "CardWatch: " << suite::common::TrimBlanks(grid.TextMatrix(row, 0)) << " | status "
              << suite::common::TrimBlanks(grid.TextMatrix(row, 4)) << " (" << check(row, 4) << ") | app CRC "
              << suite::common::TrimBlanks(grid.TextMatrix(row, 5)) << " (" << check(row, 5) << ") | config CRC "
              << suite::common::TrimBlanks(grid.TextMatrix(row, 6)) << " (" << check(row, 6) << ") | version "
              << suite::common::TrimBlanks(grid.TextMatrix(row, 11)) << "\n";
  }
  if (ended || !up) {
    std::cerr << "road-windows: CardWatch " << (ended ? "ended" : "does not show every board named as good") << "\n";
    // What the server holds now, beside what the window shows: a row the window missed while
    // the server has it, or a board whose information never reached the server.
    if (!ended) {
      const auto status = controls.MakeBoardStatus();
      for (std::int16_t b = 0; b < status->BoardCount(); ++b) {
        const auto g = status->GetGeneralInfo(b);
        const auto c = status->GetCRCInfo(b);
        std::cerr << "road-windows: the server holds for board " << b << ": appName \"" << g.appName
                  << "\", address " << g.address << ", version \"" << g.version << "\", CRCs " << c.code << "/"
                  << c.config << "\n";
      }
    }
    return 1;
  }
  const bool written = WritePicture(services, form, file);
  form.Unload();
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (int code = 0; cli::Program("road-windows", kUsage).answerStandardOption(argc, argv, &code))
    return code;
  const bool grid = !args.empty() && args[0] == "grid" && args.size() == 8;
  const bool cards = !args.empty() && args[0] == "cardwatch" && args.size() >= 3;
  if (!grid && !cards) {
    std::cerr << "road-windows: "
              << (args.empty() ? std::string("no window named") : "bad arguments: " + args[0] + " ...") << "\n"
              << kUsage;
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  platform::ui::qt::QtServices services;
  services.setUnattended(true);
  platform::ui::ServicesScope scope(services);
  QtDelivery delivery;
  platform::com::setDelivery(&delivery);
  int code = 1;
  try {
    code = grid ? Grid(services, args[1], {args[2], args[3], args[4]}, args[5], args[6], args[7])
                : Cards(services, args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  } catch (const std::exception& e) {
    std::cerr << "road-windows: " << e.what() << "\n";
    code = 1;
  }
  platform::com::setDelivery(nullptr);
  return code;
}
