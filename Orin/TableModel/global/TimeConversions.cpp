#include "Orin/TableModel/global/TimeConversions.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

constexpr std::string_view kTimeConversionsModule = "modUtility";

struct Parts {
  int64_t first = 0, second = 0;
  bool colon = false;
};

// The numbers before and after the first colon; without one, the whole text is the first.
Parts Split(const std::string& text) {
  Parts parts;
  size_t colon = text.find(':');
  parts.colon = colon != std::string::npos;
  parts.first = CLong(Value(text.substr(0, colon)));
  if (parts.colon)
    parts.second = CLong(Value(text.substr(colon + 1)));
  return parts;
}

// Two digits at least; a value below 10 gets a leading "0".
std::string TwoDigits(int64_t n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// A value compared as a number; Empty and the empty text count as 0. Throws
// ConversionError for anything that is no number.
double NumberOrZero(const Value& value) {
  if (value.IsEmpty() || (value.IsText() && value.Text().empty()))
    return 0;
  return ToDouble(value);
}

}  // namespace

int16_t ConvertSecondsFramesStringToFrames(const std::string& sSecondsFrames, int16_t nDefaultValue,
                                           bool bNoColonAssumeFrames, int16_t nMaxFrames) {
  return trace::Guard(kTimeConversionsModule, "Function ConvertSecondsFramesStringToFrames", nDefaultValue, [&]() -> int16_t {
    if (sSecondsFrames.empty())
      return nDefaultValue;
    Parts parts = Split(sSecondsFrames);
    int64_t seconds = parts.colon ? parts.first : (bNoColonAssumeFrames ? 0 : parts.first);
    int64_t frames = parts.colon ? parts.second : (bNoColonAssumeFrames ? parts.first : 0);
    if (seconds < 0) {
      seconds = frames = 0;  // a negative duration is none
    } else if (frames < 0) {
      frames = 0;
    }
    int64_t total = seconds * kFramesPerSecond + frames;
    if (total > INT32_MAX)
      return nDefaultValue;  // the 32-bit sum overflows: the conversion ends silently
    return static_cast<int16_t>(total > nMaxFrames ? nMaxFrames : total);
  });
}

std::string ConvertFramesToSecondsFramesString(const Value& nTotalFrames, int16_t nMaxFrames) {
  return trace::Guard(kTimeConversionsModule, "Function ConvertFramesToSecondsFramesString", std::string(), [&] {
    double value = NumberOrZero(nTotalFrames);
    int32_t frames = value > nMaxFrames ? nMaxFrames : value <= 0 ? 0 : CLong(Value(value));
    return TwoDigits(frames / kFramesPerSecond) + ":" + TwoDigits(frames % kFramesPerSecond);
  });
}

int16_t ConvertHoursMinutesStringToMinutes(const std::string& sHoursMinutes) {
  return trace::Guard(kTimeConversionsModule, "Function ConvertHoursMinutesStringToMinutes", int16_t{0}, [&]() -> int16_t {
    if (sHoursMinutes.empty())
      return 0;
    Parts parts = Split(sHoursMinutes);
    int64_t hours = parts.first;
    int64_t minutes = parts.second < 0 ? 0 : parts.second;
    int64_t total;
    if (hours == 0) {
      total = std::min<int64_t>(minutes, kMaxOffsetMinutes);
      if (sHoursMinutes.find('-') != std::string::npos)
        total = -total;
    } else if (hours > 0) {
      total = hours * 60 + minutes;
      if (total > INT32_MAX)
        return 0;  // overflow ends the conversion silently
      total = std::min<int64_t>(total, kMaxOffsetMinutes);
    } else {
      total = hours * 60 - minutes;
      if (total < INT32_MIN)
        return 0;
      total = std::max<int64_t>(total, -kMaxOffsetMinutes);
    }
    return static_cast<int16_t>(total);
  });
}

std::string ConvertMinutesToHoursMinutesString(const Value& nTotalMinutes) {
  return trace::Guard(kTimeConversionsModule, "Function ConvertMinutesToHoursMinutesString", std::string(), [&] {
    double value = NumberOrZero(nTotalMinutes);
    std::string sign = value < 0 ? "-" : "+";
    if (value < 0)
      value = -value;
    int32_t minutes = value > kMaxOffsetMinutes ? kMaxOffsetMinutes : CLong(Value(value));
    return sign + TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
  });
}

std::string ConvertMinutesToTimeOffset(int16_t nMinutes) {
  return trace::Guard(kTimeConversionsModule, "Function ConvertMinutesToTimeOffset", std::string(), [&] {
    if (nMinutes == INT16_MIN)
      throw std::overflow_error("Overflow");  // its magnitude has no 16-bit form
    int16_t magnitude = static_cast<int16_t>(std::abs(nMinutes));
    trace::Assert(magnitude <= kMaxOffsetMinutes,
                  "The offset is larger than anticipated (" + std::to_string(nMinutes) + ")");
    std::string sign = nMinutes >= 0 ? "+" : "-";
    return sign + TwoDigits(magnitude / 60) + ":" + TwoDigits(magnitude % 60);
  });
}

}  // namespace orin::model
