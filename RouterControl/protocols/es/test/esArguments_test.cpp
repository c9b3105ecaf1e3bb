#include "RouterControl/protocols/es/esArguments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace rc::es {
namespace {

using PT = ProtocolTranslator;
using Bytes = std::vector<std::uint8_t>;
using Check = std::function<void(const PT::GenericDataType&)>;

Check Router(std::uint16_t m, std::uint16_t l, std::uint16_t s, std::uint16_t d) {
  return [=](const PT::GenericDataType& g) {
    EXPECT_EQ(g.router.matrix, m);
    EXPECT_EQ(g.router.level, l);
    EXPECT_EQ(g.router.source, s);
    EXPECT_EQ(g.router.destination, d);
  };
}

Check Words(std::uint16_t a, std::uint16_t b = 0, std::uint16_t c = 0) {
  return [=](const PT::GenericDataType& g) {
    EXPECT_EQ(g.index.first, a);
    EXPECT_EQ(g.index.second, b);
    EXPECT_EQ(g.index.third, c);
  };
}

// Each command's arguments from the bytes after its keyword (or from the pointers): whether
// they decode, how many bytes they take (also when they fail: the scan goes on from there
// when the device lets the failure pass) and the record they fill.
TEST(EsArguments, EachCommandDecodesItsFieldsAndTakesOnlyItsBytes) {
  struct Case {
    const char* name;
    PT::PROTOCOL_COMMAND command;
    Bytes body;
    bool binaryTime;
    bool decoded;
    std::size_t taken;
    Check check;
  };
  const Check none = [](const PT::GenericDataType&) {};
  const Check zeros = Words(0, 0, 0);
  const Case cases[] = {
      {"take", PT::CONNECT, {0x00, 0x01, 0x00, 0x07, 0x00, 0x03, 0x42}, false, true, 6, Router(0, 1, 7, 3)},
      {"exclusion of every level",
       PT::SET_EXCLUSION,
       {0x00, 0xFF, 0x01, 0x02, 0xFF, 0xFF},
       false,
       true,
       6,
       Router(0, 0xFF, 0x0102, 0xFFFF)},
      {"take cut short", PT::LOCK, {0x00, 0x00, 0x00, 0x07, 0x00}, false, false, 0, zeros},
      {"status at the pointers", PT::STATUS_REQUEST, {0x42}, false, true, 0, Router(1, 2, 3, 4)},
      {"lock and protect status at the pointers",
       PT::STATUS_LOCK_PROTECT_REQUEST,
       {},
       false,
       true,
       0,
       Router(1, 2, 3, 4)},
      {"a mute of one destination", PT::OBSERVER_DELETE, {}, false, true, 0, Router(1, 2, 3, 4)},
      {"sequence name at its pointer", PT::SEQUENCE_NAME_REQUEST, {}, false, true, 0, Words(5)},
      {"sequence", PT::SEQUENCE_CONNECT, {0x01, 0x02}, false, true, 2, Words(0x0102)},
      {"sequence cut short", PT::SEQUENCE_CONNECT, {0x01}, false, false, 0, zeros},
      {"path status", PT::PATH_STATUS_REQUEST, {0x00, 0x02, 0x00}, false, true, 2, Words(2)},
      {"override take", PT::OVERRIDE_CONNECT, {0x00, 0x02, 0x00, 0x09}, false, true, 4, Words(2, 9)},
      {"paced category cut short", PT::CATEGORY_OUTPUT_PACED_REQUEST, {0x00, 0x01, 0x00}, false, false, 0, zeros},
      {"path command", PT::PATH_MANAGE_COMMAND, {0x00, 0x01, 0x00, 0x02, 0x00, 0x01}, false, true, 6, Words(1, 2, 1)},
      {"event, BCD time",
       PT::DEFINE_EVENT,
       {0x09, 0x24, 0x10, 0x20, 0x30, 0x05},
       false,
       true,
       6,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.event.event, 9);
         EXPECT_EQ(g.event.argument, 0x10203005u);
       }},
      {"event, binary time",
       PT::DEFINE_EVENT,
       {0x09, 0x24, 10, 20, 30, 5},
       true,
       true,
       6,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.event.argument, 0x10203005u); }},
      {"event, binary byte above 60", PT::DEFINE_EVENT, {0x09, 0x24, 10, 61, 30, 5}, true, false, 2, none},
      {"event without its time mark", PT::DEFINE_EVENT, {0x09, 0x23, 0x10, 0x20, 0x30, 0x05}, false, false, 2, none},
      {"clear event",
       PT::CLEAR_EVENT,
       {0x07, 0x42},
       false,
       true,
       1,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.event.event, 7); }},
      {"audio mode take",
       PT::CONNECT_WITH_AUDIO_MODE,
       {0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x07, 0x00, 0x03},
       false,
       true,
       9,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.audioMode.audioMode, 3u);
         EXPECT_EQ(g.audioMode.leftLevel, 1);
         EXPECT_EQ(g.audioMode.rightLevel, 2);
         EXPECT_EQ(g.audioMode.source, 7);
         EXPECT_EQ(g.audioMode.destination, 3);
       }},
      {"audio mode above 4",
       PT::CONNECT_WITH_AUDIO_MODE,
       {0x05, 0x00, 0x01, 0x00, 0x02, 0x00, 0x07, 0x00, 0x03},
       false,
       false,
       0,
       none},
      {"password",
       PT::SET_PASSWORD_LEVEL,
       {0x03, 0x06, 'A', 'B', 'C', 'D', 'E', 'F', 'G'},
       false,
       true,
       8,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.password.level, 3);
         EXPECT_EQ(g.password.length, 6);
         EXPECT_STREQ(g.password.password, "ABCDEF");
       }},
      {"password of another length",
       PT::SET_PASSWORD_LEVEL,
       {0x03, 0x05, 'A', 'B', 'C', 'D', 'E', 'F'},
       false,
       false,
       0,
       none},
      {"gang",
       PT::GANG_COMMAND,
       {0x02, 0x00, 0x02, 0x00, 0x05, 0x00, 0x06},
       false,
       true,
       7,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.gang.commandType, 2u);
         EXPECT_EQ(g.gang.count, 2);
         EXPECT_EQ(g.gang.destinations[0], 5);
         EXPECT_EQ(g.gang.destinations[1], 6);
       }},
      {"gang code 1 is type 0",
       PT::GANG_COMMAND,
       {0x01, 0x00, 0x00},
       false,
       true,
       3,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.gang.commandType, 0u); }},
      {"gang of 20 words", PT::GANG_COMMAND, {0x02, 0x00, 0x14}, false, false, 3, none},
      {"gang words cut short", PT::GANG_COMMAND, {0x02, 0x00, 0x02, 0x00, 0x05}, false, false, 3, none},
      {"expansion button",
       PT::EXPANSION_BUTTON_REQUEST,
       {0x00, 0x05},
       false,
       true,
       2,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.expansion.index, 5); }},
      {"switch and breakaway",
       PT::SWITCH_BREAKAWAY_REQUEST,
       {0x00, 0x05},
       false,
       true,
       2,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.breakaway.destination, 5); }},
      {"a command without arguments", PT::MATRIX_SIZE_REQUEST, {0x00, 0x05}, false, true, 0, zeros},
      {"the end of the body", PT::END_OF_MESSAGE, {}, false, true, 0, zeros},
  };
  const Pointers pointers{1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes sit at the end of a buffer of exactly their size: a read past them is caught.
    std::vector<std::uint8_t> buffer(c.body);
    std::size_t position = 0;
    BodyReader in(buffer.data(), buffer.size(), position);
    PT::GenericDataType record{};
    EXPECT_EQ(DecodeArguments(c.command, in, pointers, c.binaryTime, record), c.decoded);
    EXPECT_EQ(position, c.taken);
    c.check(record);
  }
}

}  // namespace
}  // namespace rc::es
