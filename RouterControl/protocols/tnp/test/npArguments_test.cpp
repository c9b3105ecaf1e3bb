#include "RouterControl/protocols/tnp/npArguments.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rc::tnp {
namespace {

using PT = ProtocolTranslator;
using Check = std::function<void(const PT::GenericDataType&)>;

struct Parser : NpCommandParser {
  void Reply(Request) override {}
  Request Parse(const std::string& command) {
    std::string f = "\x01N0" + command + "xx\x04";
    NpProtocol::BuildCkSum(f.data(), static_cast<int>(f.size()) - 3);
    return ParseCommand(f.data(), static_cast<int>(f.size()));
  }
};

Check Router(std::uint16_t l, std::uint16_t s, std::uint16_t d) {
  return [=](const PT::GenericDataType& g) {
    EXPECT_EQ(g.router.matrix, 0);
    EXPECT_EQ(g.router.level, l);
    EXPECT_EQ(g.router.source, s);
    EXPECT_EQ(g.router.destination, d);
  };
}

Check Named(const char* name) {
  return [=](const PT::GenericDataType& g) {
    EXPECT_STREQ(g.name.name, name);
    EXPECT_EQ(g.name.levelSelector, -1);
  };
}

// Each command's record from its parsed fields: a missing index is 0xFFFF, names are cut to
// the record's 8 characters, and takes carry no more sources than the record holds.
TEST(NpArguments, EachCommandFillsItsRecordFromTheParsedFields) {
  struct Case {
    std::string command;
    PT::PROTOCOL_COMMAND request;
    bool decoded;
    Check check;
  };
  const Check none = [](const PT::GenericDataType&) {};
  const Case cases[] = {
      {"TI\t0003\t0007\t0000", PT::CONNECT, true, Router(0, 7, 3)},
      {"TI\t0003\t0007\t", PT::CONNECT, true, Router(0xFFFF, 7, 3)},
      {"Qi\t3\t1", PT::STATUS_REQUEST, true, Router(1, 0xFFFF, 3)},
      {"QJ\t0005", PT::STATUS_BY_INDEX_REQUEST, true, Router(0xFFFF, 0xFFFF, 5)},
      {"QD\tOUT1", PT::STATUS_BY_NAME_REQUEST, true, Named("OUT1")},
      {"QD\tNINECHARS", PT::STATUS_BY_NAME_REQUEST, true, Named("NINECHAR")},
      {"QD\t", PT::STATUS_BY_NAME_REQUEST, true, Named("")},
      {"TS\tSALVO1", PT::SEQUENCE_CONNECT_BY_NAME, true, Named("SALVO1")},
      {"SB\tDS\tOUT3", PT::SUBSCRIBE_BY_NAME, true, Named("OUT3")},
      {"UB\tDJ\t0003\t0001", PT::UNSUBSCRIBE_BY_INDEX, true,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.index.first, 3);
         EXPECT_EQ(g.index.second, 0xFFFF) << "one destination";
       }},
      {"SB\tDJ", PT::SUBSCRIBE_BY_INDEX, true,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.index.first, 0xFFFF) << "every destination";
         EXPECT_EQ(g.index.second, 0xFFFF);
       }},
      {"TD\tDST\tSRC\t3", PT::CONNECT_BY_NAME, true,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.byName.count, 1);
         EXPECT_STREQ(g.byName.destination, "DST");
         EXPECT_STREQ(g.byName.sources[0].name, "SRC");
         EXPECT_EQ(g.byName.sources[0].levelMask, 3u);
       }},
      {"TA\tDST\t28" +
           [] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\tS" + std::to_string(i) + "\t1";
             return s;
           }(),
       PT::CONNECT_BY_NAME, true,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.byName.count, PT::kMaxTakeSources);
         EXPECT_STREQ(g.byName.sources[31].name, "S31");
       }},
      {"PR\tDST\t5", PT::PROTECT_BY_NAME, true,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.byName.count, 1);
         EXPECT_STREQ(g.byName.sources[0].name, "") << "a protect names no source";
         EXPECT_EQ(g.byName.sources[0].index, 0);
         EXPECT_EQ(g.byName.sources[0].levelMask, 5u);
       }},
      {"TJ\t3\t2\t7\t1\t8\t2", PT::CONNECT_BY_INDEX, true,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.byIndex.destination, 3);
         EXPECT_EQ(g.byIndex.count, 2);
         EXPECT_EQ(g.byIndex.sources[1].index, 8);
         EXPECT_EQ(g.byIndex.sources[1].levelMask, 2u);
       }},
      {"UI\t3\t1", PT::UNPROTECT_BY_INDEX, true,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.byIndex.destination, 3);
         EXPECT_EQ(g.byIndex.count, 1);
         EXPECT_EQ(g.byIndex.sources[0].index, 0);
         EXPECT_EQ(g.byIndex.sources[0].levelMask, 1u);
       }},
      {"QN\tIS", PT::SOURCE_NAME_ALL_REQUEST, false, none},
      {"BK\td", PT::PANEL_NAME_REQUEST, false, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Parser parser;
    const PT::PROTOCOL_COMMAND request = parser.Parse(c.command);
    ASSERT_EQ(request, c.request);
    PT::GenericDataType record{};
    EXPECT_EQ(DecodeArguments(request, parser, record), c.decoded);
    c.check(record);
  }
}

}  // namespace
}  // namespace rc::tnp
