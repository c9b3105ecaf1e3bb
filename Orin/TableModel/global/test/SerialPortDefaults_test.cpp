#include "Orin/TableModel/global/SerialPortDefaults.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/test/TraceRecorder.h"

namespace orin::model {
namespace {

TEST(SerialPortDefaults, EveryBoardTypeHasItsPortPairsAndDefaults) {
  struct Case {
    int32_t type;
    int32_t pairs, protocol, baudRate;
    bool valid, paired;
  };
  const Case cases[] = {
      {NETDESC_TYPE_NONE, 0, 0, 0, false, true},
      {NETDESC_TYPE_M, 1, SERPROT_PROTOCOL_NONE, SERPROT_BAUDRATE_NONE, true, true},
      {NETDESC_TYPE_S, 5, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_V, 1, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_PL, 1, SERPROT_PROTOCOL_DX2, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_LX, 4, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_SI, 8, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_A, 1, SERPROT_PROTOCOL_ES, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_CP, 0, 0, 0, false, true},
      {NETDESC_TYPE_AV, 1, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_DV, 1, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_AA, 0, 0, 0, false, true},
      {NETDESC_TYPE_DA, 0, 0, 0, false, true},
      {NETDESC_TYPE_PC, 8, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_HD, 1, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400, true, true},
      {NETDESC_TYPE_RV, 8, SERPROT_PROTOCOL_NONE, SERPROT_BAUDRATE_NONE, true, false},
      {NETDESC_TYPE_SB, 8, SERPROT_PROTOCOL_NONE, SERPROT_BAUDRATE_NONE, true, false},
      {NETDESC_TYPE_NP, 0, 0, 0, false, true},
      {NETDESC_TYPE_END, 0, 0, 0, false, true},
      {-1, 0, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    test::TraceRecorder trace;
    EXPECT_EQ(GetNumberOfPortPairs(c.type), c.pairs) << c.type;
    EXPECT_EQ(GetDefaultProtocol(c.type), c.protocol) << c.type;
    EXPECT_EQ(GetDefaultBaudRate(c.type), c.baudRate) << c.type;
    EXPECT_EQ(UsesPortPairs(c.type), c.paired) << c.type;
    // Each of the three lookups records the assertion once for an invalid type.
    EXPECT_EQ(trace.assertions, c.valid ? std::vector<std::string>{} : std::vector<std::string>(3, "Invalid BoardType"))
        << c.type;
  }
}

TEST(SerialPortDefaults, PortsFallIntoPortPairs) {
  struct Case {
    int16_t port;
    bool paired;
    int16_t pair;
  };
  const Case cases[] = {
      {1, true, 1},  {2, true, 1},  {7, true, 4},  {15, true, 8}, {16, true, 8}, {17, true, 0},  {0, true, 0},
      {-3, true, 0}, {1, false, 1}, {8, false, 8}, {9, false, 0}, {0, false, 0}, {-1, false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PortPairByPort(c.port, c.paired), c.pair) << c.port << " " << c.paired;
}

TEST(SerialPortDefaults, PortPairsNameTheirRowProperties) {
  EXPECT_EQ(BaudRateProperty(1), SERPROT_PROP_BAUDRATE1);
  EXPECT_EQ(BaudRateProperty(8), SERPROT_PROP_BAUDRATE8);
  EXPECT_EQ(ProtocolProperty(1), SERPROT_PROP_PROTOCOL1);
  EXPECT_EQ(ProtocolProperty(8), SERPROT_PROP_PROTOCOL8);
  EXPECT_EQ(BaudRateProperty(INT16_MAX), INT16_MAX + 8);  // formed in 32 bits
}

}  // namespace
}  // namespace orin::model
