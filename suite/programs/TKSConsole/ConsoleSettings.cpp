#include "suite/programs/TKSConsole/ConsoleSettings.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/registry/IniFile.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace {

constexpr std::size_t kReadBuffer = 256;  // a longer value arrives cut to 255 characters

std::string now(const char* pattern) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  char text[64];
  std::strftime(text, sizeof text, pattern, &local);
  return text;
}

std::string read(const platform::registry::IniFile& ini, const char* section, const std::string& key,
                 const char* fallback) {
  auto value = ini.getString(section, key, fallback);
  if (value.size() > kReadBuffer - 1)
    value.resize(kReadBuffer - 1);
  return value;
}

void readNumber(const platform::registry::IniFile& ini, const char* section, const char* key, const char* fallback,
                std::int16_t& target) {
  if (auto n = SettingNumber(read(ini, section, key, fallback)))
    target = *n;
}

void readFlag(const platform::registry::IniFile& ini, const char* section, const std::string& key, bool& target) {
  if (auto f = SettingFlag(read(ini, section, key, "False")))
    target = *f;
}

const char* flagText(bool v) {
  return v ? "True" : "False";
}

}  // namespace

std::filesystem::path SettingsFile(const std::filesystem::path& folder) {
  return folder / (std::string(kProgramTitle) + ".ini");
}

std::optional<std::int16_t> SettingNumber(const std::string& value) {
  // The leading numeric part: blanks, a sign, digits, a fraction and an exponent.
  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
  const char* start = value.c_str() + at;
  char* end = nullptr;
  double d = std::strtod(start, &end);
  // strtod also reads hexadecimal, infinities and NaN: only a plain decimal part counts.
  std::string part(start, end ? static_cast<std::size_t>(end - start) : 0);
  for (char c : part)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
      return std::int16_t{0};
  if (part.empty())
    d = 0;
  double rounded = std::nearbyint(d);  // the default rounding mode: half to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0))
    return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::optional<bool> SettingFlag(const std::string& value) {
  std::string v = value;
  while (!v.empty() && v.back() == ' ') v.pop_back();
  while (!v.empty() && v.front() == ' ') v.erase(v.begin());
  if (platform::sys::equalsIgnoringCase(v, "True"))
    return true;
  if (platform::sys::equalsIgnoringCase(v, "False"))
    return false;
  if (v.empty())
    return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  if (!end || *end != '\0' || std::isnan(d) || std::isinf(d))
    return std::nullopt;
  for (char c : v)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
      return std::nullopt;
  return d != 0;
}

void subReadSettings(const std::filesystem::path& folder, ConsoleSettings& settings, ConsoleTables& tables) {
  const auto file = SettingsFile(folder);
  platform::registry::IniFile ini(file);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    auto answer = platform::ui::services().messageBox(
        {"The File '" + std::string(kProgramTitle) + ".ini' needs to be created." + CR + CR + "Create one now?",
         "Create System File", platform::ui::Buttons::YesNo, platform::ui::MessageIcon::Question, 0});
    if (answer != platform::ui::Answer::Yes)
      return;
    ini.writeString(kProgramTitle, "Created", now("%m.%d.%Y %H:%M:%S"));
    ini.writeString("CONFIGURATION", "Current", "0");
    subWriteSettings(folder, settings, tables);
  }
  settings.remoteServerName = read(ini, "REMOTE SERVER", "ServerName", "");
  // The remote server is chosen only by a value holding "Yes" in exactly this case.
  settings.serverChoiceLocal = read(ini, "REMOTE SERVER", "Selected", "No").find("Yes") == std::string::npos;
  readNumber(ini, "APPLICATION", "ColorTheme", "0", settings.colorTheme);
  readNumber(ini, "APPLICATION", "WindowState", "0", settings.windowState);
  readNumber(ini, "APPLICATION", "WindowFormHeight", "9500", settings.windowHeight);
  readNumber(ini, "APPLICATION", "WindowFormWidth", "9500", settings.windowWidth);
  readNumber(ini, "APPLICATION", "WindowFormTop", "0", settings.windowTop);
  readNumber(ini, "APPLICATION", "WindowFormLeft", "0", settings.windowLeft);
  readNumber(ini, "CONFIGURATION", "Current", "0", settings.configuration);
  readFlag(ini, "CONFIGURATION", "AutoStart", settings.autoStart);
  for (int i = 1; i < kApplicationRows; ++i)
    readFlag(ini, "AUTOSTARTAPPS", tables.applications[i].programFile, tables.applications[i].autoStart);
}

void subWriteSettings(const std::filesystem::path& folder, const ConsoleSettings& settings,
                      const ConsoleTables& tables) {
  platform::registry::IniFile ini(SettingsFile(folder));
  auto w = [&](const char* section, const std::string& key, const std::string& value) {
    ini.writeString(section, key, value);
  };
  w(kProgramTitle, "Title", kProgramTitle);
  w(kProgramTitle, "Application", "TKS_Console");
  w(kProgramTitle, "Comments", "TKS Control Console");
  w(kProgramTitle, "Version", "6.0.0");
  w(kProgramTitle, "Company", "Tarnwood");
  w(kProgramTitle, "Copyright", "");
  w(kProgramTitle, "Trademark", "");
  w(kProgramTitle, "", "");
  w("REMOTE SERVER", "ServerName", settings.remoteServerName);
  w("REMOTE SERVER", "Selected", settings.serverChoiceLocal ? "No" : "Yes");
  w("REMOTE SERVER", "", "");
  w("LOCAL SERVER", "ServerName", settings.localServerLabel);
  w("LOCAL SERVER", "Selected", settings.serverChoiceLocal ? "Yes" : "No");
  w("LOCAL SERVER", "", "");
  w("APPLICATION", "LastUpdate", now("%d.%m.%Y %H:%M:%S"));
  w("APPLICATION", "ColorTheme", std::to_string(settings.colorTheme));
  w("APPLICATION", "WindowState", std::to_string(settings.windowState));
  w("APPLICATION", "WindowFormHeight", std::to_string(settings.windowHeight));
  w("APPLICATION", "WindowFormWidth", std::to_string(settings.windowWidth));
  w("APPLICATION", "WindowFormTop", std::to_string(settings.windowTop));
  w("APPLICATION", "WindowFormLeft", std::to_string(settings.windowLeft));
  w("APPLICATION", "", "");
  w("CONFIGURATION", "Current", std::to_string(settings.configuration));
  w("CONFIGURATION", "AutoStart", flagText(settings.autoStart));
  w("CONFIGURATION", "", "");
  for (int i = 1; i < kApplicationRows; ++i)
    w("AUTOSTARTAPPS", tables.applications[i].programFile, flagText(tables.applications[i].autoStart));
  w("AUTOSTARTAPPS", "", "");
}

}  // namespace suite::console
