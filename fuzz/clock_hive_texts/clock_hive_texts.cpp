// The journal server's clock text (ParseUtc, the time its tests and operators stop its clock
// at) and the settings store's hive names and full paths (parseHive, splitFullPath): any bytes
// as the text. Checks: a clock text that parses is the canonical text of the time it gives; a
// hive name that parses names the same hive in its full form; the path below a hive is part of
// the text.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "platform/registry/Hive.h"
#include "suite/servers/JournalServer/LogSettings.h"

namespace {

namespace journal = suite::journal;

void ClockText(std::string_view text) {
  const auto when = journal::ParseUtc(text);
  if (!when)
    return;
  const std::time_t t = std::chrono::system_clock::to_time_t(*when);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char canonical[80];
  std::snprintf(canonical, sizeof canonical, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  fuzz::Require(text == canonical, "a clock text that parses is the canonical text of its time");
}

void HiveNames(std::string_view text) {
  if (const auto hive = platform::registry::parseHive(text)) {
    const auto again = platform::registry::parseHive(platform::registry::hiveName(*hive));
    fuzz::Require(again && *again == *hive, "a hive's full name parses as the same hive");
  }
  if (const auto split = platform::registry::splitFullPath(text)) {
    fuzz::Require(split->second.size() < text.size(), "the path below the hive is part of the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ClockText(text);
  HiveNames(text);
  return 0;
}
