// The console's settings file and the address texts of the network settings: a settings
// file of any shape reads without a question, and what it reads is written and read back
// the same; an address text that converts gives the same number through its dotted form.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/fuzzCheck.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/TKSConsole/ConsoleSettings.h"
#include "suite/programs/TKSConsole/NetworkSettings.h"

namespace {

suite::console::ConsoleTables& tables() {
  static suite::console::ConsoleTables t = [] {
    suite::console::ConsoleTables made;
    made.subInitServers("/suite/");
    // The application rows without the registry's editor row: their program files only.
    const char* files[] = {"CommandDeck.exe", "SignalEditor.exe",        "JournalViewer.exe", "Logger.exe",
                           "RouterTool.exe",  "VantorMonitorFollow.exe", "KeyPanel.exe",      "CardWatch.exe",
                           "LockBreaker.exe", "LineLoader.exe",          "DirectControl.exe", "RemapTool.exe",
                           "RouterVault.exe", "LinkProbe.exe",           "Orin.exe"};
    for (int i = 1; i < suite::console::kApplicationRows; ++i) made.applications[i].programFile = files[i - 1];
    return made;
  }();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ui::ScriptedUi ui;
  static platform::ui::ServicesScope scope(ui);
  if (size > 0 && data[0] == 'A') {
    // An address text.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto value = suite::console::funct_IPStringToLong(text, false);
    if (value != -1)
      fuzz::Require(suite::console::funct_IPStringToLong(suite::console::funct_LongToIPString(value), false) == value,
                    "an address reads back through its dotted text");
    return 0;
  }
  const auto folder = fuzz::ProcessFolder();
  fuzz::WriteFile(suite::console::SettingsFile(folder), std::span(data, size));
  suite::console::ConsoleSettings read;
  auto t = tables();
  const auto boxes = ui.shownBoxes().size();
  suite::console::subReadSettings(folder, read, t);
  fuzz::Require(ui.shownBoxes().size() == boxes, "an existing file is read without a question");
  fuzz::Require(read.remoteServerName.size() <= 255, "a value arrives cut to 255 characters");
  // What was read is written as a decimal number or a flag text, and reads back the same.
  for (std::int16_t n : {read.colorTheme, read.windowState, read.windowHeight, read.windowWidth, read.windowTop,
                         read.windowLeft, read.configuration})
    fuzz::Require(suite::console::SettingNumber(std::to_string(n)) == n, "a number reads back");
  for (int i = 1; i < suite::console::kApplicationRows; ++i) {
    const bool flag = t.applications[i].autoStart;
    fuzz::Require(suite::console::SettingFlag(flag ? "True" : "False") == flag, "a flag reads back");
  }
  return 0;
}
