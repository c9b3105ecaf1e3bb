#include "RouterControl/protocols/tnp/npCommandParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rc {
namespace {

using Request = NpCommandParser::Request;

// A frame of the command text "WORD\tfield..." with a sound checksum.
std::string frame(const std::string& command) {
  std::string f = "\x01N0" + command + "xx\x04";
  NpProtocol::BuildCkSum(f.data(), static_cast<int>(f.size()) - 3);
  return f;
}

struct Parser : NpCommandParser {
  std::vector<Request> replies;
  void Reply(Request r) override { replies.push_back(r); }
  Request Parse(const std::string& command) {
    std::string f = frame(command);
    return ParseCommand(f.data(), static_cast<int>(f.size()));
  }
};

std::string sources(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\tS" + std::to_string(i) + "\t1";
  return s;
}

TEST(NpCommandParser, CommandsBecomeDeviceRequests) {
  struct Case {
    std::string command;
    Request request;
    std::vector<Request> replies;
  };
  const Case cases[] = {
      {"TI\t0003\t0007\t0000", ProtocolTranslator::CONNECT, {}},
      {"TD\tDST\tSRC\t3", ProtocolTranslator::CONNECT_BY_NAME, {}},
      {"TD\tDST\tTENCHARSXX\t3", ProtocolTranslator::NO_COMMAND, {}},
      {"TA\tDST\t0", ProtocolTranslator::NO_COMMAND, {}},
      {"TA\tTENCHARSXX\t1\tS\t1", ProtocolTranslator::NO_COMMAND, {}},
      {"TS\tSALVO1", ProtocolTranslator::SEQUENCE_CONNECT_BY_NAME, {}},
      {"PR\tDST\t1", ProtocolTranslator::PROTECT_BY_NAME, {}},
      {"UI\t3\t1", ProtocolTranslator::UNPROTECT_BY_INDEX, {}},
      {"QD\t", ProtocolTranslator::STATUS_BY_NAME_REQUEST, {}},
      {"QJ", ProtocolTranslator::STATUS_BY_INDEX_REQUEST, {}},
      {"Qi\t3\t1", ProtocolTranslator::STATUS_REQUEST, {}},
      {"QE\t05", ProtocolTranslator::NO_COMMAND, {ProtocolTranslator::ERROR_DEFINITIONS}},
      {"QN\tIS", ProtocolTranslator::SOURCE_NAME_ALL_REQUEST, {}},
      {"QN\tXL", ProtocolTranslator::LEVEL_NAME_ALL_REQUEST, {}},
      {"QN\tV", ProtocolTranslator::SEQUENCE_NAME_ALL_REQUEST, {}},
      {"QN\tM", ProtocolTranslator::NO_COMMAND, {}},
      {"QN\tR", ProtocolTranslator::NO_COMMAND, {ProtocolTranslator::NOT_IMPLEMENTED}},
      {"BK\tN", ProtocolTranslator::NO_COMMAND, {ProtocolTranslator::BACKGROUND}},
      {"BK\tA", ProtocolTranslator::NO_COMMAND, {ProtocolTranslator::ERROR_DEFINITIONS}},
      {"BK\td", ProtocolTranslator::PANEL_NAME_REQUEST, {}},
      {"BK\t2", ProtocolTranslator::NO_COMMAND, {}},
      {"BK\tZ", ProtocolTranslator::END_OF_MESSAGE, {}},
      {"BK\tE\ton", ProtocolTranslator::COMMAND_ERROR, {ProtocolTranslator::BACKGROUND}},
      {"SB\tDJ\t0003", ProtocolTranslator::SUBSCRIBE_BY_INDEX, {}},
      {"SB\tDX", ProtocolTranslator::COMMAND_ERROR, {}},
      {"UB\tDS\tTENCHARSXX", ProtocolTranslator::COMMAND_ERROR, {}},
      {"UB\tDS\tDST", ProtocolTranslator::UNSUBSCRIBE_BY_NAME, {}},
      {"CH\t1", ProtocolTranslator::NO_COMMAND, {ProtocolTranslator::NOT_IMPLEMENTED}},
      {"qd\t", ProtocolTranslator::NO_COMMAND, {}},  // not a command word: no effect
  };
  for (const auto& c : cases) {
    Parser p;
    EXPECT_EQ(p.Parse(c.command), c.request) << c.command;
    EXPECT_EQ(p.replies, c.replies) << c.command;
  }
}

TEST(NpCommandParser, FieldsReachTheParameterStore) {
  Parser p;
  p.Parse("TI\t0003\t0007\t");
  EXPECT_EQ(p.GetIndexParameters().destination, 3);
  EXPECT_EQ(p.GetIndexParameters().source, 7);
  EXPECT_EQ(p.GetIndexParameters().level, -1);  // an empty level field: every level

  // At most 32 sources are handed on; a source that fails ends the list read so far.
  p.Parse("TA\tDST\t28" + sources(40));
  EXPECT_EQ(p.GetTakeByName().count, 32);
  EXPECT_STREQ(p.GetTakeByName().sources[31].name, "S31");
  p.Parse("TA\tDST\t5" + sources(2) + "\tTENCHARSXX\t1" + sources(2));
  EXPECT_EQ(p.GetTakeByName().count, 2);
  p.Parse("TJ\t3\t4\t7\t1\t8\t2");
  EXPECT_EQ(p.GetTakeByIndex().count, 2);
  EXPECT_EQ(p.GetTakeByIndex().sources[1].index, 8);

  std::int32_t level = 0;
  p.Parse("QD\tDST3");
  EXPECT_STREQ(p.GetNameParameters(level), "DST3");
  EXPECT_EQ(p.GetArgument(), 0);
  p.Parse("QD\tTENCHARSXX");  // a name that fails asks for every destination
  EXPECT_STREQ(p.GetNameParameters(level), "");
  EXPECT_EQ(p.GetArgument(), -1);
  EXPECT_EQ(level, -1);

  p.Parse("SB\tDJ");
  EXPECT_EQ(p.GetSubscription().destination, NpCommandParser::kNoIndex);
  EXPECT_EQ(p.GetSubscription().level, NpCommandParser::kNoIndex);
  p.Parse("SB\tDJ\t0003\t0001");
  EXPECT_EQ(p.GetSubscription().destination, 3);
  EXPECT_EQ(p.GetSubscription().level, 1);
}

TEST(NpCommandParser, BackgroundSettingsStayWithThePanel) {
  Parser p;
  p.Parse("BK\tF\t00F0");
  EXPECT_EQ(p.GetFlags(), 0x00F0);
  p.Parse("BK\tF");  // no value leaves the flags
  EXPECT_EQ(p.GetFlags(), 0x00F0);
  p.Parse("BK\tf\t0010");
  EXPECT_EQ(p.GetFlags(), 0x00E0);
  p.Parse("BK\tf");
  EXPECT_EQ(p.GetFlags(), 0);
  p.Parse("BK\tI\t1E");
  EXPECT_EQ(p.GetInterval(), 0x1E);
  p.Parse("BK\tE\tOFFX");
  EXPECT_FALSE(p.L4Echo());
  p.Parse("BK\tE\ton");
  EXPECT_FALSE(p.L4Echo());
  p.Parse("BK\tE\tON");
  EXPECT_TRUE(p.L4Echo());
  p.SetChanged(false);
  p.Parse("BK\tD");
  EXPECT_TRUE(p.ChangeOverride());
  p.Parse("QE\tFFFF");
  EXPECT_EQ(p.GetErrorCode(), 0xFFFF);
  EXPECT_STREQ(p.CommandWord(), "QE");
}

}  // namespace
}  // namespace rc
