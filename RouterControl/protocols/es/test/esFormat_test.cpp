#include "RouterControl/protocols/es/esFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rc::es {
namespace {

using PT = ProtocolTranslator;
using Bytes = std::vector<std::uint8_t>;

TEST(EsFormat, ControlPanelFrames) {
  struct Case {
    Bytes body, frame;
  };
  const Case cases[] = {
      {{0x23, 0x01, 0x41, 0x00, 0x02}, {0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94}},
      {{}, {0x02, 0x00, 0x00}},
      {{0xFF}, {0x02, 0x01, 0xFF, 0x00}},
  };
  for (const auto& c : cases) {
    Bytes out(c.body.size() + kFrameOverhead);
    EXPECT_EQ(Frame(c.body.data(), c.body.size(), out.data()), c.frame.size());
    EXPECT_EQ(out, c.frame);
    // The length byte, the body and the checksum add up to 0 modulo 256.
    unsigned sum = 0;
    for (std::size_t i = 1; i < out.size(); ++i) sum += out[i];
    EXPECT_EQ(sum % 256, 0u);
  }
}

// The items written from their field tables, without header: each row a record whose
// fields end an item early or read a field of another width.
TEST(EsFormat, ItemsFromTheirFields) {
  auto status = [](std::uint16_t confirmed, std::uint16_t status, std::uint16_t indicator) {
    PT::GenericDataType d{};
    d.status.matrix = 0x0100;  // only the low byte goes out
    d.status.level = 2;
    d.status.destination = 0x0304;
    d.status.source = 0x0506;
    d.status.confirmed = confirmed;
    d.status.status = status;
    d.status.indicator = indicator;
    std::memcpy(d.status.holderName, "HOLDER01", 9);
    return d;
  };
  const Bytes holder = {0x08, 'H', 'O', 'L', 'D', 'E', 'R', '0', '1'};
  auto with = [](Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  PT::GenericDataType gang{};
  gang.gangPanel = {0, 0x0102, 0xAABBCCDD, 0x0304};
  struct Case {
    const char* name;
    PT::PROTOCOL_COMMAND command;
    PT::GenericDataType record;
    Bytes item;
  };
  const Case cases[] = {
      {"STOD confirmed", PT::STATUS_REPLY, status(1, 0, 0), {0x47, 0x00, 0x02, 0x03, 0x04, 0x00, 0x01, 0x05, 0x06}},
      {"STOD not", PT::STATUS_REPLY, status(0, 0, 0), {0x47, 0x00, 0x02, 0x03, 0x04, 0x00, 0x00}},
      {"CSTA not confirmed",
       PT::CHANGED_STATUS_REQUEST,
       status(0, 0, 0),
       {0x48, 0x00, 0x02, 0x03, 0x04, 0x00, 0x01, 0x05, 0x06}},
      {"CSTA confirmed", PT::CHANGED_STATUS_REQUEST, status(1, 0, 0), {0x48, 0x00, 0x02, 0x03, 0x04, 0x00, 0x00}},
      {"LPBP held", PT::LOCKED_BY_PANEL_NAME_REQUEST, status(2, 0, 0),
       with({0x58, 0x00, 0x02, 0x03, 0x04, 0x00, 0x02}, holder)},
      {"RSTA none", PT::STATUS_LOCK_PROTECT_REQUEST, status(0, 0x0102, 0), {0x68, 0x00, 0x02, 0x03, 0x04, 0x01, 0x02}},
      {"RSTA source",
       PT::STATUS_LOCK_PROTECT_REQUEST,
       status(0, 0x0102, 1),
       {0x68, 0x00, 0x02, 0x03, 0x04, 0x01, 0x02, 0x05, 0x06}},
      {"RSTA holder", PT::STATUS_LOCK_PROTECT_REQUEST, status(0, 0x0102, 2),
       with({0x68, 0x00, 0x02, 0x03, 0x04, 0x01, 0x02, 0x05, 0x06}, holder)},
      {"GPAR low byte of the mask", PT::GANG_PARAMETERS_REQUEST, gang, {0x69, 0x01, 0x02, 0xDD, 0x03, 0x04}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Item* item = FindItem(c.command);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->layout.encode, nullptr);
    std::uint8_t out[kMaxFieldItem] = {};
    const std::size_t n = Encode(*item, &c.record, out);
    EXPECT_EQ(Bytes(out, out + n), c.item);
  }
}

TEST(EsFormat, TimeInBothEncodings) {
  struct Case {
    std::uint32_t bcd;
    bool binary;
    Bytes wire;
  };
  const Case cases[] = {
      {0x12345610, true, {0x0C, 0x22, 0x38, 0x0A}},
      {0x12345610, false, {0x12, 0x34, 0x56, 0x10}},
      {0x23595929, true, {23, 59, 59, 29}},
      {0x00000000, true, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Bytes out(4);
    PutTime(c.bcd, c.binary, out.data());
    EXPECT_EQ(out, c.wire);
    std::uint32_t back = 0;
    ASSERT_TRUE(GetTime(c.wire.data(), c.binary, back));
    EXPECT_EQ(back, c.bcd);
  }
  // Binary bytes above 60 lie outside the conversion table.
  const std::uint8_t late[] = {12, 61, 0, 0};
  std::uint32_t t = 0;
  EXPECT_FALSE(GetTime(late, true, t));
  const std::uint8_t sixty[] = {0, 0, 60, 0};
  EXPECT_TRUE(GetTime(sixty, true, t));
  EXPECT_EQ(t, 0x00006000u);
}

TEST(EsFormat, KeywordTables) {
  struct Case {
    std::uint8_t keyword;
    Action action;
    PT::PROTOCOL_COMMAND command;
    std::uint8_t bytes;
  };
  const Case cases[] = {
      {0x00, Action::Skip, PT::NO_COMMAND, 0},      {0x20, Action::Skip, PT::NO_COMMAND, 0},
      {0x02, Action::End, PT::END_OF_MESSAGE, 0},   {0x22, Action::Handler, PT::NO_COMMAND, 0},
      {0x42, Action::Command, PT::CONNECT, 6},      {0x7C, Action::Command, PT::UNPROTECT, 6},
      {0x27, Action::Command, PT::DEFINE_EVENT, 6}, {0x7E, Action::Command, PT::CONNECT_WITH_AUDIO_MODE, 9},
      {0x43, Action::Refused, PT::NO_COMMAND, 0},   {0x5B, Action::Refused, PT::NO_COMMAND, 0},
      {0x41, Action::Unknown, PT::NO_COMMAND, 0},   {0x80, Action::Unknown, PT::NO_COMMAND, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.keyword));
    const Keyword& k = CommandKeyword(c.keyword);
    EXPECT_EQ(k.action, c.action);
    EXPECT_EQ(k.command, c.command);
    EXPECT_EQ(k.parameterBytes, c.bytes);
  }
  ASSERT_NE(FindRead(0x47), nullptr);
  EXPECT_TRUE(FindRead(0x47)->device);
  EXPECT_FALSE(FindRead(0x41)->device);
  EXPECT_EQ(FindRead(0x46), nullptr);
  EXPECT_TRUE(FunctionAnswered(0x42));
  EXPECT_FALSE(FunctionAnswered(0x41));
  EXPECT_TRUE(FieldAnswered(0x5C));
  EXPECT_FALSE(FieldAnswered(0x01));
  EXPECT_EQ(PresetDataBytes(0x43), 2);
  EXPECT_EQ(PresetDataBytes(0x47), -1);
  EXPECT_EQ(FindUpdate(0x64)->dataBytes, 2);
  EXPECT_EQ(FindUpdate(0x21), nullptr);
  EXPECT_EQ(CycleItem(0x3E), PT::UDND);
  EXPECT_EQ(CycleItem(0x41), PT::NO_COMMAND);
  EXPECT_TRUE(FindExtension(0x58)->pointers);
  EXPECT_EQ(FindExtension(0x6C)->parameterBytes, 4);
  EXPECT_EQ(FindExtension(0x60), nullptr);
}

TEST(EsFormat, ProtectedText) {
  std::uint8_t out[48];
  const std::size_t n = ProtectedText(12, 3, out);
  EXPECT_EQ(n, kProtectedTextBytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), n), "OUTPUT:  0012 LEVEL:  03 IS PROTECTED");
}

}  // namespace
}  // namespace rc::es
