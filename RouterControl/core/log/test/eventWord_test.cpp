#include "RouterControl/core/log/events/eventWord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rc::Component;
using rc::Effects;
using rc::Severity;

TEST(EventWord, EncodesAndDecodesTheFourFields) {
  const rc::EventWord word({Severity::INFO, Component::LOGGER, Effects::NOTHING}, 1);
  EXPECT_EQ(word.Value(), 0x88080001u);
  const rc::EventWord decoded(0x24040000u | 71);
  EXPECT_EQ(decoded.SeverityBits(), static_cast<std::uint32_t>(Severity::ERROR));
  EXPECT_EQ(decoded.ComponentBits(), static_cast<std::uint32_t>(Component::LEGACY));
  EXPECT_EQ(decoded.EffectsBits(), static_cast<std::uint32_t>(Effects::OPERATIONS));
  EXPECT_EQ(decoded.Number(), 71);
  EXPECT_EQ(rc::EventWord({Severity::INFO, Component::CONFIG, Effects::NONE}, 87).Value(), 0x80800057u);
}

TEST(EventWord, NameTablesPairNamesWithTheirBits) {
  auto names = [](auto table) {
    std::string all;
    std::uint32_t bits = 0;
    for (const auto& entry : table) {
      all += std::string(entry.name) + " ";
      bits |= entry.mask;
    }
    return std::make_pair(all, bits);
  };
  EXPECT_EQ(names(rc::getSeveritySt()), std::make_pair(std::string("FATAL ERROR WARN INFO "), 0xF0000000u));
  EXPECT_EQ(names(rc::getComponentSt()),
            std::make_pair(std::string("SYSTEM NETWORK SERIAL CONFIG ROUTER AUTOMATION LEGACY LOGGER "), 0x0FF00000u));
  EXPECT_EQ(names(rc::getEffectsSt()), std::make_pair(std::string("AIR PERFORMANCE OPERATIONS NOTHING "), 0x000F0000u));
  EXPECT_EQ(rc::getComponentSt()[3].mask, 0x00800000u);
}

// Reading each column of the header down spells the names of the sixteen bits, most
// significant first.
TEST(EventWord, BitFieldHeaderSpellsTheColumnNames) {
  auto header = rc::getBitfieldHeader();
  ASSERT_EQ(header.size(), 12u);
  EXPECT_STREQ(header[0], "Severity       Component Effects");
  EXPECT_STREQ(header[11], "|O N R L|R Y N R G L K M|G S E R|");
  const std::vector<std::string> expected = {"INFO",       "WARN",       "ERROR",       "FATAL",  "LOGGER",  "LEGACY",
                                             "AUTOMATION", "ROUTER",     "CONFIG",      "SERIAL", "NETWORK", "SYSTEM",
                                             "NOTHING",    "OPERATIONS", "PERFORMANCE", "AIR"};
  std::vector<std::string> columns(16);
  for (std::size_t line = 1; line < header.size(); ++line) {
    const std::string text = header[line];
    ASSERT_EQ(text.size(), 33u);
    std::size_t column = 0;
    for (std::size_t i = 1; i < text.size(); i += 2) {
      if (text[i] != ' ')
        columns[column] += text[i];
      ++column;
    }
  }
  EXPECT_EQ(columns, expected);
}

}  // namespace
