#include "suite/lib/clientkit/frmAbout.h"

#include <ctime>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/ReleaseText.h"

namespace suite::clientkit {

namespace {

constexpr const char* kUnavailable = "System Information Is Unavailable At This Time";

int currentYear() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return local.tm_year + 1900;
}

// A command line split at blanks; double quotes keep blanks inside a word. Never run
// through a shell.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any)
        out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any)
    out.push_back(word);
  return out;
}

bool run(const std::vector<std::string>& command) {
  if (command.empty())
    return false;
  try {
    platform::sys::Process::start(command.front(), {command.begin() + 1, command.end()});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::optional<std::string> GetKeyValue(platform::registry::Hive root, const std::string& keyPath,
                                       const std::string& valueName) {
  try {
    platform::registry::SettingsStore store;
    auto stored = store.bytes(root, keyPath, valueName);
    if (!stored)
      return std::nullopt;
    std::string bytes = *stored;
    if (bytes.size() > 1024)
      return std::nullopt;
    if (!bytes.empty() && bytes.back() == '\0')
      bytes.pop_back();
    return bytes;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

frmAbout::frmAbout(ProgramIdentity identity) : Form("frmAbout"), identity_(std::move(identity)) {
  SetClientSize(5730, 3780);
  SetStartUpPosition(1);
  picIcon.Move(240, 120, 3135, 975);
  picIcon.SetCaption("Corvane");
  picIcon.SetFontBold(true);
  picIcon.SetFontSize(24);
  picIcon.SetAlignment(2);
  picIcon.SetBackColor(0x803000);  // the product's dark blue
  picIcon.SetForeColor(0xFFFFFF);
  lblTitle.Move(240, 1200, 5280, 225);
  lblTitle.SetCaption("Corvane Network Suite -- ");
  lblVersion.Move(240, 1440, 5280, 225);
  lblNotice.Move(240, 1920, 5280, 210);
  txtDescription.Move(240, 2160, 5415, 495);
  txtDescription.SetMultiLine(true);
  txtDescription.SetLocked(true);
  Line1.SetX1(120);
  Line1.SetX2(5684);
  Line1.SetY1(2760);
  Line1.SetY2(2760);
  Line1.SetBorderColor(0x808080);
  Line2.SetX1(90);
  Line2.SetX2(5654);
  Line2.SetY1(2760);
  Line2.SetY2(2760);
  Line2.SetBorderColor(0xFFFFFF);
  lblDisclaimer.Move(240, 2880, 3870, 825);
  cmdOK.Move(4245, 2880, 1260, 345);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdOK.SetCancel(true);
  cmdSysInfo.Move(4260, 2880 + 480, 1245, 345);
  cmdSysInfo.SetCaption("&System Info...");

  on.Load.connect([this] { Form_Load(); });
  cmdOK.on.Click.connect([this] { Unload(); });
  cmdSysInfo.on.Click.connect([this] { StartSysInfo(); });
}

frmAbout::~frmAbout() = default;

void frmAbout::Form_Load() {
  SetCaption("About " + identity_.title);
  lblTitle.SetCaption("Corvane Network Suite -- " + identity_.title);
  lblVersion.SetCaption("Version " + ReleasePart(ReleaseText()));
  lblNotice.SetCaption(identity_.legalNotice.empty() ? "\xC2\xA9 " + std::to_string(currentYear())
                                                     : identity_.legalNotice);
  if (identity_.fileDescription.empty()) {
    txtDescription.SetText("");
    txtDescription.SetVisible(false);
  } else {
    txtDescription.SetText(identity_.fileDescription);
    txtDescription.SetVisible(true);
  }
  lblDisclaimer.SetCaption("This program is protected by copyright law and international treaties.");
}

void frmAbout::StartSysInfo() {
  using platform::registry::Hive;
  bool started = false;
  if (auto path = GetKeyValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH")) {
    // The first place wins, even when its command does not start.
    started = run(words(*path));
  } else if (auto folder = GetKeyValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO")) {
    std::filesystem::path program = std::filesystem::path(*folder) / "MSINFO32.EXE";
    std::error_code ec;
    started = std::filesystem::is_regular_file(program, ec) && run({program.string()});
  }
  if (!started)
    platform::ui::services().messageBox({kUnavailable, "", platform::ui::Buttons::Ok, platform::ui::MessageIcon::None});
}

}  // namespace suite::clientkit
