#include "formats/tnp/npProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace rc {
namespace {

using namespace std::string_literals;

int frameLength(const std::string& frame) {
  return NpProtocol::FrameLength(frame.data(), frame.size());
}

// A frame of `count` bytes from the continuation digit up to the EOT, with a sound checksum.
std::string frameOfSpan(int count) {
  std::string frame(static_cast<std::size_t>(count) + 3, 'x');
  int n = NpProtocol::BuildCmdHeader(frame.data(), "QN", 0);
  frame[static_cast<std::size_t>(n)] = NpProtocol::TAB;
  NpProtocol::BuildCkSum(frame.data(), count);
  return frame;
}

TEST(NpProtocol, FramesAreCheckedAsTheFormatWritesThem) {
  struct Case {
    std::string frame;
    int length;  // -1 bad, 0 unfinished
  };
  const Case cases[] = {
      {"\x01N0BK\tN9E\x04"s, 10},
      {"\x01N0BK\tN9e\x04"s, 10},  // lower-case checksum digits are accepted
      {"\x01N0BK\tN9F\x04"s, -1},
      {"\x01M0BK\tN9E\x04"s, -1},  // not the protocol's identifier
      {"N0BK\tN9E\x04"s, -1},      // no SOH
      {"\x01N0BK\tN9"s, 0},        // its end has not arrived yet
      {"\x01N0QE\t8E66\x04"s, 11},
      {"\x01N0TI\t0003\t0007\t000080\x04"s, 23},
      {"\x01N0SB\tDJ\t00038A\x04"s, 16},
      {frameOfSpan(120), 123},
      {frameOfSpan(121), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(frameLength(c.frame), c.length) << c.frame;
  // No EOT within the bound is bad once the bound has arrived, unfinished before.
  EXPECT_EQ(frameLength("\x01N0QN\t" + std::string(116, 'A')), 0);
  EXPECT_EQ(frameLength("\x01N0QN\t" + std::string(117, 'A')), -1);
}

TEST(NpProtocol, RepliesAreBuiltByteForByte) {
  struct Case {
    const char* word;
    std::string fields;
    std::string expected;
  };
  const Case cases[] = {
      {"RE", "\t00\tBK\t", "\x01N0ER\t00\tBK\tE3\x04"s},
      {"RE", "\t00\tTI\t", "\x01N0ER\t00\tTI\tD3\x04"s},
      {"QE", "\t008E\tChecksum error\t", "\x01N0EQ\t008E\tChecksum error\t77\x04"s},
  };
  for (const auto& c : cases) {
    char buffer[128] = {};
    int n = NpProtocol::BuildRespHeader(buffer, c.word, 0);
    n += NpProtocol::PutStr(buffer + n, c.fields.c_str());
    NpProtocol::BuildCkSum(buffer, n);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n) + 3), c.expected);
  }
  char command[16] = {};
  const int n = NpProtocol::BuildCmdHeader(command, "BK", 0);
  command[n] = NpProtocol::TAB;
  command[n + 1] = 'N';
  NpProtocol::BuildCkSum(command, n + 2);
  EXPECT_EQ(std::string(command), "\x01N0BK\tN9E\x04");
}

