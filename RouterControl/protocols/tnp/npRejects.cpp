#include "RouterControl/protocols/tnp/npRejects.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

// A trace shows at most one frame's bound of the bytes.
constexpr std::size_t kTracedBytes = 123;

rtos::Mutex mutex;
std::map<std::uint16_t, NpRejects::Counts> counts;  // by logical panel; guarded by mutex

}  // namespace

NpRejects::Kind NpRejects::KindOf(NpFrameReader::Fault fault) {
  switch (fault) {
    case NpFrameReader::Fault::kNoStart:
      return kNoStart;
    case NpFrameReader::Fault::kIdentifier:
      return kIdentifier;
    case NpFrameReader::Fault::kOverLength:
      return kOverLength;
    case NpFrameReader::Fault::kEmbeddedSoh:
      return kEmbeddedSoh;
    case NpFrameReader::Fault::kChecksum:
      break;
  }
  return kChecksum;
}

const char* NpRejects::Text(Kind kind) {
  static constexpr const char* texts[kKinds] = {"no SOH",       "no identifier N", "over-long frame",
                                                "embedded SOH", "checksum error",  "unknown command word"};
  return kind >= 0 && kind < kKinds ? texts[kind] : "";
}

std::string NpRejects::Printable(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

void NpRejects::Count(std::uint16_t panel, Kind kind, std::string_view bytes, std::size_t dropped) {
  {
    std::lock_guard lock(mutex);
    ++counts[panel][kind];
  }
  std::string shown = Printable(bytes.substr(0, kTracedBytes));
  if (bytes.size() > kTracedBytes)
    shown += "... (" + std::to_string(bytes.size()) + " bytes)";
  const std::string rest = dropped > 0 ? " (and the " + std::to_string(dropped) + " bytes after it)" : "";
  rtos::logMsg("TNP panel %d: %s, dropped unanswered%s: %s\n", panel, Text(kind), rest.c_str(), shown.c_str());
}

NpRejects::Counts NpRejects::Totals() {
  Counts total{};
  std::lock_guard lock(mutex);
  for (const auto& [panel, c] : counts) {
    for (int k = 0; k < kKinds; ++k) total[k] += c[k];
  }
  return total;
}

int NpRejects::Show() {
  static constexpr const char* columns[kKinds] = {"no SOH",    "no N",     "too long",
                                                  "embed SOH", "checksum", "unknown word"};
  std::map<std::uint16_t, Counts> copy;
  {
    std::lock_guard lock(mutex);
    copy = counts;
  }
  rtos::shellPrintf("TNP input dropped without a reply, by panel and kind:\n");
  rtos::shellPrintf("panel");
  for (const char* column : columns) rtos::shellPrintf(" %12s", column);
  rtos::shellPrintf("\n");
  const auto row = [](const std::string& label, const Counts& c) {
    rtos::shellPrintf("%-5s", label.c_str());
    for (std::uint32_t n : c) rtos::shellPrintf(" %12lu", static_cast<unsigned long>(n));
    rtos::shellPrintf("\n");
  };
  Counts total{};
  for (const auto& [panel, c] : copy) {
    row(std::to_string(panel), c);
    for (int k = 0; k < kKinds; ++k) total[k] += c[k];
  }
  row("all", total);
  return 0;
}

void NpRejects::Clear() {
  std::lock_guard lock(mutex);
  counts.clear();
}

}  // namespace rc
