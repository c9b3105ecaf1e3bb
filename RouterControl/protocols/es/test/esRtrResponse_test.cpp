#include "RouterControl/protocols/es/esRtrResponse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RouterControl/config/testing/bytes.h"
#include "RouterControl/core/buildIdentity.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rc {
namespace {

using PT = ProtocolTranslator;
using test::Bytes;
using test::Join;

// The panel's channel: keeps every message handed to it.
struct Channel : BoundaryInt {
  struct Sent {
    std::uint8_t type, port, index, kind;
    Bytes body;
  };
  std::vector<Sent> sent;
  int SendMessage(BoundaryMessage* m) override {
    sent.push_back({m->type, m->port, m->index, m->acknowledge, Bytes(m->body, m->body + m->length)});
    return 0;
  }
};

Bytes Text(const char* s) {
  return Bytes(s, s + std::strlen(s));
}

void SetName(char* field, const char* name) {
  std::memcpy(field, name, 9);
}

PT::RouterStatus RouterStatusOf(std::uint16_t confirmed, std::uint16_t status = 0, std::uint16_t indicator = 0) {
  PT::RouterStatus s{};
  s.matrix = 0;
  s.level = 1;
  s.source = 7;
  s.destination = 3;
  s.confirmed = confirmed;
  s.status = status;
  s.indicator = indicator;
  SetName(s.holderName, "PANEL002");
  return s;
}

const Bytes kNormal = {0x23, 0x01};
const Bytes kExtended = {0x3F, 0xFF, 0x01};
const Bytes kEnd = {0x02};

// One reply item per row: the record handed over and the message it must give, typed from
// the item layouts of the protocol (header, item, closing byte).
struct Golden {
  const char* name;
  PT::PROTOCOL_COMMAND command;
  std::function<void(PT::GenericDataType&)> fill;
  Bytes expected;
};

std::vector<Golden> GoldenRows() {
  static const std::uint16_t exclusions[] = {4, 5, 6};
  static const std::uint16_t users[] = {3, 0xFFFF};
  static const std::uint8_t flags[] = {1, 3, 0};
  static const char names[] = "AAAAAAAABBBBBBBBCCCCCCCC";
  static const std::uint8_t modular[] = {1, 2, 3};
  return {
      {"VTYP", PT::VTYP, [](auto&) {}, Join({kNormal, {0x21, 0x05}, kEnd})},
      {"VMST", PT::VMST, [](auto&) {}, Join({kNormal, {0x27, 0x02}, kEnd})},
      {"CEST none", PT::CEST,
       [](auto& d) {
         d.errorStatus = {0, 0, 3};
       },
       Join({kNormal, {0x40, 0x00}, kEnd})},
      {"CEST error", PT::CEST,
       [](auto& d) {
         d.errorStatus = {0, 7, 0x0102};
       },
       Join({kNormal, {0x40, 0x02, 0x07, 0x01, 0x07, 0x02}, kEnd})},
      {"MPOI", PT::MATRIX_POINTER, [](auto& d) { d.index.first = 0x0012; }, Join({kNormal, {0x41, 0x12}, kEnd})},
      {"LPOI", PT::LEVEL_POINTER, [](auto& d) { d.index.first = 0x0105; }, Join({kNormal, {0x42, 0x05}, kEnd})},
      {"SPOI", PT::SOURCE_POINTER, [](auto& d) { d.index.first = 0x0102; }, Join({kNormal, {0x43, 0x01, 0x02}, kEnd})},
      {"DPOI", PT::DESTINATION_POINTER, [](auto& d) { d.index.first = 0x0304; },
       Join({kNormal, {0x44, 0x03, 0x04}, kEnd})},
      {"SEQP", PT::SEQP, [](auto& d) { d.index.first = 0x0009; }, Join({kNormal, {0x45, 0x00, 0x09}, kEnd})},
      {"STOD source", PT::STATUS_REPLY, [](auto& d) { d.status = RouterStatusOf(1); },
       Join({kNormal, {0x47, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07}, kEnd})},
      {"STOD none", PT::STATUS_REPLY, [](auto& d) { d.status = RouterStatusOf(0); },
       Join({kNormal, {0x47, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}, kEnd})},
      {"CSTA", PT::CHANGED_STATUS_REQUEST, [](auto& d) { d.status = RouterStatusOf(0); },
       Join({kNormal, {0x48, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07}, kEnd})},
      {"LECO", PT::CONFIGURATION_REQUEST, [](auto& d) { d.configuration = {0, 0, 2, 0, 9, 0, 15, 0}; },
       Join({kNormal, {0x4A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x0F, 0x00}, kEnd})},
      {"PNAM", PT::PANEL_NAME_REQUEST, [](auto& d) { SetName(d.nameElement.name, "PANEL003"); },
       Join({kNormal, {0x4D, 0x08}, Text("PANEL003"), kEnd})},
      {"SNAM", PT::SOURCE_NAME_REQUEST,
       [](auto& d) {
         d.nameElement = {0, 0xFF, 0xFF, 5, {}};
         SetName(d.nameElement.name, "CAM 1   ");
       },
       Join({kNormal, {0x4E, 0xFF, 0xFF, 0x00, 0x05, 0x00, 0x08}, Text("CAM 1   "), kEnd})},
      {"DNAM", PT::DEST_NAME_REQUEST,
       [](auto& d) {
         d.nameElement = {0, 0xFF, 0xFF, 0x0102, {}};
         SetName(d.nameElement.name, "MON 1   ");
       },
       Join({kNormal, {0x4F, 0xFF, 0xFF, 0x01, 0x02, 0x00, 0x08}, Text("MON 1   "), kEnd})},
      {"LSTD locked", PT::LOCKED_DEST_REQUEST, [](auto& d) { d.status = RouterStatusOf(1); },
       Join({kNormal, {0x51, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07}, kEnd})},
      {"LSTD free", PT::LOCKED_DEST_REQUEST, [](auto& d) { d.status = RouterStatusOf(0); },
       Join({kNormal, {0x51, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}, kEnd})},
      {"EXSD", PT::READ_EXCLUSIONS, [](auto& d) { d.exclusions = {0, 0, 1, 2, 3, exclusions}; },
       Join({kNormal, {0x53, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06}, kEnd})},
      {"LBPN this panel", PT::LOCKED_BY_PANEL_REQUEST, [](auto& d) { d.status = RouterStatusOf(2, 1); },
       Join({kNormal, {0x54, 0x00, 0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x07}, kEnd})},
      {"LBPN protected", PT::LOCKED_BY_PANEL_REQUEST, [](auto& d) { d.status = RouterStatusOf(0, 1); },
       Join({kNormal, {0x54, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07}, kEnd})},
      {"LBPN neither", PT::LOCKED_BY_PANEL_REQUEST, [](auto& d) { d.status = RouterStatusOf(0, 0); },
       Join({kNormal, {0x54, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}, kEnd})},
      {"MSIZ", PT::MATRIX_SIZE_REQUEST, [](auto& d) { d.matrixSize = {0, 0, 0, 2, 300, 40}; },
       Join({kNormal, {0x5C, 0x00, 0x00, 0x00, 0x02, 0x01, 0x2C, 0x00, 0x28}, kEnd})},
      {"LNAM", PT::LEVEL_NAME_REQUEST,
       [](auto& d) {
         d.nameElement = {0, 0xFF, 1, 0, {}};
         SetName(d.nameElement.name, "VIDEO   ");
       },
       Join({kNormal, {0x5D, 0xFF, 0x01, 0x08}, Text("VIDEO   "), kEnd})},
      {"APRS", PT::AUDIO_PAIRS_REQUEST,
       [](auto& d) {
         d.audioPairs = {0, 3, {{0, 1}, {2, 3}, {4, 5}}};
       },
       Join({kNormal, {0x5E, 0x03, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05}, kEnd})},
      {"SEQI", PT::SEQUENCE_INFO_REQUEST, [](auto& d) { d.index.first = 40; },
       Join({kNormal, {0x5F, 0x00, 0x28}, kEnd})},
      {"SEQM", PT::SEQUENCE_NAME_REQUEST,
       [](auto& d) {
         d.sequence.index = 2;
         SetName(d.sequence.name, "SEQ2    ");
       },
       Join({kNormal, {0x61, 0x00, 0x02, 0x08}, Text("SEQ2    "), kEnd})},
      {"PSTD protected", PT::PROTECTED_DEST_REQUEST, [](auto& d) { d.status = RouterStatusOf(1); },
       Join({kNormal, {0x7D, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07}, kEnd})},
      {"PSTD free", PT::PROTECTED_DEST_REQUEST, [](auto& d) { d.status = RouterStatusOf(0); },
       Join({kNormal, {0x7D, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}, kEnd})},
      {"SDAM mode 7 sent as 0", PT::SDAM,
       [](auto& d) {
         d.status = RouterStatusOf(1);
         d.status.audioMode = 7;
       },
       Join({kNormal, {0x7E, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07}, kEnd})},
      {"SDAM mode 4 no source", PT::SDAM,
       [](auto& d) {
         d.status = RouterStatusOf(0);
         d.status.audioMode = 4;
       },
       Join({kNormal, {0x7E, 0x04, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}, kEnd})},
      {"CCPA", PT::CONFIG_PARAMETERS_REQUEST,
       [](auto& d) { d.configSet = {0, 0x01020304, 0x11121314, 0x21222324, 0x31323334, 0x41424344}; },
       Join({kExtended,
             {0x51, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22,
              0x23, 0x24, 0x31, 0x32, 0x33, 0x34, 0x41, 0x42, 0x43, 0x44},
             kEnd})},
      {"CPAR", PT::CATEGORY_SIZE_REQUEST,
       [](auto& d) {
         d.categorySize = {0, 3, 4, 5};
       },
       Join({kExtended, {0x52, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05}, kEnd})},
      {"ICAT", PT::CATEGORY_INPUT_REQUEST,
       [](auto& d) {
         d.category = {0, 1, 10, 20, {}};
         SetName(d.category.name, "CAT1    ");
       },
       Join({kExtended, {0x53, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x14, 0x08}, Text("CAT1    "), kEnd})},
      {"OCAT", PT::CATEGORY_OUTPUT_REQUEST,
       [](auto& d) {
         d.category = {0, 2, 3, 4, {}};
         SetName(d.category.name, "CAT2    ");
       },
       Join({kExtended, {0x54, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x08}, Text("CAT2    "), kEnd})},
      {"SCEL", PT::CATEGORY_INPUT_ELEMENT_REQUEST,
       [](auto& d) {
         d.categoryIO = {0, 3, 12, {}};
         SetName(d.categoryIO.name, "SRC12   ");
       },
       Join({kExtended, {0x55, 0x00, 0x03, 0x00, 0x0C, 0x08}, Text("SRC12   "), kEnd})},
      {"DCEL", PT::CATEGORY_OUTPUT_ELEMENT_REQUEST,
       [](auto& d) {
         d.categoryOutput = {0, 3, 12, 0xFFFF, 2, {}};
         SetName(d.categoryOutput.name, "DST12   ");
       },
       Join({kExtended, {0x56, 0x00, 0x03, 0x00, 0x0C, 0xFF, 0xFF, 0x00, 0x02, 0x08}, Text("DST12   "), kEnd})},
      {"LVEL", PT::CATEGORY_LEVEL_ELEMENT_REQUEST,
       [](auto& d) { d.categoryLevel = {0, 1, 3, 0, 3, const_cast<char*>(names)}; },
       Join({kExtended, {0x57, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x08}, Text(names), kEnd})},
      {"LPBP name", PT::LOCKED_BY_PANEL_NAME_REQUEST, [](auto& d) { d.status = RouterStatusOf(1); },
       Join({kExtended, {0x58, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x08}, Text("PANEL002"), kEnd})},
      {"LPBP neither", PT::LOCKED_BY_PANEL_NAME_REQUEST, [](auto& d) { d.status = RouterStatusOf(0); },
       Join({kExtended, {0x58, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}, kEnd})},
      {"GPWL", PT::PASSWORD_LEVEL_REQUEST, [](auto& d) { d.password.level = 3; },
       Join({kExtended, {0x59, 0x03}, kEnd})},
      {"OELE without names", PT::OVERRIDE_ELEMENT_REQUEST,
       [](auto& d) {
         d.overrides = {0, 0, 0, 0, nullptr};
       },
       Join({kExtended, {0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kEnd})},
      {"OELE names", PT::OVERRIDE_ELEMENT_REQUEST,
       [](auto& d) {
         d.overrides = {0, 3, 2, 1, names};
       },
       Join({kExtended, {0x5A, 0x00, 0x03, 0x00, 0x02, 0x00, 0x01, 0x08}, Text("AAAAAAAABBBBBBBB"), kEnd})},
      {"PINF", PT::PATH_CONFIG_REQUEST,
       [](auto& d) {
         d.pathData = {0, 2, 1, 4, 0, 1, {}, {}, {}};
         SetName(d.pathData.groupName, "Group 01");
         SetName(d.pathData.sourceSwitcher, "SWA     ");
         SetName(d.pathData.destinationSwitcher, "SWB     ");
       },
       Join({kExtended,
             {0x63, 0x00, 0x02, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x08},
             Text("Group 01"),
             {0x08},
             Text("SWA     "),
             Text("SWB     "),
             kEnd})},
      {"PTOD no users", PT::PATH_STATUS_REQUEST, [](auto& d) { d.pathStatus = {0, 1, 2, 0, 0x10, 0, 0, 0, nullptr}; },
       Join({kExtended, {0x64, 0x00, 0x01, 0x00, 0x02, 0x00, 0x10, 0x00, 0x00}, kEnd})},
      {"PTOD users", PT::PATH_STATUS_REQUEST, [](auto& d) { d.pathStatus = {0, 1, 2, 2, 0x10, 5, 2, 100, users}; },
       Join({kExtended,
             {0x64, 0x00, 0x01, 0x00, 0x02, 0x00, 0x10, 0x00, 0x02, 0x00, 0x05, 0x00, 0x02, 0x00, 0x64, 0x00, 0x03,
              0xFF, 0xFF},
             kEnd})},
      {"BCFG", PT::BUTTON_CONFIG_REQUEST, [](auto& d) { d.buttonConfig = {0, 1, 2, 3, 4, 5}; },
       Join({kExtended, {0x66, 0x00, 0x01, 0x00, 0x03, 0x00, 0x04, 0x02, 0x05}, kEnd})},
      {"BINF", PT::BOARD_INFO_REQUEST,
       [](auto& d) {
         auto& b = d.boardInfo;
         b.boards = 2;
         b.board = 1;
         b.equivalent = 1;
         const std::uint8_t ip[4] = {10, 0, 0, 5};
         std::memcpy(&b.ipAddress, ip, 4);
         const std::uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x01};
         std::memcpy(b.ethernet, mac, 6);
         b.typeCode = 7;
         b.redundant = true;
         b.legacy = 1;
         b.ticks = 6000;  // 100 s at 60 ticks a second
         SetName(b.name, "KX1     ");
         SetName(b.typeName, "KX7000  ");
       },
       Join({kExtended,
             {0x67, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x05, 0x02, 0x00,
              0x00, 0x00, 0x00, 0x01, 0x07, 0x01, 0x01, 0x00, 0x00, 0x00, 0x64, 0x08},
             Text("KX1     "),
             {0x08},
             Text("KX7000  "),
             kEnd})},
      {"RSTA owner", PT::STATUS_LOCK_PROTECT_REQUEST, [](auto& d) { d.status = RouterStatusOf(0, 0xFFFF, 2); },
       Join({kExtended, {0x68, 0x00, 0x01, 0x00, 0x03, 0x07, 0x8F, 0x00, 0x07, 0x08}, Text("PANEL002"), kEnd})},
      {"RSTA source", PT::STATUS_LOCK_PROTECT_REQUEST, [](auto& d) { d.status = RouterStatusOf(0, 0x2001, 1); },
       Join({kExtended, {0x68, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07}, kEnd})},
      {"RSTA none", PT::STATUS_LOCK_PROTECT_REQUEST, [](auto& d) { d.status = RouterStatusOf(0, 0x0080, 0); },
       Join({kExtended, {0x68, 0x00, 0x01, 0x00, 0x03, 0x00, 0x80}, kEnd})},
      {"GPAR", PT::GANG_PARAMETERS_REQUEST,
       [](auto& d) {
         d.gangPanel = {0, 4, 0x1234, 6};
       },
       Join({kExtended, {0x69, 0x00, 0x04, 0x34, 0x00, 0x06}, kEnd})},
      {"EXPN", PT::EXPANSION_BUTTON_REQUEST,
       [](auto& d) {
         d.expansion = {0, 5, 2};
       },
       Join({kExtended, {0x6E, 0x00, 0x05, 0x00, 0x02}, kEnd})},
      {"SBFG", PT::SWITCH_BREAKAWAY_REQUEST,
       [](auto& d) {
         d.breakaway = {0, 5, 3, flags};
       },
       Join({kExtended, {0x6F, 0x00, 0x05, 0x03, 0x01, 0x03, 0x00}, kEnd})},
      {"FNRE", PT::FNRE,
       [](auto& d) {
         d.keywords = {0, 2, {0x42, 0x60}};
       },
       Join({{0x3F, 0x04, 0x01, 0x42, 0x60}, kEnd})},
      {"FDRE", PT::FDRE,
       [](auto& d) {
         d.keywords = {0, 2, {0x41, 0x5C}};
       },
       Join({{0x3F, 0x06, 0x01, 0x41, 0x5C}, kEnd})},
      {"STUR", PT::STUR, [](auto&) {}, {0x40, 0x00}},
      {"MODX",
       PT::MODX,
       [](auto& d) {
         d.modular = {0x0122, 3, modular};
       },
       {0xFF, 0x50, 0x22, 0x01, 0x02, 0x03}},
      {"SRDR", PT::SRDR, [](auto&) {}, Join({{0x11, 0x01}, kEnd})},
  };
}

struct EsRtrResponseTest : rtos::testing::VirtualHostTest {
  Channel channel;

