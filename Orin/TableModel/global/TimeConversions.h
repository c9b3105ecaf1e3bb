#pragma once

// The configuration's short time texts. A duration in video frames is seconds
// and frames, "ss:ff", at a fixed 30 frames per second whatever the set's video
// standard; a time offset is sign, hours and minutes, "+hh:mm", within twelve
// hours either way. Parts of a text are read as CLong reads them: no number
// counts as 0, fractions round halves to even; only the first ":" counts.

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

constexpr int32_t kFramesPerSecond = 30;
constexpr int32_t kMaxOffsetMinutes = 720;

// Frames of an "ss:ff" text, at most `nMaxFrames`; the empty text (and a
// seconds part so large the total overflows) gives `nDefaultValue`. Without a
// colon the text is frames, or seconds when `bNoColonAssumeFrames` is false.
int16_t ConvertSecondsFramesStringToFrames(const std::string& sSecondsFrames, int16_t nDefaultValue = 0,
                                           bool bNoColonAssumeFrames = true, int16_t nMaxFrames = 299);
// "ss:ff" of a frame count limited to 0..nMaxFrames (Empty and the empty text
// are 0). A value that is no number is a reported failure: the empty text.
std::string ConvertFramesToSecondsFramesString(const Value& nTotalFrames, int16_t nMaxFrames = 299);
// Minutes of a "[+-]hh:mm" text, limited to -720..720; 0 for the empty text.
int16_t ConvertHoursMinutesStringToMinutes(const std::string& sHoursMinutes);
// "+hh:mm" of minutes limited to -720..720 (Empty and the empty text are 0). A
// value that is no number is a reported failure: the empty text.
std::string ConvertMinutesToHoursMinutesString(const Value& nTotalMinutes);
// "+hh:mm" of minutes without a limit; beyond twelve hours records the assertion
// "The offset is larger than anticipated (n)". -32768 is a reported failure.
std::string ConvertMinutesToTimeOffset(int16_t nMinutes);

}  // namespace orin::model
