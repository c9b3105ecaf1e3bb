// The edit masks of the grid columns: a text checked, character by character,
// against a pattern of character classes.
#include <string_view>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Common/Procedure.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor::modGlobal {

namespace {

using orin::common::arg;
using orin::common::Procedure;

constexpr std::string_view kModule = "modGlobal";
// A class's number is its place in this text, from 1.
constexpr std::string_view kClasses = "p#9LACF?";

// The check under way: one per process, on the UI thread.
struct MaskCheck {
  std::string mask;
  std::size_t position = 0;  // 1-based place of the current element's class character; 0 before the first
  int32_t classNumber = 0;
  char quantifier = 0;  // '(', '[', ']' or 0 for none
  std::size_t run = 0;  // characters the current element admitted under "(" or "["
} check;

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}
bool isLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool admits(int32_t classNumber, int c) {
  switch (classNumber) {
    case 1:
      return isDigit(c) || c == 'i' || c == 'p' || c == 'P' || c == 'I';
    case 2:
      return isDigit(c) || c == '-' || c == '+';
    case 3:
      return isDigit(c);
    case 4:
      return isLetter(c);
    case 5:
      return isLetter(c) || isDigit(c);
    case 6:
      return isDigit(c) || c == ':';
    case 7:
      return c == 8 ||
             (c >= 33 && c <= 127 && std::string_view("\"*./:<>?\\|").find(char(c)) == std::string_view::npos);
    case 8:
      return true;
    default:
      return false;
  }
}

// The next element, without the procedure boundary (the check calls it per element).
int32_t nextElement() {
  if (check.mask.empty()) {
    check.quantifier = '(';
    return 8;
  }
  check.position += (check.quantifier ? 1 : 0) + 1;
  check.run = 0;
  if (check.position > check.mask.size()) {
    check.quantifier = 0;
    return 0;
  }
  const auto at = kClasses.find(check.mask[check.position - 1]);
  const int32_t classNumber = at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
  TraceFilter().Assert(classNumber > 0, "EditMaskMode=" + std::to_string(classNumber), 0);
  check.quantifier = 0;
  if (check.position < check.mask.size()) {
    const char next = check.mask[check.position];
    if (next == '(' || next == '[' || next == ']')
      check.quantifier = next;
  }
  return classNumber;
}

void reset(const std::string& mask) {
  check.mask = mask;
  check.position = 0;
  check.quantifier = 0;
  check.classNumber = nextElement();
}

// One character against the check; passing over elements ends at the mask's end,
// so the loop runs at most once per element.
bool admitCharacter(int c) {
  while (true) {
    if (admits(check.classNumber, c)) {
      if (check.quantifier == '(' || check.quantifier == '[')
        ++check.run;
      else
        check.classNumber = nextElement();
      return true;
    }
    const bool passOver =
        check.quantifier == '(' || check.quantifier == ']' || (check.quantifier == '[' && check.run >= 1);
    if (!passOver)
      return false;
    check.classNumber = nextElement();
  }
}

}  // namespace

bool IsValidLengthAndMask(const std::string& sValue, int16_t nMaxLength, const std::string& sEditMask,
                          std::string& sReason) {
  Procedure proc(TraceFilter(), kModule, "Function IsValidLengthAndMask", arg("sValue", sValue),
                 arg("nMaxLength", nMaxLength), arg("sEditMask", sEditMask));
  return proc.guarded(
      [&] {
        if (nMaxLength > 0 && sValue.size() > static_cast<std::size_t>(nMaxLength)) {
          sReason = "L" + std::to_string(nMaxLength);
          platform::ui::services().beep();
          return false;
        }
        if (sEditMask.empty() || IsValidForMask(sValue, sEditMask))
          return true;
        sReason = "M" + sEditMask;
        return false;
      },
      false);
}

bool IsValidForMask(const std::string& sValue, const std::string& sEditMask) {
  Procedure proc(TraceFilter(), kModule, "Function IsValidForMask", arg("sValue", sValue), arg("sEditMask", sEditMask));
  return proc.guarded(
      [&] {
        reset(sEditMask);
        for (unsigned char c : sValue) {
          if (!admitCharacter(c)) {
            platform::ui::services().beep();
            return false;
          }
        }
        return true;
      },
      false);
}

void ResetEditMask(const std::string& sMask, bool bResetPointers) {
  Procedure proc(TraceFilter(), kModule, "Sub ResetEditMask", arg("sMask", sMask),
                 arg("bResetPointers", bResetPointers));
  proc.run([&] { reset(sMask); });
}

int32_t EditMaskMode(bool bResetPointers) {
  Procedure proc(TraceFilter(), kModule, "Function EditMaskMode", arg("bResetPointers", bResetPointers));
  return proc.guarded([&] { return nextElement(); }, 0);
}

bool IsValidCharacterForMask(int16_t nAscii, bool bResetPointers) {
  Procedure proc(TraceFilter(), kModule, "Function IsValidCharacterForMask", arg("nAscii", nAscii),
                 arg("bResetPointers", bResetPointers));
  return proc.guarded([&] { return admitCharacter(nAscii); }, false);
}

}  // namespace orin::editor::modGlobal