  void Add(EsRtrResponse& r, PT::PROTOCOL_COMMAND command, const std::function<void(PT::GenericDataType&)>& fill) {
    PT::GenericDataType d{};
    fill(d);
    r.AddResponse(command, &d);
  }
  // Every message handed over holds at most 253 bytes before its closing 0x02.
  void ExpectWithinLimit() {
    for (const auto& m : channel.sent) {
      std::size_t n = m.body.size();
      if (n > 0 && m.body.back() == 0x02)
        --n;
      EXPECT_LE(n, 253u);
    }
  }
};

TEST_F(EsRtrResponseTest, EveryItemByteForByte) {
  ASSERT_EQ(rtos::sysClkRateGet(), 60);
  for (const auto& row : GoldenRows()) {
    SCOPED_TRACE(row.name);
    channel.sent.clear();
    EsRtrResponse r(&channel, 3, es::ES_LAN_DEVICE);
    Add(r, row.command, row.fill);
    r.Close();
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_EQ(channel.sent[0].body, row.expected);
    EXPECT_EQ(channel.sent[0].kind, 8);
    EXPECT_EQ(channel.sent[0].type, 0x10);
    EXPECT_EQ(channel.sent[0].port, 3);
    EXPECT_EQ(channel.sent[0].index, 3);
  }
}

TEST_F(EsRtrResponseTest, BoardItems) {
  EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
  r.AddResponse(PT::ETYP, nullptr);
  r.AddResponse(PT::UDND, nullptr);
  r.Close();
  ASSERT_EQ(channel.sent.size(), 1u);
  const std::string text = std::string("Brevard\r Es Switch\r") + prettyVersion + " " + creationDate + "\r";
  Bytes etyp = {0x22, static_cast<std::uint8_t>(text.size())};
  etyp.insert(etyp.end(), text.begin(), text.end());
  const Bytes& body = channel.sent[0].body;
  ASSERT_EQ(body.size(), 2 + etyp.size() + 16 + 1);
  EXPECT_EQ(Bytes(body.begin() + 2, body.begin() + 2 + static_cast<long>(etyp.size())), etyp);
  // UDND: 3E 00 0D, the time source, then 12 bytes of "%x" in the C locale (mm/dd/yy).
  const auto* udnd = body.data() + 2 + etyp.size();
  EXPECT_EQ(udnd[0], 0x3E);
  EXPECT_EQ(udnd[1], 0x00);
  EXPECT_EQ(udnd[2], 0x0D);
  EXPECT_EQ(udnd[3], 3);
  const char date[12] = "01/01/24";  // the test host starts on 2024-01-01
  EXPECT_EQ(Bytes(udnd + 4, udnd + 16), Bytes(date, date + 12));
}

TEST_F(EsRtrResponseTest, AcknowledgementsCarryNoBytes) {
  struct Case {
    PT::PROTOCOL_COMMAND command;
    std::uint8_t kind;
  };
  for (const auto& c : {Case{PT::ACKNOWLEDGE, 2}, Case{PT::NEGATIVE_ACKNOWLEDGE, 0x10}}) {
    channel.sent.clear();
    EsRtrResponse r(&channel, 7, es::ES_SERIAL_PORT);
    r.AddResponse(c.command, nullptr);
    r.Close();
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_TRUE(channel.sent[0].body.empty());
    EXPECT_EQ(channel.sent[0].kind, c.kind);
  }
  // Close with no open message sends nothing.
  channel.sent.clear();
  EsRtrResponse r(&channel, 7, es::ES_SERIAL_PORT);
  r.Close();
  EXPECT_TRUE(channel.sent.empty());
}

TEST_F(EsRtrResponseTest, ControlPanelRepliesAreFramed) {
  EsRtrResponse r(&channel, 2, es::ES_CONTROL_PANEL);
  r.SetEscpId(4);
  PT::GenericDataType d{};
  r.AddResponse(PT::MATRIX_POINTER, &d);
  r.Close();
  r.AddResponse(PT::ACKNOWLEDGE, nullptr);
  r.Close();
  ASSERT_EQ(channel.sent.size(), 2u);
  for (const auto& m : channel.sent) {
    EXPECT_EQ(m.type, 0x30);
    EXPECT_EQ(m.port, 2);
    EXPECT_EQ(m.index, 4);
    EXPECT_EQ(m.kind, 8);
  }
  EXPECT_EQ(channel.sent[0].body, (Bytes{0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94}));
  EXPECT_EQ(channel.sent[1].body, (Bytes{0x02, 0x00, 0x00}));
}

TEST_F(EsRtrResponseTest, ThirtyStatusItemsSplitWithTheirHeaders) {
  EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
  for (int i = 0; i < 30; ++i)
    Add(r, PT::STATUS_REPLY, [i](auto& d) {
      d.status = RouterStatusOf(1);
      d.status.destination = static_cast<std::uint16_t>(i);
    });
  r.Close();
  ASSERT_EQ(channel.sent.size(), 2u);
  // 2 header bytes and 27 items of 9 keep the body at 245; the 28th would pass 253.
  EXPECT_EQ(channel.sent[0].body.size(), 2u + 27 * 9 + 1);
  EXPECT_EQ(channel.sent[1].body.size(), 2u + 3 * 9 + 1);
  for (const auto& m : channel.sent) {
    EXPECT_EQ(Bytes(m.body.begin(), m.body.begin() + 2), kNormal);
    EXPECT_EQ(m.body.back(), 0x02);
    EXPECT_EQ(m.kind, 8);
  }
  ExpectWithinLimit();
}

TEST_F(EsRtrResponseTest, FirstItemsHeaderServesTheMessage) {
  EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
  Add(r, PT::CATEGORY_SIZE_REQUEST, [](auto& d) { d.categorySize = {0, 1, 2, 3}; });
  Add(r, PT::MATRIX_POINTER, [](auto&) {});
  r.Close();
  ASSERT_EQ(channel.sent.size(), 1u);
  EXPECT_EQ(channel.sent[0].body, Join({kExtended, {0x52, 0, 1, 0, 2, 0, 3}, {0x41, 0x00}, kEnd}));
}

TEST_F(EsRtrResponseTest, ErrorItems) {
  Response::ErrorResponse error{5, 3, {0x22, 0x01, 0x47}};
  // Added to an open message with items: reply kind 4, the closing 0x02 after the error.
  EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
  Add(r, PT::STATUS_REPLY, [](auto& d) { d.status = RouterStatusOf(0); });
  r.AddError(&error);
  r.Close();
  // Alone: no header, no closing byte.
  r.AddError(&error);
  r.Close();
  // Items after an error leave the message an error reply.
  r.AddError(&error);
  Add(r, PT::MATRIX_POINTER, [](auto&) {});
  r.Close();
  ASSERT_EQ(channel.sent.size(), 3u);
  EXPECT_EQ(channel.sent[2].kind, 4);
  EXPECT_EQ(channel.sent[2].body, (Bytes{0x29, 0x05, 0x03, 0x22, 0x01, 0x47, 0x23, 0x01, 0x41, 0x00, 0x02}));
  EXPECT_EQ(channel.sent[0].kind, 4);
  EXPECT_EQ(channel.sent[0].body,
            Join({kNormal, {0x47, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}, {0x29, 0x05, 0x03, 0x22, 0x01, 0x47}, kEnd}));
  EXPECT_EQ(channel.sent[1].kind, 4);
  EXPECT_EQ(channel.sent[1].body, (Bytes{0x29, 0x05, 0x03, 0x22, 0x01, 0x47}));
}

TEST_F(EsRtrResponseTest, LongErrorCopyStaysWithinTheLimit) {
  Response::ErrorResponse error{4, 255, {}};
  std::memset(error.data, 0x41, sizeof error.data);
  EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
  for (int i = 0; i < 10; ++i) Add(r, PT::STATUS_REPLY, [](auto& d) { d.status = RouterStatusOf(1); });
  r.AddError(&error);
  r.Close();
  ASSERT_EQ(channel.sent.size(), 2u);
  EXPECT_EQ(channel.sent[0].kind, 8);
  EXPECT_EQ(channel.sent[1].kind, 4);
  EXPECT_EQ(channel.sent[1].body.size(), 253u);
  EXPECT_EQ(channel.sent[1].body[2], 250);
  ExpectWithinLimit();
}

TEST_F(EsRtrResponseTest, ExclusionLists) {
  std::vector<std::uint16_t> sources(200);
  for (std::size_t i = 0; i < sources.size(); ++i) sources[i] = static_cast<std::uint16_t>(i);
  // A switch port takes the first excluded source only.
  {
    EsRtrResponse r(&channel, 1, es::ES_SWITCH_PORT);
    Add(r, PT::READ_EXCLUSIONS, [&](auto& d) { d.exclusions = {0, 0, 0, 9, 3, sources.data() + 4}; });
    r.Close();
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_EQ(channel.sent[0].body, Join({kNormal, {0x53, 0x00, 0x00, 0x00, 0x09, 0x00, 0x01, 0x00, 0x04}, kEnd}));
  }
  // A long list continues element by element in messages without header or closing byte.
  channel.sent.clear();
  EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
  Add(r, PT::READ_EXCLUSIONS, [&](auto& d) { d.exclusions = {0, 0, 0, 9, 200, sources.data()}; });
  r.Close();
  ASSERT_GE(channel.sent.size(), 2u);
  std::vector<std::uint16_t> carried;
  for (std::size_t m = 0; m < channel.sent.size(); ++m) {
    const Bytes& body = channel.sent[m].body;
    std::size_t from = 0, to = body.size();
    if (m == 0) {
      EXPECT_EQ(Bytes(body.begin(), body.begin() + 9), (Bytes{0x23, 0x01, 0x53, 0, 0, 0, 9, 0, 200}));
      EXPECT_EQ(body.back(), 0x02);
      from = 9;
      --to;
    }
    ASSERT_EQ((to - from) % 2, 0u);
    for (std::size_t i = from; i < to; i += 2)
      carried.push_back(static_cast<std::uint16_t>(body[i] << 8 | body[i + 1]));
  }
  EXPECT_EQ(carried, sources);
  ExpectWithinLimit();
}

TEST_F(EsRtrResponseTest, FortyLevelsOfConfigurationSplit) {
  EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
  for (int l = 0; l < 40; ++l)
    Add(r, PT::CONFIGURATION_REQUEST,
        [l](auto& d) { d.configuration = {0, 0, static_cast<std::uint16_t>(l), 0, 9, 0, 9, 0}; });
  r.Close();
  ASSERT_EQ(channel.sent.size(), 2u);
  EXPECT_EQ(channel.sent[0].body.size(), 2u + 20 * 12 + 1);
  EXPECT_EQ(channel.sent[1].body.size(), 2u + 20 * 12 + 1);
  ExpectWithinLimit();
}

// Items larger than the room their builders used to make: each now moves whole into the
// next message once the open one cannot hold it.
TEST_F(EsRtrResponseTest, LargeItemsNeverPassTheLimit) {
  static const std::uint8_t flags[20] = {};
  struct Case {
    const char* name;
    PT::PROTOCOL_COMMAND command;
    std::function<void(PT::GenericDataType&)> fill;
    int before;  // two-byte items before it, after the 3 header bytes
  };
  const Case cases[] = {
      {"ICAT", PT::CATEGORY_INPUT_REQUEST, [](auto& d) { SetName(d.category.name, "CAT1    "); }, 119},
      {"OCAT", PT::CATEGORY_OUTPUT_REQUEST, [](auto& d) { SetName(d.category.name, "CAT1    "); }, 119},
      {"LPBP", PT::LOCKED_BY_PANEL_NAME_REQUEST, [](auto& d) { d.status = RouterStatusOf(1); }, 119},
      {"SBFG", PT::SWITCH_BREAKAWAY_REQUEST,
       [](auto& d) {
         d.breakaway = {0, 1, 20, flags};
       },
       119},
      {"PNAM", PT::PANEL_NAME_REQUEST, [](auto& d) { SetName(d.nameElement.name, "PANEL003"); }, 122},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    channel.sent.clear();
    EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
    for (int i = 0; i < c.before; ++i) Add(r, PT::PASSWORD_LEVEL_REQUEST, [](auto&) {});
    Add(r, c.command, c.fill);
    r.Close();
    EXPECT_EQ(channel.sent.size(), 2u);
    ExpectWithinLimit();
  }
}

TEST_F(EsRtrResponseTest, NameSlicesTooLongForOneReplyBecomeSeveralItems) {
  std::string names;
  for (int i = 0; i < 32; ++i) names += "NAME" + std::to_string(1000 + i);
  struct Case {
    const char* name;
    PT::PROTOCOL_COMMAND command;
    std::function<void(PT::GenericDataType&)> fill;
    std::uint8_t keyword;
    std::size_t countAt, namesAt;  // offsets in the message body
  };
  const Case cases[] = {
      {"LVEL", PT::CATEGORY_LEVEL_ELEMENT_REQUEST, [&](auto& d) { d.categoryLevel = {0, 2, 40, 32, 32, names.data()}; },
       0x57, 10, 13},
      {"OELE", PT::OVERRIDE_ELEMENT_REQUEST,
       [&](auto& d) {
         d.overrides = {0, 70, 32, 32, names.data()};
       },
       0x5A, 6, 11},
  };
  auto word = [](const Bytes& b, std::size_t at) { return b[at] << 8 | b[at + 1]; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    channel.sent.clear();
    EsRtrResponse r(&channel, 1, es::ES_LAN_DEVICE);
    Add(r, c.command, c.fill);
    r.Close();
    ExpectWithinLimit();
    // 30 names from index 32, then 2 from index 62, each item in its own message.
    ASSERT_EQ(channel.sent.size(), 2u);
    const Bytes& first = channel.sent[0].body;
    const Bytes& second = channel.sent[1].body;
    EXPECT_EQ(first[3], c.keyword);
    EXPECT_EQ(word(first, c.countAt), 30);
    EXPECT_EQ(word(first, 8), 32);
    EXPECT_EQ(word(second, c.countAt), 2);
    EXPECT_EQ(word(second, 8), 62);
    EXPECT_EQ(Bytes(second.begin() + static_cast<long>(c.namesAt), second.begin() + static_cast<long>(c.namesAt) + 8),
              Text("NAME1030"));
  }
}

}  // namespace
}  // namespace rc
