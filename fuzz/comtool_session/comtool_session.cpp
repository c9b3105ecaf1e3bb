// Lines of `comtool session` as it reads them from standard input, checked by the suite's and
// the test component's schema files before any call: each line is skipped, refused with a
// reason or a call, never a crash. Its words split again the same once each is put back in
// quotes, a call names Interface.method, and a line refused keeps its reason for every line
// that only adds blanks around it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "platform/com/tool/SessionLines.h"

namespace comtool_session_target {

namespace fs = std::filesystem;

// The schema files as an installation holds them, below Schema/ by their paths in the tree.
const platform::com::SessionLines& Lines() {
  static const platform::com::SessionLines* lines = [] {
    const fs::path source(CORVANE_SOURCE_ROOT), schema = fuzz::ProcessFolder() / "Schema";
    std::error_code ec;
    for (const char* folder : {"platform/com/schema", "platform/com/test", "suite/schema"}) {
      fs::create_directories(schema / folder);
      for (const auto& file : fs::directory_iterator(source / folder))
        if (file.path().extension() == ".capnp")
          fs::copy_file(file.path(), schema / folder / file.path().filename(), ec);
    }
    return new platform::com::SessionLines(schema);  // kept to the end: the exit handler may run after statics
  }();
  return *lines;
}

}  // namespace comtool_session_target

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace comtool_session_target;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Each line as the session reads it: std::getline's lines, without their newline.
  std::size_t at = 0;
  for (int n = 0; n < 16 && at <= input.size(); ++n) {
    const auto end = input.find('\n', at);
    const std::string line = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? input.size() + 1 : end + 1;

    const auto words = platform::com::splitSessionLine(line);
    const auto checked = Lines().check(line);
    if (!words) {
      fuzz::Require(checked && checked->starts_with("a quote is not closed"), "an open quote refuses the line");
      continue;
    }
    std::string quoted;
    for (const auto& w : *words) {
      fuzz::Require(w.find('"') == std::string::npos, "a word holds no quote");
      quoted += (quoted.empty() ? "\"" : " \"") + w + "\"";
    }
    fuzz::Require(platform::com::splitSessionLine(quoted) == words, "the words quoted split the same");
    const bool skipped = words->empty() || words->front().starts_with("#");
    fuzz::Require(skipped == !checked.has_value(), "blank lines and comments are skipped, no other");
    if (!checked)
      continue;
    if (checked->empty()) {
      const auto dot = words->front().rfind('.');
      fuzz::Require(dot != std::string::npos && dot > 0 && dot + 1 < words->front().size(),
                    "a call names Interface.method");
    } else {
      fuzz::Require(Lines().check(" \t" + line + " \r") == checked, "blanks around a line change nothing");
    }
  }
  return 0;
}
