// The ACTSET file of the active (or backup) folder as the control center reads it for the set
// name it answers: the first byte picks the file name's letter case, the rest are the file's
// bytes. Checks: the whole file is read as it is; the name holds no path separator and is part
// of the text; a text with neither a "." nor a separator is the name less its line end.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/CommandDeckServer/server/CommandDeckComponent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  using suite::commanddeck::ReadActset;
  using suite::commanddeck::SetNameOf;
  if (size < 1)
    return 0;
  static const fs::path folder = [] {
    const auto f = fuzz::ProcessFolder() / "active";
    fs::create_directories(f);
    return f;
  }();
  static const char* const kNames[] = {"ACTSET", "actset", "ActSet"};
  for (const char* name : kNames) fs::remove(folder / name);
  fuzz::Require(!ReadActset(folder), "a folder without ACTSET has no set name");
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::WriteFile(folder / kNames[data[0] % 3], std::span(data + 1, size - 1));

  const auto text = ReadActset(folder);
  fuzz::Require(text.has_value() && *text == bytes, "the whole ACTSET file is read as it is");
  const std::string name = SetNameOf(*text);
  fuzz::Require(name.find_first_of("/\\") == std::string::npos, "a set name holds no path separator");
  fuzz::Require(bytes.find(name) != std::string_view::npos, "a set name is part of the text");
  if (bytes.find_first_of("./\\") == std::string_view::npos) {
    std::string_view plain = bytes;
    while (!plain.empty() && (plain.back() == '\r' || plain.back() == '\n')) plain.remove_suffix(1);
    fuzz::Require(name == plain, "a bare name is the text less its line end");
  }
  return 0;
}
