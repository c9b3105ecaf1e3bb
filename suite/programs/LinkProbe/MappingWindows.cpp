// LinkProbe's mapping windows: the remap table of inputs or outputs, and the input mapping
// searched across the switchers with its progress.
#include "suite/programs/LinkProbe/Windows.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/LinkProbe/Strings.h"
#include "suite/programs/LinkProbe/WindowParts.h"

namespace linkprobe {

namespace ui = platform::ui;

// ---- the remap table window ----

CRemapTableDlg::CRemapTableDlg(CLinkProbeApp& app, bool isOutputTable)
    : Form("CRemapTableDlg"), app_(app), isOutput_(isOutputTable) {
  SetCaption(LoadString(isOutput_ ? 5016 : 5002));
  SetStartUpPosition(1);
  SetClientSize(4935, 2610);
  grid.Move(90, 165, 4725, 1785);
  grid.SetOutputTable(isOutput_);
  grid.SetRows(1);
  grid.FitColumns(grid.Width());
  printButton.SetCaption("&Print");
  printButton.SetEnabled(false);
  printButton.Move(1350, 2070, 1020, 315);
  closeButton.SetCaption("&Close");
  closeButton.SetCancel(true);
  closeButton.Move(2540, 2070, 1020, 315);
  printButton.on.Click.connect([this] { Print(); });
  closeButton.on.Click.connect([this] { Hide(); });
}

void CRemapTableDlg::Load() {
  const std::string name = isOutput_ ? kOutputRemapFile : kInputRemapFile;
  RemapTableFile file = app_.openRemapTable(name);
  if (file.errorCode != 0) {
    const std::string text = file.errorCode == 518 ? LoadString(isOutput_ ? 1028 : 1027) + LoadString(7503)
                                                   : LoadString(7009) + "\nFilename:" + name +
                                                         "\nError Code:" + std::to_string(file.errorCode);
    ui::services().messageBox({text, "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  auto read = ReadRemapTable(file.nextLine, app_.activeSetCrc);
  if (read.crcMismatch)
    windows::Message(
        "This remap table was created under a different configuration set.  This may cause unpredictable "
        "behavior with this application unless the switcher tables are identical.");
  if (!read.ok)
    return;  // a line that cannot be split: no records are shown
  records = std::move(read.records);
  FillGrid();
}

void CRemapTableDlg::FillGrid() {
  const auto rows = RemapRows(records);
  rowCount_ = static_cast<int>(rows.size());
  grid.SetRows(rowCount_ + 1);  // the rows first, then their texts
  for (int r = 0; r < rowCount_; ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    grid.SetTextMatrix(r + 1, 0, std::to_string(r + 1));
    grid.SetTextMatrix(r + 1, 1, row.switcherName);
    grid.SetTextMatrix(r + 1, 2, row.levelName);
    grid.SetTextMatrix(r + 1, 3, std::to_string(row.original));
    grid.SetTextMatrix(r + 1, 4, std::to_string(row.renumbered));
  }
  printButton.SetEnabled(rowCount_ > 0);
}

void CRemapTableDlg::Print() {
  // 60 lines a page; a long table goes on further pages.
  std::vector<std::vector<std::string>> pages;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (k % 60 == 0)
      pages.emplace_back();
    std::string line = FormatRemapRecordLine(records[k]);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    pages.back().push_back(line);
  }
  windows::PrintLines(Caption(), pages);
}

// ---- the input mapping window ----

CSearchProgressDlg::CSearchProgressDlg(int range) : Form("CSearchProgressDlg") {
  SetCaption("Input Mapping");
  SetStartUpPosition(1);
  SetClientSize(4740, 1170);
  icon.Move(180, 60, 480, 480);
  text.Move(650, 60, 2900, 580);
  bar.Move(180, 670, 4440, 250);
  bar.SetMin(0);
  bar.SetMax(range);
  cancelButton.SetCaption("&Cancel");
  cancelButton.SetCancel(true);
  cancelButton.Move(3600, 180, 990, 315);
  cancelButton.on.Click.connect([this] { cancelled = true; });
}

CInputMappingDlg::CInputMappingDlg(CLinkProbeApp& app) : Form("CInputMappingDlg"), app_(app) {
  SetCaption("Input Mapping");
  SetClientSize(6600, 4800);
  choice.Move(120, 240, 6360, 600);
  choice.FitColumns(choice.Width());
  choice.SetEditable(2);
  outputs.Move(120, 1080, 6360, 3000);
  outputs.SetRows(1);
  outputs.FitColumns(outputs.Width());
  printButton.SetCaption("&Print");
  printButton.SetEnabled(false);
  printButton.Move(900, 4260, 1300, 390);
  updateButton.SetCaption("&Update");
  updateButton.SetDefault(true);
  updateButton.Move(2650, 4260, 1300, 390);
  closeButton.SetCaption("&Close");
  closeButton.SetCancel(true);
  closeButton.Move(4400, 4260, 1300, 390);
  choice.on.AfterEdit.connect([this](int row, int col) {
    if (row == 1)
      Chosen(col);
  });
  choice.on.MouseDown.connect([this](int, int, int, int) {
    if (choice.MouseRow() == 1 && choice.MouseCol() == 2 && !inputsLoaded_) {
      LoadInputList();
      inputsLoaded_ = true;
    }
  });
  updateButton.on.Click.connect([this] { Update(); });
  printButton.on.Click.connect([this] { windows::PrintLines("Input Mapping", {PrintOut()}); });
  closeButton.on.Click.connect([this] { Hide(); });
  FillSwitcherList();
}

void CInputMappingDlg::FillSwitcherList() {
  std::string list;
  for (const auto& [name, entry] : app_.switcherMap)
    if (entry.LevelCount() > 0)
      list += (list.empty() ? "" : "|") + name;
  choice.SetColComboList(0, list);
}

void CInputMappingDlg::ClearCellsAfter(int col) {
  for (int c = col + 1; c < 4; ++c) choice.SetTextMatrix(1, c, " ");
  // The chosen numbers go with their cells, so that Update never searches with a choice
  // the cells no longer show.
  if (col < 1)
    chosenLevel = -1;
  if (col < 2)
    chosenInput = 0xFFFF;
}

void CInputMappingDlg::Chosen(int col) {
  const std::string text = choice.TextMatrix(1, col);
  ClearCellsAfter(col);
  if (col == 0) {
    chosenSwitcher = text;
    std::string list;
    if (const auto it = app_.switcherMap.find(text); it != app_.switcherMap.end())
      for (const auto& level : it->second.levelNames) list += (list.empty() ? "" : "|") + level;
    choice.SetColComboList(1, list);
    choice.SetColComboList(2, "");
    inputsLoaded_ = false;
  } else if (col == 1) {
    chosenLevelName = text;
    choice.SetColComboList(2, "");
    inputsLoaded_ = false;
  } else if (col == 2) {
    for (const auto& in : inputs_)
      if (in.name == text) {
        chosenInput = static_cast<std::uint16_t>(in.logical);
        choice.SetTextMatrix(1, 3, std::to_string(in.physical));
      }
  }
}

void CInputMappingDlg::LoadInputList() {
  const std::string switcher = choice.TextMatrix(1, 0);
  if (switcher.empty() || switcher == " ") {
    ui::services().messageBox({LoadString(5003), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  const std::string levelName = choice.TextMatrix(1, 1);
  const auto it = app_.switcherMap.find(switcher);
  int level = -1;
  if (it != app_.switcherMap.end())
    for (std::size_t i = 0; i < it->second.levelNames.size(); ++i)
      if (it->second.levelNames[i] == levelName) {
        level = static_cast<int>(it->second.levelNumbers[i]);
        break;
      }
  if (level < 0) {
    ui::services().messageBox({LoadString(5004), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  chosenLevel = level;
  try {
    inputs_ = ::linkprobe::LoadInputList(app_.servers, static_cast<std::int16_t>(level));
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
  }
  std::string list;
  for (const auto& in : inputs_) list += (list.empty() ? "" : "|") + in.name;
  choice.SetColComboList(2, list);
}

void CInputMappingDlg::ClearOutputs() {
  rows_.clear();
  outputs.SetRows(1);
  printButton.SetEnabled(false);
}

void CInputMappingDlg::Update() {
  ClearOutputs();
  int id = 0;
  if (chosenSwitcher.empty() || choice.TextMatrix(1, 0) == " ")
    id = 5014;
  else if (chosenLevel == -1)
    id = 5013;
  else if (chosenInput == 0xFFFF)
    id = 5012;
  if (id != 0) {
    ui::services().messageBox({LoadString(id), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  std::int16_t count = 0;
  try {
    count = app_.servers.NumOutputs();
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
    return;
  }
  CSearchProgressDlg progress(count);
  progress.SetText(LoadString(5021));
  progress.SetIcon(CSearchProgressDlg::kProgramIcon);
  progress.Show();
  progress_ = &progress;
  const auto end = FindOutputsUsingInput(
      app_.servers, chosenInput,
      [&](int o) {
        ui::services().loop().processEvents();  // Cancel is seen between outputs
        if (progress.IsCancelled())
          return true;
        progress.Step(o);
        return false;
      },
      [this](const ServerError& e) { app_.ReportError(e, __FILE__, __LINE__); }, rows_);
  progress_ = nullptr;
  progress.Unload();
  outputs.SetRows(static_cast<int>(rows_.size()) + 1);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    outputs.SetTextMatrix(row, 0, rows_[r].switcherName);
    outputs.SetTextMatrix(row, 1, rows_[r].levelName);
    outputs.SetTextMatrix(row, 2, rows_[r].outputName);
    outputs.SetTextMatrix(row, 3, std::to_string(rows_[r].physicalOutput));
  }
  if (end == SearchEnd::Done && rows_.empty())
    ui::services().messageBox({LoadString(5015), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
  printButton.SetEnabled(!rows_.empty());
}

std::string CInputMappingDlg::DataLine(const std::string& a, const std::string& b, const std::string& c,
                                       const std::string& d) {
  std::string line(38, ' ');
  const std::pair<std::size_t, const std::string*> parts[] = {{4, &a}, {14, &b}, {24, &c}, {31, &d}};
  for (const auto& [at, text] : parts) {
    if (line.size() < at + text->size())
      line.resize(at + text->size(), ' ');
    line.replace(at, text->size(), *text);
  }
  return line;
}

std::vector<std::string> CInputMappingDlg::PrintOut() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char time[32], date[64];
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::strftime(date, sizeof date, "%B %d, %Y", &local);
  std::vector<std::string> lines{
      std::string("Input Mapping              ") + time + "   " + date,
      "",
      "Selected Input:",
      "    Switcher  Level     LogInp PhyInp",
      "    --------  -----     ------ ------",
      DataLine(choice.TextMatrix(1, 0), choice.TextMatrix(1, 1), choice.TextMatrix(1, 2), choice.TextMatrix(1, 3)),
      "",
      "Outputs using above input:",
      "    Switcher  Level     LogOut PhyOut",
      "    --------  -----     ------ ------"};
  for (const auto& r : rows_)
    lines.push_back(DataLine(r.switcherName, r.levelName, r.outputName, std::to_string(r.physicalOutput)));
  return lines;
}

}  // namespace linkprobe
