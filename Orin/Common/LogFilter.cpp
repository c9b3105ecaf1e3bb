#include "Orin/Common/LogFilter.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "Orin/Common/ErrorInterceptorForm.h"
#include "Orin/Common/RegistryAccess.h"
#include "Orin/Logger/Application.h"
#include "Orin/Logger/Clock.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/ui/services/UiServices.h"

namespace orin::common {

namespace {

using platform::registry::Hive;

// A key of the switches, opened once for all its reads; nothing when it cannot be opened.
std::optional<RegistryAccess::Key> openSwitches(const std::string& path) {
  try {
    return RegistryAccess::OpenKey(Hive::LocalMachine, path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A switch or the mask as text, read as the registry routines read every value: one stored
// as a number reads as its bytes up to the first zero byte, so a number 1 is the character
// with code 1 and the switch stays off.
std::string valueOf(const std::optional<RegistryAccess::Key>& key, const char* name, const std::string& def) {
  return key ? RegistryAccess::QueryValue(*key, name, def) : def;
}

bool switchOn(const std::optional<RegistryAccess::Key>& key, const char* name, const char* def) {
  return valueOf(key, name, def) == "1";
}

std::string trimmed(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The warning box shown when an error cannot be logged.
std::string warningText(const std::string& text) {
  return "An unexpected error has occurred (" + text + ").\r\n\r\n" +
         "You may continue to use this product, but please\r\n\r\n"
         "1. Promptly report the error to Technical Support.\r\n"
         "2. Exit the Corvane Configurator without saving your set.\r\n"
         "3. Re-run the Corvane Configurator and, if possible, avoid\r\n"
         "the actions which resulted in an error until you get\r\n"
         "direction from Technical Support.\r\n\r\n"
         "Sorry for the inconvenience.\r\n\r\n"
         "Press 'Yes' after thoroughly reading the above message.";
}

}  // namespace

std::int32_t LogFilter::parseMask(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos)
    return 0;
  if (text.compare(i, 2, "&H") == 0 || text.compare(i, 2, "&h") == 0) {
    std::size_t end = i + 2;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == i + 2 || end - (i + 2) > 8)
      return 0;
    auto value = static_cast<std::uint32_t>(std::stoul(text.substr(i + 2, end - i - 2), nullptr, 16));
    // Up to four digits are a 16-bit number, up to eight a 32-bit one, both signed.
    if (end - (i + 2) <= 4)
      return static_cast<std::int16_t>(value);
    return static_cast<std::int32_t>(value);
  }
  std::size_t end = i;
  if (end < text.size() && (text[end] == '-' || text[end] == '+'))
    ++end;
  std::size_t digits = end;
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
  if (end == digits)
    return 0;
  double value = 0;
  if (std::sscanf(text.substr(i, end - i).c_str(), "%lf", &value) != 1)
    return 0;
  value = std::nearbyint(value);  // half to even
  if (value < -2147483648.0 || value > 2147483647.0)
    return 0;
  return static_cast<std::int32_t>(value);
}

void LogFilter::Initialize(const std::string& component) {
  component_ = component;
  const std::string loggingKey = kLoggingKey;
  const auto key = openSwitches(loggingKey);
  bool stepping = switchOn(key, "EnableStepInStepOut", "0");
  m_bEnableStepInStepOut = stepping;
  m_bIncludeRoutineArguments = stepping && switchOn(key, "IncludeRoutineArguments", "0");
  if (!switchOn(key, "EnableLogging", "0")) {
    m_bEnableStepInStepOut = false;
    m_bIncludeRoutineArguments = false;
    return;
  }
  builder_ = orin::logger::Application::CreateLog(kLogName);
  bool autoCreate = switchOn(key, "AutoCreateLogFile", "0");
  if (autoCreate) {
    // The folder's default is the installation root, where the system drive's root was.
    auto folder = valueOf(key, "LogFiles", platform::registry::installationRoot().string());
    auto now = orin::logger::clock().now();
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d.nci", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    // The first component of the process names the shared trace's file: a later one, started in
    // a later second, would otherwise move the trace to its own time's name.
    if (builder_->GetFilename().empty())
      builder_->Filename(std::filesystem::path(folder) / name);
  }
  builder_->AutoOpen(autoCreate && switchOn(key, "AutoOpen", "0"));
  const auto componentKey = openSwitches(loggingKey + "\\" + component);
  mask_ = parseMask(valueOf(componentKey, "Mask", "0"));
  enableAssertions_ = switchOn(componentKey, "EnableAssertions", "1");
  enableCounts_ = switchOn(componentKey, "EnableCounts", "1");
  enableErrors_ = switchOn(componentKey, "EnableErrors", "1");
  enableMessages_ = switchOn(componentKey, "EnableMessages", "1");
  enableTimers_ = switchOn(componentKey, "EnableTimers", "1");
  loggingOn_ = true;
}

std::filesystem::path LogFilter::traceFile() const {
  return loggingOn_ && builder_ ? builder_->GetFilename() : std::filesystem::path();
}

void LogFilter::StepIn(const std::string& module, const std::string& routine, const std::string& arguments) {
  if (loggingOn_)
    builder_->StepIn(module + " " + routine + " " + arguments);
}

void LogFilter::StepOut(const std::string& module, const std::string& routine, const std::string& arguments) {
  if (loggingOn_)
    builder_->StepOut(module + " " + routine + " " + arguments);
}

void LogFilter::AddMessage(const std::string& text, Icons icon, std::int32_t mask) {
  if (passes(mask) && loggingOn_ && enableMessages_)
    WriteMessage(text, icon);
}

void LogFilter::WriteMessage(const std::string& text, Icons icon) {
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find("\r\n", start);
    auto piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty())
      builder_->AddMessage(piece, component_, icon);
    if (end == std::string::npos)
      break;
    start = end + 2;
  }
}

void LogFilter::Assert(bool condition, const std::string& text, std::int32_t mask) {
  if (passes(mask) && loggingOn_ && enableAssertions_ && !condition) {
    WriteMessage("Assertion Failed: " + text, orin::logger::Icon_RedFlag);
  }
}

void LogFilter::StartTimer(const std::string& name, std::int32_t mask) {
  if (passes(mask) && loggingOn_ && enableTimers_)
    builder_->StartTimer(name);
}

void LogFilter::StopTimer(const std::string& name, const std::string& label, Icons icon, std::int32_t mask) {
  if (passes(mask) && loggingOn_ && enableTimers_)
    builder_->StopTimer(name, label, component_, icon);
}

void LogFilter::ResetCounts() {
  std::lock_guard lock(countsMutex_);
  counts_.clear();
  countOrder_.clear();
}

std::vector<std::string> LogFilter::CountNames() const {
  std::lock_guard lock(countsMutex_);
  return countOrder_;
}

void LogFilter::changeCount(const std::string& key, int delta, std::int32_t mask) {
  if (!(passes(mask) && loggingOn_ && enableCounts_))
    return;
  std::lock_guard lock(countsMutex_);
  auto [entry, added] = counts_.try_emplace(key, 0);
  if (added)
    countOrder_.push_back(key);
  entry->second += delta;
}

std::int64_t LogFilter::Count(const std::string& key) const {
  std::lock_guard lock(countsMutex_);
  auto entry = counts_.find(key);
  return entry == counts_.end() ? 0 : entry->second;
}

void LogFilter::IncrementCount(const std::string& key, std::int32_t mask) {
  changeCount(key, 1, mask);
}
void LogFilter::DecrementCount(const std::string& key, std::int32_t mask) {
  changeCount(key, -1, mask);
}

void LogFilter::CheckCount(const std::string& key, std::int64_t expected, const std::string& text, Icons icon,
                           std::int32_t mask) {
  if (!(passes(mask) && loggingOn_ && enableCounts_))
    return;
  std::int64_t count = 0;
  {
    std::lock_guard lock(countsMutex_);
    if (auto entry = counts_.find(key); entry != counts_.end())
      count = entry->second;
  }
  if (count != expected)
    WriteMessage(text + " (" + std::to_string(count) + ")", icon);
}

void LogFilter::SaveAs(const std::filesystem::path& file) {
  if (loggingOn_)
    builder_->Save(file);
}

void LogFilter::ReportError(const std::string& module, const std::string& routine, const std::string& arguments,
                            const ComponentError& error) {
  // Guards against a report while one is on screen; cleared afterwards, so every
  // later error is reported too.
  if (reporting_.exchange(true))
    return;
  struct Clear {
    std::atomic<bool>& flag;
    ~Clear() { flag = false; }
  } clear{reporting_};

  std::string text = module + " " + routine + " " + arguments;
  if (error.number() != 0) {
    text = trimmed(text + "  Error: " + error.description() + "-" + std::to_string(error.number()));
  }
  auto& ui = platform::ui::services();
  if (loggingOn_ && enableErrors_) {
    ErrorInterceptorForm form;
    form.Load();
    ui.showModal(form);
    WriteMessage(text + " User-supplied info: " + form.Explanation(), orin::logger::Icon_Error);
    form.Close();
    return;
  }
  platform::ui::MessageBox box{warningText(text), "Program Error Intercepted", platform::ui::Buttons::YesNo,
                               platform::ui::MessageIcon::Exclamation, 1};
  // Asked again until the user answers Yes.
  while (ui.messageBox(box) != platform::ui::Answer::Yes && ui.interactive()) {
  }
}

}  // namespace orin::common