TEST(NpProtocol, NumbersAndLevelMasks) {
  char buffer[16] = {};
  EXPECT_EQ(NpProtocol::PutNum(buffer, 0x1234, 9), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(NpProtocol::PutNum(buffer, 0x1234, 0), 0);
  EXPECT_EQ(NpProtocol::PutNum(buffer, 0x1234, -2), -2);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(NpProtocol::PutNum(buffer, 0), 1);
  EXPECT_EQ(std::string(buffer, 1), "0");
  EXPECT_EQ(NpProtocol::PutNum(buffer, 0xA0F), 3);
  EXPECT_EQ(std::string(buffer, 3), "A0F");
  EXPECT_EQ(NpProtocol::PutNum(buffer, 0x12345, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "2345");
  EXPECT_EQ(NpProtocol::InsertLevelBit(buffer, 31), 8);
  EXPECT_EQ(std::string(buffer, 8), "80000000");
  EXPECT_EQ(NpProtocol::ExtractLevelBits("8000000f"), 0x8000000Fu);

  EXPECT_EQ(NpProtocol::NextLevel(0x80000005, 31), -1);
  EXPECT_EQ(NpProtocol::NextLevel(0x80000005, -2), -1);
  EXPECT_EQ(NpProtocol::NextLevel(0x80000005, -1), 0);
  EXPECT_EQ(NpProtocol::NextLevel(0x80000005, 0), 2);
  EXPECT_EQ(NpProtocol::NextLevel(0x80000005, 2), 31);
  EXPECT_EQ(NpProtocol::NLevels(0x80000005), 3);

  // Number fields: digits after the TAB, other characters ignored up to the next TAB.
  const char* text = "\t1Fxyz\t\t123456789";
  EXPECT_EQ(NpProtocol::ParseNum(text), 0x1F);
  EXPECT_EQ(NpProtocol::ParseNum(text), -1);
  EXPECT_EQ(NpProtocol::ParseNum(text), 0x23456789);  // longer runs wrap
  EXPECT_EQ(NpProtocol::ParseNum(text), -1);          // no field left
  const char* skip = "x1A";
  EXPECT_EQ(NpProtocol::GetNum(skip), 0x1A);
  EXPECT_EQ(*skip, '\0');
}

TEST(NpProtocol, NamesParseUpToNineCharacters) {
  struct Case {
    const char* text;
    int result;
    const char* name;
    char next;  // the character the text is left at
  };
  const Case cases[] = {
      {"\tNINECHARS\tX", 0, "NINECHARS", '\t'},
      {"\tTENCHARSXX\tX", -3, nullptr, 0},
      {"\tVTR1", 0, "VTR1", '\0'},
      {"\t\tX", 0, "", '\t'},
      {"no field", -3, nullptr, 0},
  };
  for (const auto& c : cases) {
    char name[NpProtocol::kMaxNameField + 1];
    const char* text = c.text;
    EXPECT_EQ(NpProtocol::ParseName(name, NpProtocol::kMaxNameField, text), c.result) << c.text;
    if (c.name == nullptr)
      continue;
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(*text, c.next);
  }
  const char* text = "\tX";
  EXPECT_EQ(NpProtocol::ParseName(nullptr, 9, text), -3);
}

TEST(NpProtocol, KeywordsMatchAsPrefixesInTableOrder) {
  struct Case {
    const NpCmd* table;
    const char* text;
    int number;
    const char* rest;
  };
  const Case cases[] = {
      {NpProtocol::NpQNArgs, "\tIS", NpProtocol::QnIS, ""},
      {NpProtocol::NpQNArgs, "\tSIS", NpProtocol::QnS, "IS"},
      {NpProtocol::NpQNArgs, "\tXL", NpProtocol::QnXL, ""},
      {NpProtocol::NpQNArgs, "\tZ", NpProtocol::kQnArgs, "Z"},
      {NpProtocol::NpQNArgs, "", NpProtocol::kQnArgs, ""},
      {NpProtocol::NpBKArgs, "\tE\tON", NpProtocol::BkE, "\tON"},
      {NpProtocol::NpBKArgs, "\tt", NpProtocol::Bkt, ""},
      {NpProtocol::NpSBArgs, "\tDJ\t0003", NpProtocol::SbDJ, "\t0003"},
      {NpProtocol::NpSBArgs, "\tDX", NpProtocol::kSbArgs, "DX"},
  };
  for (const auto& c : cases) {
    const char* text = c.text;
    EXPECT_EQ(NpProtocol::ParseParameter(c.table, text), c.number) << c.text;
    EXPECT_STREQ(text, c.rest) << c.text;
  }
  // Command words are looked up by both letters exactly.
  EXPECT_EQ(NpProtocol::FindCommand("Qd"), NpProtocol::Qd);
  EXPECT_EQ(NpProtocol::FindCommand("qd"), -1);
  EXPECT_EQ(NpProtocol::FindCommand("RE"), NpProtocol::RE);
}

TEST(NpProtocol, ErrorTableReadsInCodeOrder) {
  EXPECT_EQ(NpProtocol::NumErrCodes(), 53);
  EXPECT_STREQ(NpProtocol::ErrorText(0x05), "Command not implemented");
  EXPECT_STREQ(NpProtocol::ErrorText(0x8E), "Checksum error");
  EXPECT_EQ(NpProtocol::ErrorText(0x20), nullptr);
  EXPECT_EQ(NpProtocol::NpErrors[21].code, 0x4F);
  EXPECT_EQ(NpProtocol::NpErrors[22].code, 0x80);
  EXPECT_EQ(NpProtocol::NpErrors[52].code, 0x9E);
}

}  // namespace
}  // namespace rc
