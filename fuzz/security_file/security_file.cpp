// The board's "security" file of any bytes, read for the level-99 password and the web panels'
// letters. Each answer is the file's setting cut to its length (6 and 4 characters), never
// empty nor with a line end, without blanks around it (but for a blank inside the setting where
// the cut fell), or the factory value when the file names no such setting.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "RouterControl/config/images/panels/boardPassword.h"
#include "fuzz/fuzzCheck.h"

namespace {

void Check(const std::string& value, std::size_t length, std::string_view file, std::string_view key,
           const char* factory) {
  fuzz::Require(!value.empty() && value.size() <= length, "a setting is cut to its length and never empty");
  fuzz::Require(value.find('\n') == std::string::npos, "a setting holds no line end");
  // A cut may fall on a blank inside the setting ("abcde fg" gives "abcde "), so only a value
  // shorter than its length must end without one.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  fuzz::Require(!blank(value.front()) && (value.size() == length || !blank(value.back())),
                "a setting has no blanks around it");
  if (file.find(key) == std::string_view::npos)
    fuzz::Require(value == factory, "without the setting the factory value holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = fuzz::ProcessFolder() / "board";
  static const bool made = std::filesystem::create_directories(folder);
  (void)made;
  fuzz::WriteFile(folder / "security", std::span(data, size));
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  Check(rc::BoardPassword::Level99(folder), 6, file, "level99-password", rc::BoardPassword::kFactoryValue);
  Check(rc::BoardPassword::WebPanelLetters(folder), 4, file, "web-panel-password",
        rc::BoardPassword::kWebPanelFactoryLetters);
  return 0;
}
