#pragma once
// The catalogue of event-log messages: 128 printf texts indexed by message number, with
// the arguments each text consumes and the classes the posting components give it.

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "RouterControl/core/log/events/eventWord.h"

namespace rc {

// How an argument word is read by its text's conversion.
enum ArgType : std::uint8_t {
  ARG_NONE = 0,
  ARG_LONG = 1,      // %ld
  ARG_INT = 3,       // %d, %02d
  ARG_UNSIGNED = 4,  // %u, %x, %X, %02x, %04x
  ARG_STRING = 9,    // %s: the text is copied into the event
};

struct LogMessage {
  static constexpr std::size_t kMaxArgs = 7;

  const char* text;  // every text but the last ends with " (%s:%d)": the posting file and line
  std::uint8_t argCount;
  std::array<std::uint8_t, kMaxArgs> argTypes;  // ArgType per argument; the rest ARG_NONE
  std::array<std::uint32_t, 3> postedAs;        // EventClass masks in use for it; 0 = unused slot
};

constexpr std::size_t kLogMessageCount = 128;

// The whole catalogue, indexed by message number.
std::span<const LogMessage> getLogMessages();

// Prints the catalogue text of `number` and a line break; 0, or -1 with "Out of range"
// for a number outside the catalogue.
int printError(int number, std::FILE* out = stdout);

}  // namespace rc
