#include "Orin/TableModel/global/DeviceTypeMaps.h"

#include <gtest/gtest.h>

namespace orin::model {
namespace {

TEST(DeviceTypeMaps, EveryJointTypeHasItsTableAndComesBack) {
  const int32_t expansions[] = {MC_TYPE_CP6100E, MC_TYPE_CP7100E, MC_TYPE_MC6100E, MC_TYPE_MC6110E, MC_TYPE_VMC6100E};
  for (int32_t mc = MC_TYPE_NONE; mc <= MC_TYPE_END; ++mc) {
    TableTypes table = GetTableTypeFromMCType(mc);
    if (mc >= MC_TYPE_CP6100E && mc <= MC_TYPE_VMC6100E) {
      EXPECT_EQ(table, TABLE_KPDDEVICES) << mc;
      bool expansion = std::find(std::begin(expansions), std::end(expansions), mc) != std::end(expansions);
      EXPECT_EQ(KPDTypeToMCType(MCTypeToKPDType(mc), expansion), mc) << mc;
    } else if (mc == MC_TYPE_AMPX_MCH || mc == MC_TYPE_SONY_MCH) {
      EXPECT_EQ(table, TABLE_MACHINE) << mc;
      EXPECT_EQ(MachineTypeToMCType(MCTypeToMachineType(mc)), mc) << mc;
    } else if (mc >= MC_TYPE_ALAMAR && mc <= MC_TYPE_DXC2_CP) {
      EXPECT_EQ(table, TABLE_PROTODEPENDDEVICES) << mc;
      EXPECT_EQ(ProtoDependTypeToMCType(MCTypeToProtoDependType(mc)), mc) << mc;
    } else if (mc == MC_TYPE_VANTOR) {
      EXPECT_EQ(table, TABLE_MASTERCONTROLDESC);
    } else {
      EXPECT_EQ(table, TABLE_NONE) << mc;
    }
  }
}

TEST(DeviceTypeMaps, ValuesOutsideTheMapsGiveNone) {
  for (int32_t mc : {int32_t{MC_TYPE_NONE}, int32_t{MC_TYPE_END}, -1, 1000, int32_t{MC_TYPE_VANTOR}}) {
    EXPECT_EQ(MCTypeToKPDType(mc), KPDDEVICES_TYPE_NONE) << mc;
    EXPECT_EQ(MCTypeToMachineType(mc), MACHINE_TYPE_NONE) << mc;
    EXPECT_EQ(MCTypeToProtoDependType(mc), PROTODEPENDDEVICE_TYPE_NONE) << mc;
  }
  EXPECT_EQ(GetTableTypeFromMCType(-1), TABLE_NONE);
  EXPECT_EQ(GetTableTypeFromMCType(1000), TABLE_NONE);
  EXPECT_EQ(MachineTypeToMCType(MACHINE_TYPE_END), MC_TYPE_NONE);
  EXPECT_EQ(ProtoDependTypeToMCType(PROTODEPENDDEVICE_TYPE_END), MC_TYPE_NONE);
  EXPECT_EQ(ProtoDependTypeToMCType(PROTODEPENDDEVICE_TYPE_NONE), MC_TYPE_NONE);
}

TEST(DeviceTypeMaps, PanelsAreMachineControlPanelsByModelAndExpansion) {
  struct Case {
    int32_t panel;
    int32_t expansion, standalone;
  };
  const Case cases[] = {
      {KPDDEVICES_TYPE_CP6100, MC_TYPE_CP6100E, MC_TYPE_NONE},  // only as an expansion unit
      {KPDDEVICES_TYPE_CP7100, MC_TYPE_CP7100E, MC_TYPE_CP7100},
      {KPDDEVICES_TYPE_CP7110, MC_TYPE_CP7110, MC_TYPE_CP7110},
      {KPDDEVICES_TYPE_MC61404, MC_TYPE_MC6140_4, MC_TYPE_MC6140_4},
      {KPDDEVICES_TYPE_MI61408, MC_TYPE_MI6140_8, MC_TYPE_MI6140_8},
      {KPDDEVICES_TYPE_VCP6100, MC_TYPE_VCP6100E, MC_TYPE_VCP6100E},
      {KPDDEVICES_TYPE_VMC6100, MC_TYPE_VMC6100E, MC_TYPE_VMC6100},
      {KPDDEVICES_TYPE_NONE, MC_TYPE_NONE, MC_TYPE_NONE},
      {15, MC_TYPE_NONE, MC_TYPE_NONE},  // a panel model without machine control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KPDTypeToMCType(c.panel, true), c.expansion) << c.panel;
    EXPECT_EQ(KPDTypeToMCType(c.panel, false), c.standalone) << c.panel;
  }
}

}  // namespace
}  // namespace orin::model
