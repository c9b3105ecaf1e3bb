// Bytes of any content as a line of the target shell, read as typed and after a command's
// name (so that they are its arguments, or an assignment). Checks: a refused number leaves
// the name and no arguments; a line that parses, written back (numbers in decimal, then in
// hex, text quoted), parses to the same name, assignment and arguments.

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "RouterControl/host/shell/shell.h"
#include "fuzz/fuzzCheck.h"

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string written(const rtos::ShellLine& line, bool hex) {
  std::string text = line.name + (line.assignment ? " = " : " ");
  for (std::size_t i = 0; i < line.args.size(); ++i) {
    const rtos::ShellValue& v = line.args[i];
    char number[32];
    if (hex) {
      std::snprintf(number, sizeof number, "0x%" PRIx64, static_cast<std::uint64_t>(v.number()));
    } else {
      std::snprintf(number, sizeof number, "%" PRId64, v.number());
    }
    text += (i > 0 ? ", " : "") + (v.isText() ? quoted(std::get<std::string>(v.value)) : std::string(number));
  }
  return text;
}

bool same(const rtos::ShellLine& a, const rtos::ShellLine& b) {
  if (a.name != b.name || a.assignment != b.assignment || a.args.size() != b.args.size())
    return false;
  for (std::size_t i = 0; i < a.args.size(); ++i) {
    if (a.args[i].value != b.args[i].value)
      return false;
  }
  return true;
}

void check(std::string_view text) {
  std::string error;
  const rtos::ShellLine line = rtos::ShellLine::parse(text, &error);
  if (error == "number too large") {
    fuzz::Require(!line.name.empty() && line.args.empty(), "a refused number keeps the name, without arguments");
    return;
  }
  if (line.name.empty())
    return;
  fuzz::Require(error.empty(), "a line with a name parses without error");
  for (bool hex : {false, true}) {
    std::string again;
    const rtos::ShellLine reread = rtos::ShellLine::parse(written(line, hex), &again);
    fuzz::Require(again.empty() && same(line, reread), "a parsed line, written back, parses the same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  check("f" + std::string(text));
  return 0;
}
