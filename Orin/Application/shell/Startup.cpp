#include "Orin/Application/shell/Startup.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/OSVersion.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/frmSplash.h"
#include "Orin/Application/shell/modGlobal.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageIcon;

namespace {
constexpr const char* kRunningTitle = "Corvane Configurator Is Already Running";

// Whether this user may write the settings store of the installation root: its machine
// file and the folder beside it (the store keeps its journal there), or, before the store
// exists, the nearest folder on the way to it that does.
bool SettingsWritable(const fs::path& root) {
  std::error_code ec;
  fs::path folder = root / "Config" / "Settings";
  const fs::path machine = folder / "machine.db";
  if (fs::exists(machine, ec) && ::access(machine.c_str(), W_OK) != 0)
    return false;
  while (!folder.empty() && !fs::exists(folder, ec) && folder != folder.parent_path()) folder = folder.parent_path();
  return ::access(folder.c_str(), W_OK) == 0;
}
}  // namespace

Startup::Startup() = default;

Startup::~Startup() {
  main_.reset();
  scope_.reset();
  filter_.reset();
}

std::string Startup::WarningW() {
  return "The Tarnwood Configuration Editor is currently running.\r\n\r\n"
         "There is a HIGH risk that configuration sets will be corrupted\r\n"
         "when the two configuration editors are running concurrently.\r\n\r\n"
         "To avoid corrupting sets, DO NOT modify any data using the\r\n"
         "Tarnwood Configuration Editor.  Use the Tarnwood Configuration\r\n"
         "Editor only to view tables if the Corvane Configurator is also\r\n"
         "running!\r\n\r\n"
         "Please exit the Tarnwood Configuration Editor (Highly Recommended)";
}

std::string Startup::QuestionQ1() {
  return "Switch to the Corvane Configurator that is already running?\r\n\r\n"
         "(Selecting 'No' will execute a second instance of the Corvane Configurator.\r\n"
         " Running multiple instances is not recommended.)";
}

std::string Startup::QuestionQ2() {
  return "The Corvane Configurator is already running.\r\n\r\n"
         "There is a risk that configuration sets may be corrupted\r\n"
         "when two instances of the Corvane Configurator are run concurrently.\r\n\r\n"
         "To avoid corrupting sets when running two instances of the program,\r\n"
         "only modify sets with the first instance of the Corvane Configurator.\r\n"
         "The second instance of the program should not be used to modify tables,\r\n"
         "Save, SaveAs, Compile, Vga-Gen, Zip, UnZip or to perform any other \r\n"
         "operation that may result in data being changed or written to disk.\r\n\r\n"
         "Run multiple instances of the Corvane Configurator at your own risk!\r\n"
         "Backup any sets you will be editing before proceeding.\r\n\r\n"
         "Run another instance of the Corvane Configurator?\r\n";
}

bool Startup::StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Startup::GetWindowCaption(const platform::com::ProgramWindow* window) {
  if (!window)
    return {};
  return window->window.caption.substr(0, 255);
}

bool Startup::EnumWindowsProc(const platform::com::ProgramWindow& window) {
  const std::string caption = GetWindowCaption(&window);
  auto& ui = platform::ui::services();
  if (caption == kOtherEditor) {
    ui.messageBox({WarningW(), "Tarnwood Configuration Editor & Corvane Configurator Are Both Running", Buttons::Ok,
                   MessageIcon::Critical, 0});
    return true;
  }
  if (!StartsWith(caption, kInstancePrefix))
    return true;
  running_ = window;
  if (ui.messageBox({QuestionQ1(), kRunningTitle, Buttons::YesNo, MessageIcon::Question, 0}) == Answer::Yes) {
    platform::com::ProgramWindows::BringToFront(window);
    return false;
  }
  if (ui.messageBox({QuestionQ2(), kRunningTitle, Buttons::YesNo, MessageIcon::Exclamation, 1}) == Answer::Yes) {
    running_.reset();
    return false;
  }
  platform::com::ProgramWindows::BringToFront(window);
  return false;
}

std::optional<platform::com::ProgramWindow> Startup::FindRunningInstance() {
  running_.reset();
  std::vector<platform::com::RunningProgram> programs;
  try {
    programs = platform::com::ProgramWindows::Running();
  } catch (const std::exception&) {
    return std::nullopt;  // the instance check cannot fail visibly
  }
  const pid_t self = getpid();
  for (const auto& program : programs) {
    if (program.pid == self)
      continue;
    for (const auto& window : program.windows)
      if (!EnumWindowsProc({program.pid, program.programName, window}))
        return running_;
  }
  return running_;
}

void Startup::HoldSplash() {
  auto& loop = platform::ui::services().loop();
  const std::int64_t until = loop.now() + 2000;
  while (loop.now() < until) {
    loop.processEvents();
    // A loop on a manual clock moves it on to the end of the hold; a real one waits for it.
    if (auto* headless = dynamic_cast<platform::ui::HeadlessLoop*>(&loop))
      headless->advance(until - loop.now());
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

frmMain* Startup::Main() {
  if (FindRunningInstance())
    return nullptr;
  filter_ = std::make_unique<orin::common::LogFilter>("Application");
  scope_ = std::make_unique<TraceFilterScope>(*filter_);
  OSVersion::LogVersionInfo();
  auto fail = [&](const std::string& first, const std::string& second) {
    modGlobal::MsgBoxAndLog(first + "\r\n" + second, modGlobal::vbCritical | modGlobal::vbOKOnly);
    installationFailed_ = true;
    return nullptr;
  };
  // The installation named (CORVANE_ROOT) is checked before its settings are touched: a
  // missing folder, or settings this user may not write, are told as such, not as a
  // failure to create a key.
  const std::string named = platform::registry::installationRoot().string();
  const std::string layOut = "no installation at " + named + ": lay one out with scripts/orin-root " + named;
  std::error_code ec;
  if (!fs::is_directory(named, ec))
    return fail(layOut, "The Corvane Path was not found in the registry.");
  if (!SettingsWritable(named))
    return fail("the settings of " + named + " cannot be written by this user",
                "Start the editor as a user who may write them, or lay out an installation of your own with "
                "scripts/orin-root DIR and set CORVANE_ROOT to DIR.");
  const bool found = modGlobal::SetCorvanePath();
  const std::string& root = modGlobal::g_sCorvanePath;
  if (!found && root.empty())
    return fail(layOut, "The Corvane Path was not found in the registry.");
  if (!found)
    return fail("no installation at " + root + " (named by the settings of " + named +
                    "): lay one out with scripts/orin-root " + named,
                "The Corvane Path in the registry is invalid (" + root + ").");
  std::optional<fs::path> password;
  if (auto config = platform::sys::findIgnoringCase(root, "Config"))
    if (auto common = platform::sys::findIgnoringCase(*config, "Common"))
      password = platform::sys::findIgnoringCase(*common, "Password");
  if (!password || !fs::is_regular_file(*password, ec))
    return fail("There are files missing in " + root + ".", "Corvane may need to be re-installed.");

  frmSplash splash;
  splash.Show();
  HoldSplash();
  main_ = std::make_unique<frmMain>();
  main_->Load();
  splash.Unload();
  main_->Show();
  return main_.get();
}

}  // namespace orin::editor
