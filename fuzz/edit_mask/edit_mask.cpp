// Edit masks and texts of any bytes: the first byte gives the mask's length, the
// mask follows, the rest is the text. Nothing crashes, a call beeps at most once,
// and every beginning of a text the mask admits is admitted too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/modGlobal.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/scriptedUi.h"

namespace {

using namespace orin::editor::modGlobal;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScriptedUiProcess setup;
  if (size == 0)
    return 0;
  const std::size_t maskLength = std::min<std::size_t>(data[0], size - 1);
  const std::string mask(reinterpret_cast<const char*>(data + 1), maskLength);
  const std::string text(reinterpret_cast<const char*>(data + 1 + maskLength), size - 1 - maskLength);

  int before = setup.ui.beeps();
  const bool valid = IsValidForMask(text, mask);
  fuzz::Require(setup.ui.beeps() - before == (valid ? 0 : 1), "a refusal beeps once, an admission never");

  before = setup.ui.beeps();
  std::string reason;
  const auto max = static_cast<int16_t>(text.size() % 7);
  const bool fits = IsValidLengthAndMask(text, max, mask, reason);
  fuzz::Require(setup.ui.beeps() - before <= 1, "a check beeps at most once");
  if (max == 0 || static_cast<int>(text.size()) <= max)
    fuzz::Require(fits == (mask.empty() || valid), "the length-and-mask check agrees with the mask check");
  else
    fuzz::Require(!fits && reason == "L" + std::to_string(max), "a long text is refused for its length");

  if (valid) {
    // The beginnings, longest first; a long text is sampled so each input stays quick.
    const std::size_t step = text.size() / 64 + 1;
    for (std::size_t n = text.size(); n-- > 0;)
      if (n % step == 0)
        fuzz::Require(IsValidForMask(text.substr(0, n), mask), "every beginning of a valid text is valid");
  }
  return 0;
}
