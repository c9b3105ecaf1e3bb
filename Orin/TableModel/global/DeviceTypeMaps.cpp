#include "Orin/TableModel/global/DeviceTypeMaps.h"

#include <string_view>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/global/ValueTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kModule = "modUtility";

// Each joint type with its counterpart in the one kind it belongs to.
struct JointType {
  MachineControlDeviceTypes mc;
  PanelTypes panel;
  MachineDeviceTypes machine;
  ProtoDependDeviceTypes protoDepend;
};

const JointType kJointTypes[] = {
    {MC_TYPE_CP6100E, KPDDEVICES_TYPE_CP6100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_CP7100E, KPDDEVICES_TYPE_CP7100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_CP7100, KPDDEVICES_TYPE_CP7100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_CP7110, KPDDEVICES_TYPE_CP7110, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MC6100, KPDDEVICES_TYPE_MC6100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MC6100E, KPDDEVICES_TYPE_MC6100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MC6110, KPDDEVICES_TYPE_MC6110, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MC6110E, KPDDEVICES_TYPE_MC6110, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MC6140_2, KPDDEVICES_TYPE_MC61402, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MC6140_4, KPDDEVICES_TYPE_MC61404, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MC6140_8, KPDDEVICES_TYPE_MC61408, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MI6140_2, KPDDEVICES_TYPE_MI61402, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MI6140_4, KPDDEVICES_TYPE_MI61404, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_MI6140_8, KPDDEVICES_TYPE_MI61408, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_VCP6100E, KPDDEVICES_TYPE_VCP6100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_VMC6100, KPDDEVICES_TYPE_VMC6100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_VMC6100E, KPDDEVICES_TYPE_VMC6100, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_AMPX_MCH, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_AMPX_MCH, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_SONY_MCH, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_SONY_MCH, PROTODEPENDDEVICE_TYPE_NONE},
    {MC_TYPE_ALAMAR, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_ALAMAR},
    {MC_TYPE_ESVTR_MCH, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_ESVTR_MCH},
    {MC_TYPE_ESVTR_PNL, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_ESVTR_PNL},
    {MC_TYPE_DXC1_CP, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_DXC1_CP},
    {MC_TYPE_DXC1_MI, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_DXC1_MI},
    {MC_TYPE_DXC2_CP, KPDDEVICES_TYPE_NONE, MACHINE_TYPE_NONE, PROTODEPENDDEVICE_TYPE_DXC2_CP},
};

// A panel model's joint type as an expansion unit and as a panel of its own.
struct PanelJointType {
  PanelTypes panel;
  MachineControlDeviceTypes expansion;
  MachineControlDeviceTypes standalone;
};

const PanelJointType kPanels[] = {
    {KPDDEVICES_TYPE_CP6100, MC_TYPE_CP6100E, MC_TYPE_NONE},
    {KPDDEVICES_TYPE_CP7100, MC_TYPE_CP7100E, MC_TYPE_CP7100},
    {KPDDEVICES_TYPE_CP7110, MC_TYPE_CP7110, MC_TYPE_CP7110},
    {KPDDEVICES_TYPE_MC6100, MC_TYPE_MC6100E, MC_TYPE_MC6100},
    {KPDDEVICES_TYPE_MC6110, MC_TYPE_MC6110E, MC_TYPE_MC6110},
    {KPDDEVICES_TYPE_MC61402, MC_TYPE_MC6140_2, MC_TYPE_MC6140_2},
    {KPDDEVICES_TYPE_MC61404, MC_TYPE_MC6140_4, MC_TYPE_MC6140_4},
    {KPDDEVICES_TYPE_MC61408, MC_TYPE_MC6140_8, MC_TYPE_MC6140_8},
    {KPDDEVICES_TYPE_MI61402, MC_TYPE_MI6140_2, MC_TYPE_MI6140_2},
    {KPDDEVICES_TYPE_MI61404, MC_TYPE_MI6140_4, MC_TYPE_MI6140_4},
    {KPDDEVICES_TYPE_MI61408, MC_TYPE_MI6140_8, MC_TYPE_MI6140_8},
    {KPDDEVICES_TYPE_VCP6100, MC_TYPE_VCP6100E, MC_TYPE_VCP6100E},
    {KPDDEVICES_TYPE_VMC6100, MC_TYPE_VMC6100E, MC_TYPE_VMC6100},
};

// The kind-specific type of a joint type; the kind's NONE when it has none.
template <class R>
R FromJoint(const char* routine, int32_t mc, R JointType::*kind) {
  return trace::Guard(kModule, routine, R{}, [&] {
    const JointType* joint = detail::FindRow(kJointTypes, &JointType::mc, mc);
    return joint ? joint->*kind : R{};
  });
}

// The joint type of a kind-specific type other than NONE; MC_TYPE_NONE otherwise.
template <class K>
MachineControlDeviceTypes ToJoint(const char* routine, int32_t type, K JointType::*kind) {
  return trace::Guard(kModule, routine, MC_TYPE_NONE, [&] {
    const JointType* joint = type == 0 ? nullptr : detail::FindRow(kJointTypes, kind, type);
    return joint ? joint->mc : MC_TYPE_NONE;
  });
}

}  // namespace

PanelTypes MCTypeToKPDType(int32_t eMachineControlDeviceType) {
  return FromJoint("Function MCTypeToKPDType", eMachineControlDeviceType, &JointType::panel);
}

MachineDeviceTypes MCTypeToMachineType(int32_t eMachineControlDeviceType) {
  return FromJoint("Function MCTypeToMachineType", eMachineControlDeviceType, &JointType::machine);
}

ProtoDependDeviceTypes MCTypeToProtoDependType(int32_t eMachineControlDeviceType) {
  return FromJoint("Function MCTypeToProtoDependType", eMachineControlDeviceType, &JointType::protoDepend);
}

MachineControlDeviceTypes MachineTypeToMCType(int32_t eMachineDeviceType) {
  return ToJoint("Function MachineTypeToMCType", eMachineDeviceType, &JointType::machine);
}

MachineControlDeviceTypes ProtoDependTypeToMCType(int32_t eProtoDependDeviceType) {
  return ToJoint("Function ProtoDependTypeToMCType", eProtoDependDeviceType, &JointType::protoDepend);
}

MachineControlDeviceTypes KPDTypeToMCType(int32_t ePanelType, bool bExpansion) {
  return trace::Guard(kModule, "Function KPDTypeToMCType", MC_TYPE_NONE, [&] {
    const PanelJointType* p = detail::FindRow(kPanels, &PanelJointType::panel, ePanelType);
    return !p ? MC_TYPE_NONE : bExpansion ? p->expansion : p->standalone;
  });
}

TableTypes GetTableTypeFromMCType(int32_t eMachineControlDeviceType) {
  return trace::Guard(kModule, "Function GetTableTypeFromMCType", TABLE_NONE, [&] {
    if (MCTypeToKPDType(eMachineControlDeviceType) != KPDDEVICES_TYPE_NONE)
      return TABLE_KPDDEVICES;
    if (eMachineControlDeviceType == MC_TYPE_VANTOR)
      return TABLE_MASTERCONTROLDESC;
    if (MCTypeToMachineType(eMachineControlDeviceType) != MACHINE_TYPE_NONE)
      return TABLE_MACHINE;
    if (MCTypeToProtoDependType(eMachineControlDeviceType) != PROTODEPENDDEVICE_TYPE_NONE) {
      return TABLE_PROTODEPENDDEVICES;
    }
    return TABLE_NONE;
  });
}

}  // namespace orin::model
