#include "suite/clients/controls/matrixcontrol/RequestChecks.h"

#include <algorithm>
#include <string>

#include "suite/lib/clientkit/AutomationError.h"

namespace suite::controls {

namespace {

[[noreturn]] void refuse(const std::string& text) {
  throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, text);
}

}  // namespace

std::size_t CheckCount(std::int16_t count, std::size_t limit, const char* tooMany) {
  if (count < 1)
    refuse("Invalid count " + std::to_string(count) + ".");
  if (static_cast<std::size_t>(count) > limit)
    refuse(tooMany);
  return static_cast<std::size_t>(count);
}

void CheckArrays(std::size_t n, std::initializer_list<std::span<const std::int16_t>> arrays) {
  for (auto a : arrays)
    if (a.size() < n)
      refuse("An array holds fewer entries than the count (" + std::to_string(a.size()) + " of " + std::to_string(n) +
             ").");
}

void CheckNumber(const char* what, std::int32_t value, std::int32_t count) {
  if (value < 0 || value >= count)
    refuse(std::string(what) + " " + std::to_string(value) + " is outside 0 to " + std::to_string(count - 1) + ".");
}

void CheckCode(std::int16_t code, std::initializer_list<std::int16_t> allowed) {
  if (std::find(allowed.begin(), allowed.end(), code) == allowed.end())
    refuse("Invalid request code " + std::to_string(code) + ".");
}

}  // namespace suite::controls
