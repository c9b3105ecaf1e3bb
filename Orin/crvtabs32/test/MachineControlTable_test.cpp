#include "Orin/crvtabs32/tables/MachineControlTable.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs {
namespace {

using MachineControlTableTest = test::RouterSetTest;

TEST_F(MachineControlTableTest, DevicesAndWhetherTheyAreMachines) {
  CompositeFile file(path_.string());
  const MachineControlTable devices(file);
  ASSERT_EQ(devices.GetNumElements(), 2);
  // The name fills its field and the board number follows: the name ends with the field.
  EXPECT_EQ(devices.GetDeviceName(0), "VTR1    ");
  EXPECT_EQ(devices.GetBoard(0), 0x0102);
  EXPECT_EQ(devices.GetPort(0), 0x0304);
  EXPECT_EQ(devices.GetDriverType(0), 0x0506);
  EXPECT_EQ(devices.GetDeviceType(0), 0x0007);
  EXPECT_EQ(devices.GetExpansionType(0), 0x090A);
  EXPECT_EQ(devices.GetAddress(0), 0x11121314u);
  EXPECT_EQ(devices.GetLocalDevNum(0), 0x1516);
  EXPECT_EQ(devices.GetDelegGrp(0), 0x2324) << "the low 16 bits";
  EXPECT_EQ(devices.GetInputNum(0), 0x3132);
  EXPECT_EQ(devices.GetOutputNum(0), 0x3334);
  EXPECT_EQ(devices.GetPreRoll(0), 0x3536);
  EXPECT_TRUE(devices.IsMachine(0));
  EXPECT_FALSE(devices.IsMachine(1)) << "type 0x63 is not in dev_type";
  EXPECT_THROW(devices.IsMachine(2), Error);
  EXPECT_THROW(devices.IsMachine(-1), Error);
}

}  // namespace
}  // namespace suite::crvtabs
