#include "Orin/TableModel/core/values/TimeFunctions.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

constexpr std::string_view kTimeFunctionsModule = "modUtility";

void FillWithNow(std::string& time) {
  if (!time.empty())
    return;
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  time = buf;
}

int16_t Part(const std::string& text) {
  return ToInteger(Value(text));
}

// 1-based position of the first ":" (0 for none), and of the first ":" after it,
// counted from the character that follows the first (0 for none).
std::pair<size_t, size_t> Colons(const std::string& time) {
  size_t p1 = time.find(':');
  if (p1 == std::string::npos)
    return {0, 0};
  size_t p2 = time.substr(p1 + 1, 999).find(':');
  return {p1 + 1, p2 == std::string::npos ? 0 : p2 + 1};
}

}  // namespace

int16_t TimeHour(std::string& time, bool b24Hour) {
  return trace::Guard(kTimeFunctionsModule, "Function TimeHour", int16_t{0}, [&] {
    FillWithNow(time);
    auto [p1, p2] = Colons(time);
    if (p1 == 0)
      throw std::invalid_argument("Invalid procedure call or argument");
    int16_t hour = Part(time.substr(0, p1 - 1));
    if (b24Hour) {
      if (time.find("pm") != std::string::npos && hour < 12)
        hour = static_cast<int16_t>(hour + 12);
      // 12 in the morning is the first hour of the day.
      if (time.find("am") != std::string::npos && hour == 12)
        hour = 0;
    }
    return hour;
  });
}

int16_t TimeMin(std::string& time) {
  return trace::Guard(kTimeFunctionsModule, "Function TimeMin", int16_t{0}, [&] {
    FillWithNow(time);
    auto [p1, p2] = Colons(time);
    if (p1 == 0 || p2 == 0)
      throw std::invalid_argument("Invalid procedure call or argument");
    return Part(time.substr(p1, p2 - 1));
  });
}

int16_t TimeSec(std::string& time) {
  return trace::Guard(kTimeFunctionsModule, "Function TimeSec", int16_t{0}, [&] {
    FillWithNow(time);
    auto [p1, p2] = Colons(time);
    const size_t start = p1 + p2;  // 0-based index of the character after the second (or only) ":"
    if (start >= time.size())
      throw std::invalid_argument("Type mismatch");
    return Part(time.substr(start, 2));
  });
}

std::string GetShortName(const std::string& longFileName) {
  return trace::Guard(kTimeFunctionsModule, "Function GetShortName", std::string(), [&] {
    std::error_code ec;
    const bool found = !longFileName.empty() && std::filesystem::exists(longFileName, ec);
    const std::string shortName = found ? longFileName : std::string();
    trace::AddMessage(
        "iLen=255  lRetVal=" + std::to_string(shortName.size()) + "  Long=" + longFileName + "  Short=" + shortName,
        trace::Icon_Object, 8);
    trace::AddMessage("GetShortName=" + shortName, trace::Icon_Object, 8);
    return shortName;
  });
}

}  // namespace orin::model
