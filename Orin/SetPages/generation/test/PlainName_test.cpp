#include "Orin/SetPages/generation/PlainName.h"

#include <gtest/gtest.h>

#include <string>

namespace suite::display {
namespace {

TEST(PlainName, PageNamesFromATableAreOneFileNameOfPrintableCharacters) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"STATUS1", true},   {"OUT PAGE", true},  {"", false},          {".hidden", false}, {"..", false},
      {"a/b", false},      {"a\tb", false},     {"a\rb", false},      {"a\nb", false},    {std::string("a\0b", 3), false},
      {"a\x7f", false},    {"a\x1b[2J", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPlainName(c.name), c.plain) << '"' << c.name << '"';
  }
}

}  // namespace
}  // namespace suite::display
