#include "Orin/crvtabs32/tables/NetworkDescription.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/tables/BaudRate.h"
#include "Orin/crvtabs32/tables/SerialProtocol.h"
#include "Orin/crvtabs32/tables/TallyDependency.h"
#include "Orin/crvtabs32/tables/TallyRelay.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs {
namespace {

using NetworkDescriptionTest = test::RouterSetTest;

TEST_F(NetworkDescriptionTest, BoardsByIndexAndName) {
  CompositeFile file(path_.string());
  const NetworkDescription boards(file);
  ASSERT_EQ(boards.GetNumElements(), 2);
  EXPECT_EQ(std::string(boards.GetBoardName(1), 8), "PANEL2  ");
  EXPECT_EQ(boards.GetBoardAddress(0)[2], 0xC0);
  EXPECT_EQ(boards.GetBoardAddress(0)[5], 0x0F);
  EXPECT_EQ(boards.GetBoardType(0), 'E');
  EXPECT_EQ(boards.IsRedundant(0), 1) << "lower-case r";
  EXPECT_EQ(boards.IsRedundant(1), 0);
  EXPECT_EQ(boards.GetDescription("panel2"), boards.GetElement(1));
  EXPECT_EQ(boards.GetDescription("PANEL"), nullptr);
  EXPECT_EQ(HostU16(boards.GetElement(0), NetworkDescLayout::kNumber), 0x0102);
}

TEST_F(NetworkDescriptionTest, TalliesAndSerialPorts) {
  CompositeFile file(path_.string());
  const TallyDependency depend(file);
  EXPECT_EQ(depend.GetTallyNo(0), 0x1112);
  EXPECT_EQ(depend.GetOpto(0), 0x1314);
  EXPECT_EQ(depend.GetOutput(0), 0x1516);
  EXPECT_EQ(depend.GetDevice(0), 0x1718);
  EXPECT_EQ(depend.GetRelay(0), 0x191A);
  const TallyRelay relay(file);
  EXPECT_EQ(relay.GetTallyNo(0), 0x2122);
  EXPECT_EQ(relay.GetRelay(0), 0x2324);
  EXPECT_EQ(relay.GetInput(0), 0x2526);

  const SerialProtocol protocols(file);
  EXPECT_EQ(protocols.GetProtocol(5, 3), 0x44);
  EXPECT_EQ(protocols.GetProtocol(5, 4), 0xFFFF);
  const BaudRate rates(file);
  EXPECT_EQ(rates.GetBaudRate(5, 2), 115200u);
  EXPECT_EQ(rates.GetBaudRate(5, 3), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace suite::crvtabs
