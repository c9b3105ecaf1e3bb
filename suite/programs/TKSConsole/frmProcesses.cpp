#include "suite/programs/TKSConsole/frmProcesses.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/TKSConsole/ConsoleFormats.h"

namespace suite::console {

namespace fs = std::filesystem;
using platform::com::ProgramWindows;
using platform::ui::Answer;

namespace {

std::string upperCase(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string stem(const std::string& programFile) {
  std::string name = upperCase(programFile);
  if (name.size() >= 4 && name.ends_with(".EXE"))
    name.resize(name.size() - 4);
  return name;
}

constexpr const char* kBootp = "BOOTPD";
constexpr const char* kProcessesCrLf = "\r\n";

// The installation root a process names in its environment; nothing when it cannot be read.
std::optional<std::string> rootOf(const fs::path& processFolder) {
  std::ifstream in(processFolder / "environ", std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream block;
  block << in.rdbuf();
  return InstallationRootOfEnviron(block.str());
}

}  // namespace

std::vector<std::string> ServerProcesses(const ConsoleTables& tables) {
  const char* root = std::getenv("CORVANE_ROOT");
  return ServerProcesses(tables, "/proc", root ? root : "");
}

std::vector<std::string> ServerProcesses(const ConsoleTables& tables, const std::string& procRoot,
                                         const std::string& installationRoot) {
  std::vector<std::pair<long, std::string>> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(procRoot, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::error_code linkError;
    // A process of another user, or one that has ended, gives no link: left out.
    const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
    if (linkError)
      continue;
    if (rootOf(entry.path()) != installationRoot)
      continue;
    const std::string file = upperCase(exe.filename().string());
    const long pid = std::stol(name);
    for (const auto& row : tables.servers) {
      const std::string wanted = stem(row.programFile);
      if (!wanted.empty() && file.find(wanted) != std::string::npos) {
        char id[32];
        std::snprintf(id, sizeof id, " (%03ld) ", pid);
        found.emplace_back(pid, id + row.programFile);
      }
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> entries;
  for (auto& [pid, text] : found) entries.push_back(std::move(text));
  return entries;
}

frmProcesses::frmProcesses(Console& console) : Form("frmProcesses"), console_(console) {
  SetCaption("TKS Applications and Processes");
  SetClientSize(7875, 6105);
  SetBackColor(0x800000);
  SetStartUpPosition(1);
  lblGuidance.Move(360, 240, 7215, 735);
  lblGuidance.SetCaption(
      "Here is a list of all TKS applications and processes  that are currently running.  It is recommended that all "
      "TKS processes and TKS applications be stopped before running the Corvane Network Suite.");
  lblGuidance.SetFontSize(9.75);
  lblGuidance.SetForeColor(0xFFFFFF);
  lblGuidance.SetBackColor(0x800000);
  for (auto* frame : {&fraApplications, &fraProcesses}) {
    frame->SetBackColor(0x800000);
    frame->SetForeColor(0xFFFFFF);
  }
  fraApplications.Move(360, 1200, 3495, 3855);
  fraApplications.SetCaption("Running Applications");
  lstApplications.Move(240, 360, 3015, 2010);
  lstApplications.SetMultiSelect(2);
  cmdStopApplication.Move(240, 2520, 3015, 495);
  cmdStopApplication.SetCaption("Stop Single Application");
  cmdStopAllApplications.Move(240, 3120, 3015, 495);
  cmdStopAllApplications.SetCaption("Stop All Applications");
  fraProcesses.Move(4080, 1200, 3495, 3855);
  fraProcesses.SetCaption("Running Processes");
  lstProcesses.Move(240, 360, 3015, 3180);
  cmdAccept.Move(1275, 5400, 1935, 495);
  cmdAccept.SetCaption("&Launch TKS");
  cmdExit.Move(4755, 5400, 1935, 495);
  cmdExit.SetCaption("&Exit");

  on.Load.connect([this] {
    okay_ = true;
    RefreshApplications();
    RefreshProcesses();
    if (lstApplications.ListCount() == 0 && lstProcesses.ListCount() == 0) {
      lstApplications.Clear();
      lstProcesses.Clear();
      closing_ = true;
      Unload();
    }
  });
  on.Activate.connect([this] {
    if (console_.settings.autoStart && Loaded()) {
      StopAllApplications();
      close(true);
    }
  });
  cmdStopApplication.on.Click.connect([this] { StopSelectedApplications(); });
  cmdStopAllApplications.on.Click.connect([this] { StopAllApplications(); });
  cmdAccept.on.Click.connect([this] { close(true); });
  cmdExit.on.Click.connect([this] { close(false); });
  on.QueryUnload.connect([this](bool&, int mode) {
    if (closing_ || mode != platform::ui::unloadMode::FormControlMenu)
      return;
    okay_ = true;
    if (lstApplications.ListCount() > 0 || lstProcesses.ListCount() > 0) {
      const std::string text = std::string("Some TKS applications and/or processes are") + kProcessesCrLf +
                               "running.  They should probably be stopped" + kProcessesCrLf +
                               "before launching the TKS Console Application." + kProcessesCrLf + kProcessesCrLf +
                               "Click YES to launch the TKS Console anyway." + kProcessesCrLf + "Click NO to terminate.";
      if (platform::ui::services().messageBox({text, "Verify Processes and Applications", platform::ui::Buttons::YesNo,
                                                platform::ui::MessageIcon::Exclamation, 1}) == Answer::No)
        okay_ = false;
    }
    lstApplications.Clear();
    lstProcesses.Clear();
  });
}

void frmProcesses::close(bool okay) {
  okay_ = okay;
  lstApplications.Clear();
  lstProcesses.Clear();
  closing_ = true;
  Unload();
}

void frmProcesses::RefreshApplications() {
  lstApplications.Clear();
  if (ProgramWindows::FindByTitle(kBootp))
    lstApplications.AddItem(kBootp);
  for (int r = 1; r < kApplicationRows; ++r) {
    auto& row = console_.tables.applications[r];
    windows_[r] = ProgramWindows::FindByTitle(row.windowTitle);
    row.windowHandle = windows_[r] ? windows_[r]->pid : 0;
    if (row.windowHandle > 0)
      lstApplications.AddItem(row.shortCaption);
  }
}

void frmProcesses::RefreshProcesses() {
  lstProcesses.Clear();
  for (auto& entry : ServerProcesses(console_.tables)) lstProcesses.AddItem(entry);
  const bool any = lstApplications.ListCount() > 0;
  cmdStopApplication.SetEnabled(any);
  cmdStopAllApplications.SetEnabled(any);
}

void frmProcesses::StopSelectedApplications() {
  auto& loop = platform::ui::services().loop();
  const int count = lstApplications.ListCount();
  if (lstApplications.SelCount() > 0) {
    for (int i = 0; i < lstApplications.ListCount(); ++i) {
      loop.processEvents();
      if (!lstApplications.Selected(i))
        continue;
      const std::string entry = lstApplications.List(i);
      if (entry == kBootp) {
        if (auto w = ProgramWindows::FindByTitle(kBootp))
          ProgramWindows::PostClose(*w);
        continue;
      }
      for (int r = 1; r < kApplicationRows; ++r)
        if (console_.tables.applications[r].shortCaption == entry && windows_[r])
          ProgramWindows::PostClose(*windows_[r]);
    }
  }
  for (int n = 0; n < count + 6; ++n) {
    loop.processEvents();
    RefreshApplications();
    RefreshProcesses();
  }
}

void frmProcesses::StopAllApplications() {
  for (int i = 0; i < lstApplications.ListCount(); ++i) lstApplications.SetSelected(i, true);
  StopSelectedApplications();
}

}  // namespace suite::console
