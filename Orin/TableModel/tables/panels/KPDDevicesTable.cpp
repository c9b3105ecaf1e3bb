#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/DeviceTypeMaps.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/rules/BoardReader.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesRules.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/NumberText.h"

namespace orin::model {
namespace {

using Test = std::function<bool(const DescribedRow&)>;

int32_t Model(const DescribedRow& r) {
  return r.Integer(KPDDEVICES_PROP_PANELTYPE);
}

Test Models(std::initializer_list<int32_t> models) {
  return [set = std::set<int32_t>(models)](const DescribedRow& r) { return set.count(Model(r)) > 0; };
}

Test NoneOf(std::initializer_list<int32_t> models) {
  return [set = std::set<int32_t>(models)](const DescribedRow& r) { return set.count(Model(r)) == 0; };
}

int32_t KPDBoardTypeOf(const DescribedRow& r) {
  auto board = r.RowRef(KPDDEVICES_PROP_BOARD);
  return board ? BoardType(*board) : -1;
}

// The model is MCS-TALY and its board is one of `types`.
Test TallyOn(std::initializer_list<int32_t> types) {
  return [set = std::set<int32_t>(types)](const DescribedRow& r) {
    return Model(r) == KPDDEVICES_TYPE_MCSTALY && r.RowRef(KPDDEVICES_PROP_BOARD) && set.count(KPDBoardTypeOf(r)) > 0;
  };
}

// The device's port (1 to 8) runs the ES control panel protocol.
bool UsingEscpProtocol(const DescribedRow& r) {
  const int32_t port = r.Integer(KPDDEVICES_PROP_PORT);
  if (port == -1 || port < 1 || port > 8)
    return false;
  auto board = r.RowRef(KPDDEVICES_PROP_BOARD);
  if (!board)
    return false;
  auto serial = SerialRow(*board);
  return serial && TableBoardReader().Protocol(*serial, static_cast<int16_t>(port)) == SERPROT_PROTOCOL_ECP;
}

bool Empty(const DescribedRow& r, int32_t id) {
  const Value& v = r.Cell(id);
  return !(v.IsRow() ? v.Row() != nullptr : v.IsTable() ? v.Table() != nullptr : false);
}

std::vector<Criterion> KPDCriteria() {
  return {
      {KPDDEVICES_CRIT_ISMACHINECONTROL,
       [](const DescribedRow& r) { return IsMachineControl(Model(r), ToBoolean(r.Cell(KPDDEVICES_PROP_EXPANSION))); }},
      {KPDDEVICES_CRIT_ISMACHINECONTROLENTRYREQUIRED,
       [](const DescribedRow& r) { return IsMachineControlEntryRequired(Model(r)); }},
      {KPDDEVICES_CRIT_CAN_BE_MACHINECONTROL_ASSOCFIELD, Models({KPDDEVICES_TYPE_MI61402, KPDDEVICES_TYPE_MI61404, KPDDEVICES_TYPE_MI61408})},
      {KPDDEVICES_CRIT_ISMI6140T, Models({KPDDEVICES_TYPE_MI6140T})},
      {KPDDEVICES_CRIT_ISMI6140T_OR_MCS_TALY_OR_TALLYEX, Models({KPDDEVICES_TYPE_MCSTALY, KPDDEVICES_TYPE_MI6140T, KPDDEVICES_TYPE_TALLY_EX})},
      {KPDDEVICES_CRIT_IS_MI6140T_TSLUMD_UMD7C_TALLYEX, Models({KPDDEVICES_TYPE_MI6140T, KPDDEVICES_TYPE_TALLY_EX, KPDDEVICES_TYPE_TSLUMD, KPDDEVICES_TYPE_UMD7C})},
      {KPDDEVICES_CRIT_IS_REZIDED, Models({KPDDEVICES_TYPE_REZIDED})},
      {KPDDEVICES_CRIT_IS_SERIAL, Models({KPDDEVICES_TYPE_Serial})},
      {KPDDEVICES_CRIT_IS_VCP6100_VMC6100, Models({KPDDEVICES_TYPE_VCP6100, KPDDEVICES_TYPE_VMC6100})},
      {KPDDEVICES_CRIT_IS_VC6120, Models({KPDDEVICES_TYPE_VC6120})},
      {KPDDEVICES_CRIT_IS_MI6140IO, Models({KPDDEVICES_TYPE_MI6140IO})},
      {KPDDEVICES_CRIT_OTHERS_VALIDATION_RULE_7_6, Models({KPDDEVICES_TYPE_CP6108, KPDDEVICES_TYPE_CP6130, KPDDEVICES_TYPE_CP63505, KPDDEVICES_TYPE_CP63508, KPDDEVICES_TYPE_CP6360, KPDDEVICES_TYPE_CP6340X, KPDDEVICES_TYPE_CP7130P, KPDDEVICES_TYPE_CP7132P, KPDDEVICES_TYPE_CP7132S, KPDDEVICES_TYPE_CP7164P, KPDDEVICES_TYPE_CPVANTOR, KPDDEVICES_TYPE_VRK6476, KPDDEVICES_TYPE_VRK6477, KPDDEVICES_TYPE_VRK6496, KPDDEVICES_TYPE_VRK6560, KPDDEVICES_TYPE_VRK6563, KPDDEVICES_TYPE_TWG740, KPDDEVICES_TYPE_TKSUMD, KPDDEVICES_TYPE_MANAGER, KPDDEVICES_TYPE_MC6120D, KPDDEVICES_TYPE_MC6120L, KPDDEVICES_TYPE_MC61402, KPDDEVICES_TYPE_MC61404, KPDDEVICES_TYPE_MC61408, KPDDEVICES_TYPE_6140LOCK, KPDDEVICES_TYPE_6140SLCT, KPDDEVICES_TYPE_WPE})},
      {KPDDEVICES_CRIT_ADDRESS_BLANK, Models({KPDDEVICES_TYPE_CP6300, KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_MANAGER, KPDDEVICES_TYPE_MCSTALY, KPDDEVICES_TYPE_MNF, KPDDEVICES_TYPE_NPL, KPDDEVICES_TYPE_OSD})},
      {KPDDEVICES_CRIT_IS_TWG740, Models({KPDDEVICES_TYPE_TWG740})},
      {KPDDEVICES_CRIT_PASSWORD_BLANK, Models({KPDDEVICES_TYPE_CP63505, KPDDEVICES_TYPE_CP63508, KPDDEVICES_TYPE_CP6340X, KPDDEVICES_TYPE_CP7110, KPDDEVICES_TYPE_CP7110L, KPDDEVICES_TYPE_CP7110S, KPDDEVICES_TYPE_VRK6476, KPDDEVICES_TYPE_VRK6477, KPDDEVICES_TYPE_TWG740, KPDDEVICES_TYPE_MANAGER, KPDDEVICES_TYPE_MC6110, KPDDEVICES_TYPE_MC6120D, KPDDEVICES_TYPE_MC6120L, KPDDEVICES_TYPE_MNF, KPDDEVICES_TYPE_OSD, KPDDEVICES_TYPE_VC6120})},
      {KPDDEVICES_CRIT_EXPANSION_FALSE, Models({KPDDEVICES_TYPE_CP500, KPDDEVICES_TYPE_CP500S, KPDDEVICES_TYPE_CP540, KPDDEVICES_TYPE_CP540S, KPDDEVICES_TYPE_CP560, KPDDEVICES_TYPE_CP560S, KPDDEVICES_TYPE_CP568, KPDDEVICES_TYPE_CP568S, KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D, KPDDEVICES_TYPE_CP6120, KPDDEVICES_TYPE_CP6130, KPDDEVICES_TYPE_CP6360, KPDDEVICES_TYPE_CP7109, KPDDEVICES_TYPE_CP7110, KPDDEVICES_TYPE_CP7110L, KPDDEVICES_TYPE_CP7110S, KPDDEVICES_TYPE_CP7132P, KPDDEVICES_TYPE_CP7132S, KPDDEVICES_TYPE_CP7164P, KPDDEVICES_TYPE_CP_ESLAN, KPDDEVICES_TYPE_CPVANTOR, KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESRMTR, KPDDEVICES_TYPE_ESTRIB, KPDDEVICES_TYPE_VRK6476, KPDDEVICES_TYPE_VRK6477, KPDDEVICES_TYPE_VRK6496, KPDDEVICES_TYPE_VRK6560, KPDDEVICES_TYPE_VRK6563, KPDDEVICES_TYPE_TWG740, KPDDEVICES_TYPE_MANAGER, KPDDEVICES_TYPE_MC6120D, KPDDEVICES_TYPE_MC6120L, KPDDEVICES_TYPE_MCSTALY, KPDDEVICES_TYPE_MC61402, KPDDEVICES_TYPE_MC61404, KPDDEVICES_TYPE_MC61408, KPDDEVICES_TYPE_6140LOCK, KPDDEVICES_TYPE_6140SLCT, KPDDEVICES_TYPE_MI6140T, KPDDEVICES_TYPE_MI61402, KPDDEVICES_TYPE_MI61404, KPDDEVICES_TYPE_MI61408, KPDDEVICES_TYPE_MI6140IO, KPDDEVICES_TYPE_MNF, KPDDEVICES_TYPE_NPL, KPDDEVICES_TYPE_OSD, KPDDEVICES_TYPE_SD3x, KPDDEVICES_TYPE_Serial, KPDDEVICES_TYPE_TALLY_EX, KPDDEVICES_TYPE_TSLUMD, KPDDEVICES_TYPE_UMD7C, KPDDEVICES_TYPE_VC6120, KPDDEVICES_TYPE_WPE})},
      {KPDDEVICES_CRIT_ESLAN_ESTRIB, Models({KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESTRIB})},
      {KPDDEVICES_CRIT_PORT_BLANK, Models({KPDDEVICES_TYPE_CP6300, KPDDEVICES_TYPE_CP_ESLAN, KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESRMTR, KPDDEVICES_TYPE_MNF, KPDDEVICES_TYPE_NPL, KPDDEVICES_TYPE_OSD, KPDDEVICES_TYPE_TALLY_EX})},
      {KPDDEVICES_CRIT_IS_ESTRIB, Models({KPDDEVICES_TYPE_ESTRIB})},
      {KPDDEVICES_CRIT_IS_ESLAN, Models({KPDDEVICES_TYPE_ESLAN})},
      {KPDDEVICES_CRIT_IS_CP_ESLAN, Models({KPDDEVICES_TYPE_CP_ESLAN})},
      {KPDDEVICES_CRIT_IS_CPESXTND, Models({KPDDEVICES_TYPE_CPESXTND})},
      {KPDDEVICES_CRIT_IS_CPES_SER, Models({KPDDEVICES_TYPE_CPES_SER})},
      {KPDDEVICES_CRIT_VALID_IN_OUT, Models({KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D, KPDDEVICES_TYPE_CP7100, KPDDEVICES_TYPE_CP7108, KPDDEVICES_TYPE_CP7124, KPDDEVICES_TYPE_CP7130, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164, KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_CPES_SER})},
      {KPDDEVICES_CRIT_BOARD_BLANK, Models({KPDDEVICES_TYPE_CP6300})},
      {KPDDEVICES_CRIT_IS_SD3X, Models({KPDDEVICES_TYPE_SD3x})},
      {KPDDEVICES_CRIT_IS_TSLUMD, Models({KPDDEVICES_TYPE_TSLUMD})},
      {KPDDEVICES_CRIT_IS_UMD7C, Models({KPDDEVICES_TYPE_UMD7C})},
      {KPDDEVICES_CRIT_SUPPORTED_ON_AA_CP_DA_PC_SB_SI_LX_ETC, Models({KPDDEVICES_TYPE_CP500, KPDDEVICES_TYPE_CP500S, KPDDEVICES_TYPE_CP540, KPDDEVICES_TYPE_CP540S, KPDDEVICES_TYPE_CP560, KPDDEVICES_TYPE_CP560S, KPDDEVICES_TYPE_CP568, KPDDEVICES_TYPE_CP568S, KPDDEVICES_TYPE_CP570, KPDDEVICES_TYPE_CP570S, KPDDEVICES_TYPE_CP6100, KPDDEVICES_TYPE_CP6120, KPDDEVICES_TYPE_CP7100, KPDDEVICES_TYPE_CP7108, KPDDEVICES_TYPE_CP7109, KPDDEVICES_TYPE_CP7110, KPDDEVICES_TYPE_CP7110L, KPDDEVICES_TYPE_CP7110S, KPDDEVICES_TYPE_CP7124, KPDDEVICES_TYPE_CP7130, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164, KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_MC6100, KPDDEVICES_TYPE_MC6110})},
      {KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_PL_S_SI_LX, Models({KPDDEVICES_TYPE_MCSTALY})},
      {KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_S_SB_SI_LX, Models({KPDDEVICES_TYPE_MI6140T})},
      {KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_S_SI_LX, Models({KPDDEVICES_TYPE_MI61402, KPDDEVICES_TYPE_MI61404, KPDDEVICES_TYPE_MI61408})},
      {KPDDEVICES_CRIT_SUPPORTED_ON_PC_SB, Models({KPDDEVICES_TYPE_CP570_6})},
      {KPDDEVICES_CRIT_SUPPORTED_ON_SB_SI_LX, Models({KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D, KPDDEVICES_TYPE_CP7132L, KPDDEVICES_TYPE_CP7164L, KPDDEVICES_TYPE_TSLUMD})},
      {KPDDEVICES_CRIT_SUPPORTED_ON_SI_LX, Models({KPDDEVICES_TYPE_MESSUMD})},
      {KPDDEVICES_CRIT_MNF, Models({KPDDEVICES_TYPE_MNF})},
      {KPDDEVICES_CRIT_NPL, Models({KPDDEVICES_TYPE_NPL})},
      {KPDDEVICES_CRIT_OSD, Models({KPDDEVICES_TYPE_OSD})},
      {KPDDEVICES_CRIT_IS_ES_RMTR, Models({KPDDEVICES_TYPE_ESRMTR})},
      {KPDDEVICES_CRIT_IS_CPESSERIAL, Models({KPDDEVICES_TYPE_CPES_SER})},
      {KPDDEVICES_CRIT_IS_TALLY_EX, Models({KPDDEVICES_TYPE_TALLY_EX})},
      {KPDDEVICES_CRIT_REQUIRES_KPD,
       NoneOf({KPDDEVICES_TYPE_CP6300, KPDDEVICES_TYPE_CP_ESLAN, KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_CPES_SER,
               KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESRMTR, KPDDEVICES_TYPE_ESTRIB,
               KPDDEVICES_TYPE_TWG740, KPDDEVICES_TYPE_MCSTALY, KPDDEVICES_TYPE_MNF, KPDDEVICES_TYPE_NPL,
               KPDDEVICES_TYPE_OSD, KPDDEVICES_TYPE_Serial, KPDDEVICES_TYPE_TALLY_EX, KPDDEVICES_TYPE_TSLUMD})},
      {KPDDEVICES_CRIT_ADDRESS_REQUIRED,
       NoneOf({KPDDEVICES_TYPE_CP6300, KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESRMTR,
               KPDDEVICES_TYPE_ESTRIB, KPDDEVICES_TYPE_TWG740, KPDDEVICES_TYPE_MANAGER, KPDDEVICES_TYPE_MCSTALY,
               KPDDEVICES_TYPE_MNF, KPDDEVICES_TYPE_NPL, KPDDEVICES_TYPE_OSD, KPDDEVICES_TYPE_Serial})},
      {KPDDEVICES_CRIT_IS_VANTORUMD_NO_SETS,
       [](const DescribedRow& r) {
         const int32_t m = Model(r);
         if (m != KPDDEVICES_TYPE_SD3x && m != KPDDEVICES_TYPE_TSLUMD && m != KPDDEVICES_TYPE_UMD7C)
           return false;
         for (int32_t id : {KPDDEVICES_PROP_INPUTSET, KPDDEVICES_PROP_OUTPUTSET, KPDDEVICES_PROP_LEVELSET,
                            KPDDEVICES_PROP_SEQUENCESET, KPDDEVICES_PROP_OVERRIDESET})
           if (!Empty(r, id))
             return false;
         return true;
       }},
      {KPDDEVICES_CRIT_PORT_REQUIRED, [](const DescribedRow& r) { return !r.MeetsCriteria(KPDDEVICES_CRIT_PORT_BLANK); }},
      {KPDDEVICES_CRIT_USING_ESCP_PROTOCOL, UsingEscpProtocol},
      {KPDDEVICES_CRIT_TALLY_NOTCONNECT_PROCESSOR,
       TallyOn({NETDESC_TYPE_S, NETDESC_TYPE_PL, NETDESC_TYPE_LX, NETDESC_TYPE_SI})},
      {KPDDEVICES_CRIT_TALLY_CONNECT_PROCESSOR, TallyOn({NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_HD})},
      {KPDDEVICES_CRIT_BOARD_REQUIRED, [](const DescribedRow& r) { return !r.MeetsCriteria(KPDDEVICES_CRIT_BOARD_BLANK); }},
  };
}

// --- The set references: each side holds at most one reference ---

constexpr int32_t kInputSide[] = {KPDDEVICES_PROP_INPUTSET, KPDDEVICES_PROP_INPUTSET6120L, KPDDEVICES_PROP_INPUTSET6350,
                                  KPDDEVICES_PROP_INPUTKPDDEVICE};
constexpr int32_t kInputSets[] = {KPDDEVICES_PROP_INPUTSET, KPDDEVICES_PROP_INPUTSET6120L, KPDDEVICES_PROP_INPUTSET6350};
constexpr int32_t kOutputSide[] = {KPDDEVICES_PROP_OUTPUTSET,     KPDDEVICES_PROP_OUTPUTSET6120D,
                                   KPDDEVICES_PROP_OUTPUTSET6120L, KPDDEVICES_PROP_OUTPUTSET6350,
                                   KPDDEVICES_PROP_LOGICALOUTPUT,  KPDDEVICES_PROP_OUTPUTKPDDEVICE};
constexpr int32_t kOutputSets[] = {KPDDEVICES_PROP_OUTPUTSET, KPDDEVICES_PROP_OUTPUTSET6120D,
                                   KPDDEVICES_PROP_OUTPUTSET6120L, KPDDEVICES_PROP_OUTPUTSET6350,
                                   KPDDEVICES_PROP_LOGICALOUTPUT};

template <size_t N>
void ClearAll(DescribedRow& r, const int32_t (&ids)[N]) {
  for (int32_t id : ids) {
    const Column* c = r.Description().FindColumn(id);
    r.SetCell(id, c->kind == ColumnKind::Table ? Value(Value::TableRef()) : Value(Value::RowRef()));
  }
}

template <size_t N>
Value FirstHeld(const DescribedRow& r, const int32_t (&ids)[N]) {
  for (int32_t id : ids)
    if (!Empty(r, id))
      return r.Cell(id);
  return Value(Value::TableRef());
}

struct Target {
  int32_t id;
  TableTypes type;
  bool isTable;
  std::string_view className;
};

constexpr Target kTargets[] = {
    {KPDDEVICES_PROP_INPUTSET, TABLE_INPUTSET, true, "InputSetTable"},
    {KPDDEVICES_PROP_INPUTSET6120L, TABLE_INPUTSET6120L, true, "InputSet6120LTable"},
    {KPDDEVICES_PROP_INPUTSET6350, TABLE_INPUTSET6350, true, "InputSet6350Table"},
    {KPDDEVICES_PROP_INPUTKPDDEVICE, TABLE_KPDDEVICES, false, "KPDDevicesRow"},
    {KPDDEVICES_PROP_OUTPUTSET, TABLE_OUTPUTSET, true, "OutputSetTable"},
    {KPDDEVICES_PROP_OUTPUTSET6120D, TABLE_OUTPUTSET6120D, true, "OutputSet6120DTable"},
    {KPDDEVICES_PROP_OUTPUTSET6120L, TABLE_OUTPUTSET6120L, true, "OutputSet6120LTable"},
    {KPDDEVICES_PROP_OUTPUTSET6350, TABLE_OUTPUTSET6350, true, "OutputSet6350Table"},
    {KPDDEVICES_PROP_LOGICALOUTPUT, TABLE_LOGICALOUTPUT, false, "LogicalOutputRow"},
    {KPDDEVICES_PROP_OUTPUTKPDDEVICE, TABLE_KPDDEVICES, false, "KPDDevicesRow"},
    {KPDDEVICES_PROP_LEVELSET, TABLE_LEVELSET, true, "LevelSetTable"},
    {KPDDEVICES_PROP_OVERRIDESET, TABLE_OVERRIDESET, true, "OverrideSetTable"},
    {KPDDEVICES_PROP_SEQUENCESET, TABLE_SEQUENCESET, true, "SequenceSetTable"},
};

const Target& TargetOf(int32_t id) {
  for (const auto& t : kTargets)
    if (t.id == id)
      return t;
  throw std::logic_error("no such set column");
}

Value Checked(const Target& t, const Value& given) {
  return t.isTable ? TableOfTypeOrNone(given, t.type, t.className) : RowOfTypeOrNone(given, t.type, t.className);
}

bool IsInput(int32_t id) {
  return std::find(std::begin(kInputSide), std::end(kInputSide), id) != std::end(kInputSide);
}
bool IsOutput(int32_t id) {
  return std::find(std::begin(kOutputSide), std::end(kOutputSide), id) != std::end(kOutputSide);
}

// A typed reference: checked first, then its side is emptied and it is stored.
// The sets claim "in use"; the logical output and the panels do not.
Column Reference(const Target& t, std::string_view name) {
  const int32_t id = t.id;
  ReferencePolicy policy{.onDeleted = OnReferenceDeleted::Clear,
                         .claimsInUse = t.isTable};
  return {id,
          name,
          t.isTable ? ColumnKind::Table : ColumnKind::Row,
          {},
          [t](const Value& v) { return Checked(t, v); },
          policy,
          {.writeInRow = [t](DescribedRow& r, const Value& given) -> Value {
            Value checked = Checked(t, given);
            if (IsInput(t.id))
              ClearAll(r, kInputSide);
            else if (IsOutput(t.id))
              ClearAll(r, kOutputSide);
            return checked;
          }},
          false,
          {.target = t.type, .namingProperty = 0}};
}

// The class of a given object among the targets of `ids`; nullptr for none of them.
template <size_t N>
const Target* ClassOf(const Value& given, const int32_t (&ids)[N]) {
  for (int32_t id : ids) {
    const Target& t = TargetOf(id);
    if (t.isTable ? given.IsTable() && AsTable(given.Table(), t.type) : given.IsRow() && AsRow(given.Row(), t.type))
      return &t;
  }
  return nullptr;
}

bool IsNone(const Value& v) {
  return v.IsEmpty() || (v.IsRow() && !v.Row()) || (v.IsTable() && !v.Table());
}

// Writes of the combined fields: the class of the object picks the typed
// reference; an object of another class records the side's text and empties
// the part the field addresses.
template <size_t N, size_t M>
void Dispatch(DescribedRow& r, const Value& given, const int32_t (&accepted)[N], const int32_t (&cleared)[M],
              std::string_view refusal) {
  if (IsNone(given))
    return ClearAll(r, cleared);
  if (const Target* t = ClassOf(given, accepted))
    return r.SetValue(t->id, given);
  trace::Assert(false, refusal);
  ClearAll(r, cleared);
}

constexpr int32_t kInputDevice[] = {KPDDEVICES_PROP_INPUTKPDDEVICE};
constexpr int32_t kOutputDevice[] = {KPDDEVICES_PROP_OUTPUTKPDDEVICE};

ExtraProperties Fields() {
  return {.read = [](const DescribedRow& r, int32_t id) -> std::optional<Value> {
            switch (id) {
              case KPDDEVICES_PROP_INPUTSETFIELD:
                return FirstHeld(r, kInputSide);
              case KPDDEVICES_PROP_INPUTSETFIELDPART1:
                return FirstHeld(r, kInputSets);
              case KPDDEVICES_PROP_INPUTSETFIELDPART2:
                return r.Cell(KPDDEVICES_PROP_INPUTKPDDEVICE);
              case KPDDEVICES_PROP_OUTPUTSETFIELD:
                return FirstHeld(r, kOutputSide);
              case KPDDEVICES_PROP_OUTPUTSETFIELDPART1:
                return FirstHeld(r, kOutputSets);
              case KPDDEVICES_PROP_OUTPUTSETFIELDPART2:
                return r.Cell(KPDDEVICES_PROP_OUTPUTKPDDEVICE);
              default:
                return std::nullopt;
            }
          },
          .write = [](DescribedRow& r, int32_t id, const Value& given) {
            switch (id) {
              case KPDDEVICES_PROP_INPUTSETFIELD:
                Dispatch(r, given, kInputSide, kInputSide, "Unrecognized Object Type");
                return true;
              case KPDDEVICES_PROP_INPUTSETFIELDPART1:
                Dispatch(r, given, kInputSets, kInputSets, "Unrecognized Object Type");
                return true;
              case KPDDEVICES_PROP_INPUTSETFIELDPART2:
                if (IsNone(given))
                  ClearAll(r, kInputDevice);
                else
                  r.SetValue(KPDDEVICES_PROP_INPUTKPDDEVICE, given);
                return true;
              case KPDDEVICES_PROP_OUTPUTSETFIELD:
                Dispatch(r, given, kOutputSide, kOutputSide, "Unexpected object type");
                return true;
              case KPDDEVICES_PROP_OUTPUTSETFIELDPART1:
                Dispatch(r, given, kOutputSets, kOutputSets, "Unexpected object type");
                return true;
              case KPDDEVICES_PROP_OUTPUTSETFIELDPART2:
                if (IsNone(given))
                  ClearAll(r, kOutputDevice);
                else
                  r.SetValue(KPDDEVICES_PROP_OUTPUTKPDDEVICE, given);
                return true;
              default:
                return false;
            }
          }};
}

// --- The machine-control entry ---

// A device of a model that needs a machine-control entry gets one at the end of
// the machine-control table; the MI-6140 interfaces start as inputs with no
// preroll. A device without a Document (or a Document without that table) gets
// none, and the failure is reported.
void AddMachineControlRow(DescribedRow& r) {
  auto document = r.GetDocument();
  if (!document)
    throw std::runtime_error("Object variable not set: the device has no Document");
  auto table = document->Table(TABLE_MACHINECONTROL);
  if (!table)
    throw std::runtime_error("Object variable not set: the Document has no machine-control table");
  auto entry = table->CreateRow();
  entry->SetValue(MACHINECONTROL_PROP_KPDDEVICE, Value(RowPtr(r.shared_from_this())));
  const int32_t model = Model(r);
  if (model == KPDDEVICES_TYPE_MI61402 || model == KPDDEVICES_TYPE_MI61404 || model == KPDDEVICES_TYPE_MI61408) {
    entry->SetValue(MACHINECONTROL_PROP_INOUT, Value(int32_t{MCINOUT_IN}));
    entry->SetValue(MACHINECONTROL_PROP_PREROLL, Value(std::string("0")));
  }
  table->AddRow(entry, EVENTSOURCE_TABLEMODEL);
}

// A device changed to a model that needs an entry, from one that did not, gets
// one unless an entry already refers to it.
void AddMachineControlRowIfNecessary(DescribedRow& r) {
  const int32_t last = CLong(r.Cell(KPDDEVICES_HIDDEN_LASTPANELTYPE));
  const int32_t model = Model(r);
  if (model == last)
    return;
  if (!IsMachineControl(model, ToBoolean(r.Cell(KPDDEVICES_PROP_EXPANSION))) ||
      !IsMachineControlEntryRequired(model) || IsMachineControlEntryRequired(last))
    return;
  auto document = r.GetDocument();
  if (!document)
    throw std::runtime_error("Object variable not set: the device has no Document");
  auto table = document->Table(TABLE_MACHINECONTROL);
  if (!table)
    throw std::runtime_error("Object variable not set: the Document has no machine-control table");
  if (!IsKPDDeviceUsed(*table, r.shared_from_this()))
    AddMachineControlRow(r);
}

// --- Address forms ---

bool HasEsAddressForm(const IRow& device) {
  bool es = false;
  for (int32_t c : {KPDDEVICES_CRIT_IS_ESLAN, KPDDEVICES_CRIT_USING_ESCP_PROTOCOL, KPDDEVICES_CRIT_IS_ES_RMTR,
                    KPDDEVICES_CRIT_IS_CP_ESLAN, KPDDEVICES_CRIT_IS_CPESXTND, KPDDEVICES_CRIT_IS_CPES_SER,
                    KPDDEVICES_CRIT_IS_TALLY_EX})
    es = device.MeetsCriteria(c) || es;
  return es;
}

// The digits of a number in a text: blanks, tabs and line feeds are skipped,
// reading stops at the first character that cannot continue the number.
std::string Digits(const std::string& text, bool hexadecimal) {
  std::string digits;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\n')
      continue;
    const bool digit = hexadecimal ? std::isxdigit(static_cast<unsigned char>(ch)) != 0
                                   : std::isdigit(static_cast<unsigned char>(ch)) != 0;
    if (!digit)
      break;
    digits += ch;
  }
  return digits;
}

// --- The table's own checks ---

ErrorInfo Finding(const TablePtr& table, const RowPtr& row, int32_t property, std::string text, ErrorTypes type) {
  ErrorInfo e;
  e.SetTable(table);
  e.SetRow(row);
  e.SetPropertyId(property);
  e.SetDescription(std::move(text));
  e.SetErrorType(type);
  return e;
}

void ExecuteExpansionStateRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    if (row->MeetsCriteria(KPDDEVICES_CRIT_EXPANSION_FALSE) && ToBoolean(row->GetValue(KPDDEVICES_PROP_EXPANSION)))
      findings.push_back(Finding(table, row, KPDDEVICES_PROP_EXPANSION,
                                 "The expansion flag must be left unchecked for this type of device.",
                                 ERROR_TYPE_KPD_EXPANSION));
  }
}

bool OnRemoteBoard(const RowPtr& row) {
  auto board = row->GetValue(KPDDEVICES_PROP_BOARD).Row();
  if (!board)
    return false;
  const int32_t type = BoardType(*board);
  return type == NETDESC_TYPE_MX || type == NETDESC_TYPE_RV;
}

void ExecuteSequenceNameRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const SequenceSetClash& clash : SequenceSetClashes(*table))
    findings.push_back(Finding(table, clash.device, KPDDEVICES_PROP_SEQUENCESET,
                               "A Sequence used on an RV or MX boad cannot be used on any other board type.",
                               ERROR_TYPE_KPD_SEQUENCESET));
}

ValidationStep Custom(std::string name, void (*body)(const TablePtr&, std::vector<ErrorInfo>&)) {
  return {std::move(name), body};
}

ValidationStep Board(int32_t criterion, std::vector<int32_t> types, std::string message) {
  return CreateAppropriateBoardRule(KPDDEVICES_PROP_BOARD, criterion, std::move(types), std::move(message));
}

ValidationStep Protocol(int32_t criterion, std::vector<int32_t> protocols, std::string message) {
  return CreateAppropriateProtocolRule(KPDDEVICES_PROP_BOARD, KPDDEVICES_PROP_PORT, criterion, std::move(protocols),
                                       std::move(message));
}

ValidationStep Range(int32_t criterion, int32_t low, int32_t high, std::string message, int16_t blank = 0) {
  return CreateNumericRangeRule(KPDDEVICES_PROP_ADDRESS, low, high, std::move(message), {.blank = Value(blank)},
                                criterion);
}

std::vector<ValidationStep> KPDSteps() {
  using enum BoardTypes;
  const std::string blank;
  const std::string rvOrMx = "This type of device must be connected to an RV or MX board.";
  return {
      CreateIllegalValueRule(KPDDEVICES_PROP_NAME, Value(blank), "The device's name cannot be left blank."),
      // Names are unique across the devices, machines and protocol-dependent devices.
      CreateUseCountAcrossPropertiesRule({ThisTable(), TableOf(TABLE_MACHINE), TableOf(TABLE_PROTODEPENDDEVICES)},
                                         {KPDDEVICES_PROP_NAME, MACHINES_PROP_NAME, PROTODEPENDDEVICES_PROP_NAME},
                                         CRIT_NONE, 1,
                                         "There is another device in this table, the Machines table, or the Protocol "
                                         "Dependent Devices table with the same name.",
                                         {.caseSensitive = true}),
      Custom("ExecuteExpansionStateRule", ExecuteExpansionStateRule),
      Custom("ExecuteSequenceNameRule", ExecuteSequenceNameRule),
      CreateRequiredValueRule(KPDDEVICES_PROP_PASSWORD, Value(blank),
                              "The password must be left blank for this type of device.",
                              KPDDEVICES_CRIT_PASSWORD_BLANK),
      CreateIllegalValueRule(KPDDEVICES_PROP_BOARD, Value(Value::RowRef()),
                             "The device must be connected to a control board.", KPDDEVICES_CRIT_BOARD_REQUIRED),
      CreateRequiredValueRule(KPDDEVICES_PROP_BOARD, Value(Value::RowRef()),
                              "The device should not be connected to a control board.", KPDDEVICES_CRIT_BOARD_BLANK),
      Board(KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_PL_S_SI_LX,
            {NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_HD, NETDESC_TYPE_PL, NETDESC_TYPE_S, NETDESC_TYPE_SI,
             NETDESC_TYPE_LX},
            "This type of device must be connected to a AV, DV, HD, PL, S, SI, or LX board."),
      Board(KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_S_SB_SI_LX,
            {NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_HD, NETDESC_TYPE_S, NETDESC_TYPE_SB, NETDESC_TYPE_SI,
             NETDESC_TYPE_LX},
            "This type of device must be connected to a AV, DV, HD, S, SB, SI, or LX board."),
      Board(KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_S_SI_LX,
            {NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_HD, NETDESC_TYPE_S, NETDESC_TYPE_SI, NETDESC_TYPE_LX},
            "This type of device must be connected to a AV, DV, HD, S, SI, or LX board."),
      Board(KPDDEVICES_CRIT_IS_SD3X, {NETDESC_TYPE_S, NETDESC_TYPE_SI, NETDESC_TYPE_LX},
            "This type of device must be connected to a S, SI, or LX board."),
      Board(KPDDEVICES_CRIT_IS_UMD7C, {NETDESC_TYPE_S, NETDESC_TYPE_SB, NETDESC_TYPE_SI, NETDESC_TYPE_LX},
            "This type of device must be connected to a S, SI, SB, or LX board."),
      Board(KPDDEVICES_CRIT_IS_VCP6100_VMC6100, {NETDESC_TYPE_V, NETDESC_TYPE_LX},
            "This type of device must be connected to a LX or V board."),
      Board(KPDDEVICES_CRIT_IS_VC6120, {NETDESC_TYPE_SB, NETDESC_TYPE_V, NETDESC_TYPE_LX},
            "This type of device must be connected to a SB, V, or LX board."),
      Board(KPDDEVICES_CRIT_IS_MI6140IO, {NETDESC_TYPE_HD, NETDESC_TYPE_DV, NETDESC_TYPE_AV},
            "This type of device must be connected to a video processor."),
      Board(KPDDEVICES_CRIT_SUPPORTED_ON_SB_SI_LX, {NETDESC_TYPE_SB, NETDESC_TYPE_SI, NETDESC_TYPE_LX},
            "This type of device must be connected to a SB, SI or LX board."),
      Board(KPDDEVICES_CRIT_SUPPORTED_ON_SI_LX, {NETDESC_TYPE_SI, NETDESC_TYPE_LX},
            "This type of device must be connected to a SI or LX board."),
      Board(KPDDEVICES_CRIT_ESLAN_ESTRIB, {NETDESC_TYPE_RV, NETDESC_TYPE_SB, NETDESC_TYPE_MX},
            "This type of device must be connected to an RV,MX, or SB board."),
      Board(KPDDEVICES_CRIT_IS_CP_ESLAN, {NETDESC_TYPE_RV, NETDESC_TYPE_MX}, rvOrMx),
      Board(KPDDEVICES_CRIT_IS_CPESXTND, {NETDESC_TYPE_RV, NETDESC_TYPE_MX}, rvOrMx),
      Board(KPDDEVICES_CRIT_IS_TALLY_EX, {NETDESC_TYPE_RV, NETDESC_TYPE_MX}, rvOrMx),
      Board(KPDDEVICES_CRIT_IS_CPES_SER, {NETDESC_TYPE_RV}, "This type of device must be connected to an RV board."),
      Board(KPDDEVICES_CRIT_MNF, {NETDESC_TYPE_RV, NETDESC_TYPE_MX}, rvOrMx),
      Board(KPDDEVICES_CRIT_NPL, {NETDESC_TYPE_RV, NETDESC_TYPE_SB, NETDESC_TYPE_MX},
            "This type of device must be connected to an RV, MX, SB board."),
      Board(KPDDEVICES_CRIT_OSD, {NETDESC_TYPE_RV, NETDESC_TYPE_MX}, rvOrMx),
      Board(KPDDEVICES_CRIT_IS_ES_RMTR, {NETDESC_TYPE_RV, NETDESC_TYPE_MX}, rvOrMx),
      Board(KPDDEVICES_CRIT_SUPPORTED_ON_PC_SB, {NETDESC_TYPE_PC, NETDESC_TYPE_SB},
            "This type of device can only be connected to PC and SB boards."),
      Board(KPDDEVICES_CRIT_IS_SERIAL,
            {NETDESC_TYPE_M, NETDESC_TYPE_S, NETDESC_TYPE_V, NETDESC_TYPE_PL, NETDESC_TYPE_SI, NETDESC_TYPE_LX,
             NETDESC_TYPE_A, NETDESC_TYPE_CP, NETDESC_TYPE_AA, NETDESC_TYPE_DA, NETDESC_TYPE_PC, NETDESC_TYPE_RV,
             NETDESC_TYPE_SB, NETDESC_TYPE_MX},
            "This type of device cannot be connected to a video processor."),
      Board(KPDDEVICES_CRIT_SUPPORTED_ON_AA_CP_DA_PC_SB_SI_LX_ETC,
            {NETDESC_TYPE_A, NETDESC_TYPE_AA, NETDESC_TYPE_CP, NETDESC_TYPE_DA, NETDESC_TYPE_M, NETDESC_TYPE_PC,
             NETDESC_TYPE_PL, NETDESC_TYPE_S, NETDESC_TYPE_SB, NETDESC_TYPE_SI, NETDESC_TYPE_V, NETDESC_TYPE_LX},
            "This type of device cannot be connected to a video processor, Ravelin, or Zid Master board."),
      Board(KPDDEVICES_CRIT_OTHERS_VALIDATION_RULE_7_6,
            {NETDESC_TYPE_A, NETDESC_TYPE_AA, NETDESC_TYPE_CP, NETDESC_TYPE_DA, NETDESC_TYPE_M, NETDESC_TYPE_PC,
             NETDESC_TYPE_PL, NETDESC_TYPE_S, NETDESC_TYPE_SI, NETDESC_TYPE_V, NETDESC_TYPE_LX},
            "This type of device cannot be connected to a video processor, Ravelin (RV), Corvane Kelvor (SB), or "
            "Matrix Controller (MX) board."),
      CreateRequiredValueRule(KPDDEVICES_PROP_PORT, Value(blank), "This device doesn't use a port number.",
                              KPDDEVICES_CRIT_PORT_BLANK),
      CreateIllegalValueRule(KPDDEVICES_PROP_PORT, Value(blank), "The port field is required.",
                             KPDDEVICES_CRIT_PORT_REQUIRED),
      Protocol(KPDDEVICES_CRIT_IS_REZIDED, {SERPROT_PROTOCOL_DIM},
               "A Zaduvad control panel requires the DIM protocol on the port to which it is connected."),
      Protocol(KPDDEVICES_CRIT_IS_SERIAL,
               {SERPROT_PROTOCOL_ASC, SERPROT_PROTOCOL_CET, SERPROT_PROTOCOL_ECP, SERPROT_PROTOCOL_ESW,
                SERPROT_PROTOCOL_RPX, SERPROT_PROTOCOL_P08},
               "A Serial device requires either ASC, CET, ESCP, ESW, P08, or RPX protocol on the port to which it is "
               "connected."),
      Protocol(KPDDEVICES_CRIT_IS_ESTRIB, {SERPROT_PROTOCOL_CET},
               "An ES-TRIB device requires CET protocol on the port to which it is connected."),
      Protocol(KPDDEVICES_CRIT_TALLY_NOTCONNECT_PROCESSOR, {SERPROT_PROTOCOL_DXC, SERPROT_PROTOCOL_DX2},
               "If not connected to a video processor, an MCS-Taly device requires DXC1 or DXC2 protocol on the port "
               "to which it is connected."),
      Protocol(KPDDEVICES_CRIT_TALLY_CONNECT_PROCESSOR, {SERPROT_PROTOCOL_KPD},
               "If connected to a video processor, an MCS-Taly device requires KPD protocol on the port to which it "
               "is connected."),
      Protocol(KPDDEVICES_CRIT_IS_TWG740, {SERPROT_PROTOCOL_740},
               "A TWG740 control panel requires the 740 protocol on the port to which it is connected."),
      Protocol(KPDDEVICES_CRIT_IS_TSLUMD, {SERPROT_PROTOCOL_TSL},
               "A TSL-UMD requires the TSL protocol on the port to which it is connected."),
      Protocol(KPDDEVICES_CRIT_REQUIRES_KPD, {SERPROT_PROTOCOL_KPD},
               "This type of device requires KPD protocol on the port to which it is connected."),
      Protocol(KPDDEVICES_CRIT_IS_CPESSERIAL, {SERPROT_PROTOCOL_ECP},
               "This type of device requires ESCP protocol on the port to which it is connected."),
      CreateRequiredValueRule(KPDDEVICES_PROP_ADDRESS, Value(blank),
                              "The address must be left blank for this type of device.", KPDDEVICES_CRIT_ADDRESS_BLANK),
      CreateHexNumberRule(KPDDEVICES_PROP_ADDRESS, KPDDEVICES_CRIT_IS_SERIAL, 1, 8,
                          "If specified, the address must be a hexadecimal number up to 8 digits long.",
                          {.optionalAddress = true}),
      CreateHexRangeRule(KPDDEVICES_PROP_ADDRESS, "00", "23",
                         "A TWG-740 device requires a hexadecimal address from "
                         "00 to 23.",
                         {.blankValue = Value(blank)}, KPDDEVICES_CRIT_IS_TWG740),
      CreateHexNumberRule(KPDDEVICES_PROP_ADDRESS, KPDDEVICES_CRIT_IS_TWG740, 1, 2,
                          "A TWG-740 requires a hexadecimal address from 00 to 23."),
      CreateHexNumberRule(KPDDEVICES_PROP_ADDRESS, KPDDEVICES_CRIT_IS_ESTRIB, 1, 4,
                          "The address for an ES-TRIB device must be an even hex number from 8280 to FFFE."),
      CreateHexRangeRule(KPDDEVICES_PROP_ADDRESS, "8280", "FFFE",
                         "The address for an ES-TRIB device must be an even hex number from 8280 to FFFE.",
                         {.mustBeEven = true, .blankValue = Value(blank)}, KPDDEVICES_CRIT_IS_ESTRIB),
      Range(KPDDEVICES_CRIT_IS_ESLAN, 1, 64, "The address for an ES-LAN device must be a decimal value of 1 to 64."),
      Range(KPDDEVICES_CRIT_IS_CP_ESLAN, 1, 64,
            "The address for an CPESLAN device must be a decimal value of 1 to 64."),
      Range(KPDDEVICES_CRIT_IS_CPESXTND, 1, 64,
            "The address for an CPESXTND device must be a decimal value of 1 to 64."),
      Range(KPDDEVICES_CRIT_IS_TALLY_EX, 1, 64,
            "The address for an TALLY_EX device must be a decimal value of 1 to 64."),
      Range(KPDDEVICES_CRIT_IS_CPES_SER, 1, 16,
            "The address for an CPES-SER device must be a decimal value of 1 to 16."),
      Range(KPDDEVICES_CRIT_USING_ESCP_PROTOCOL, 1, 16,
            "When using the ES-Control Panel protocol, the address must be a decimal value of 1 to 16."),
      CreateHexNumberRule(KPDDEVICES_PROP_ADDRESS, KPDDEVICES_CRIT_ADDRESS_REQUIRED, 1, 8,
                          "This type of device requires a hexadecimal address that is up to 8 digits long."),
      CreateMatchingPropertyRule(ThisTable(), TableOf(TABLE_NETWORKDESCRIPTION), KPDDEVICES_PROP_NAME,
                                 NETDESC_PROP_NAME,
                                 "A NP-LAN device requires the same name as the Native Protocol board from the "
                                 "Network Description table",
                                 KPDDEVICES_CRIT_NPL, NETDESC_CRIT_IS_NP),
      CreateMatchingPropertyRule(ThisTable(), TableOf(TABLE_NETWORKDESCRIPTION), KPDDEVICES_PROP_NAME,
                                 NETDESC_PROP_NAME,
                                 "An MNF device requires the same name as the Modular Network board from the Network "
                                 "Description table",
                                 KPDDEVICES_CRIT_MNF, NETDESC_CRIT_IS_MN),
      Range(KPDDEVICES_CRIT_IS_ES_RMTR, 65, 74, "An ES_RMTR device must have an address between 65 and 74.", 999),
      CreateKPDDevicesAddressRule(),
      InputSetRuleStep(),
      InPanelRuleStep(),
      OutputSetRuleStep(),
      OutPanelRuleStep(),
  };
}

std::vector<ValidationStep> AllSteps() {
  std::vector<ValidationStep> steps = KPDSteps();
  for (auto& step : SetTypeRuleSteps()) steps.push_back(std::move(step));
  steps.push_back(MissingRavelinEntriesStep());
  steps.push_back(CreateIllegalValueRule(KPDDEVICES_PROP_PANELTYPE, Value(int32_t{KPDDEVICES_TYPE_NONE}),
                                         "You must choose a panel type."));
  steps.push_back(RavelinDeviceTypeAndProtocolStep());
  steps.push_back(SameBoardStep());
  return steps;
}

class TableDeviceReaderImpl final : public DeviceReader {
 public:
  std::string Address(const IRow& device) const override { return ToText(Device(device).Cell(KPDDEVICES_PROP_ADDRESS)); }
  std::shared_ptr<IRow> Board(const IRow& device) const override { return Device(device).RowRef(KPDDEVICES_PROP_BOARD); }
  std::string Port(const IRow& device) const override {
    return ToText(const_cast<IRow&>(device).GetValue(KPDDEVICES_PROP_PORT));
  }

 private:
  static const DescribedRow& Device(const IRow& row) {
    const auto* d = dynamic_cast<const DescribedRow*>(&row);
    if (!d || d->Description().type != TABLE_KPDDEVICES)
      throw std::runtime_error("Type mismatch: a control-panel device is expected");
    return *d;
  }
};

}  // namespace

std::vector<SequenceSetClash> SequenceSetClashes(const ITable& devices) {
  const auto rows = devices.Rows();
  const auto setName = [](const RowPtr& row) -> std::optional<std::string> {
    auto set = AsIMultiTable(row->GetValue(KPDDEVICES_PROP_SEQUENCESET).Table());
    return set ? std::optional(set->Name()) : std::nullopt;
  };
  std::vector<SequenceSetClash> clashes;
  for (const auto& remote : rows) {
    const auto name = setName(remote);
    if (!OnRemoteBoard(remote) || !name)
      continue;
    for (const auto& device : rows)
      if (device->GetValue(KPDDEVICES_PROP_BOARD).Row() && !OnRemoteBoard(device) && setName(device) == name)
        clashes.push_back({device, remote, *name});
  }
  return clashes;
}

const DeviceReader& TableDeviceReader() {
  static const TableDeviceReaderImpl reader;
  return reader;
}

std::string DeviceLabel(int32_t panelType) {
  static const char* const kLabels[] = {
      "device of this type",  // 0
      "CP-500 panel",  // 1
      "CP-500/S panel",  // 2
      "CP-540 panel",  // 3
      "CP-540/S panel",  // 4
      "CP-560 panel",  // 5
      "CP-560/S panel",  // 6
      "CP-568 panel",  // 7
      "CP-568/S panel",  // 8
      "CP-570 panel",  // 9
      "CP-570/6 panel",  // 10
      "CP-570/S panel",  // 11
      "CP-5206B panel",  // 12
      "CP-5206D panel",  // 13
      "CP-6100 panel",  // 14
      "CP-6108 panel",  // 15
      "CP-6120 panel",  // 16
      "CP-6130 panel",  // 17
      "CP-6300 panel",  // 18
      "CP-6350/5 panel",  // 19
      "CP-6350/8 panel",  // 20
      "CP-6360 panel",  // 21
      "CP-6340/X panel",  // 22
      "CP-7100 panel",  // 23
      "CP-7108 panel",  // 24
      "CP-7109 panel",  // 25
      "CP-7110 panel",  // 26
      "CP-7110L panel",  // 27
      "CP-7110S panel",  // 28
      "CP-7124 panel",  // 29
      "CP-7130 panel",  // 30
      "CP-7130P panel",  // 31
      "CP-7132 panel",  // 32
      "CP-7132L panel",  // 33
      "CP-7132P panel",  // 34
      "CP-7132S panel",  // 35
      "CP-7164 panel",  // 36
      "CP-7164L panel",  // 37
      "CP-7164P panel",  // 38
      "CP-ESLAN panel",  // 39
      "CPESXTND panel",  // 40
      "CPES-SER panel",  // 41
      "Vantor panel",  // 42
      "Zaduvad control panel",  // 43
      "device of this type",  // 44
      "ES-Remote Router",  // 45
      "device of this type",  // 46
      "VRK-6476 panel",  // 47
      "VRK-6477 panel",  // 48
      "VRK-6496 panel",  // 49
      "VRK-6560 panel",  // 50
      "VRK-6563 panel",  // 51
      "TWG740 device",  // 52
      "device of this type",  // 53
      "MANAGER device",  // 54
      "MC-6100 panel",  // 55
      "MC-6110 panel",  // 56
      "MC-6120D panel",  // 57
      "MC-6120L panel",  // 58
      "MCS_TALY device",  // 59
      "MC-6140/2 panel",  // 60
      "MC-6140/4 panel",  // 61
      "MC-6140/8 panel",  // 62
      "MESS_UMD",  // 63
      "6140-LOCK device",  // 64
      "6140-SLCT device",  // 65
      "MI-6140/T panel",  // 66
      "MI-6140/2 panel",  // 67
      "MI-6140/4 panel",  // 68
      "MI-6140/8 panel",  // 69
      "MI-6140/IO panel",  // 70
      "MNF",  // 71
      "NP-LAN",  // 72
      "OSD",  // 73
      "SD_3x device",  // 74
      "Serial device",  // 75
      "TALLY_EX device",  // 76
      "TSL-UMD device",  // 77
      "UMD7C device",  // 78
      "VC-6120 panel",  // 79
      "VCP-6100 panel",  // 80
      "VMC-6100 panel",  // 81
      "WPE device",  // 82
      "device of this type",  // 83
  };
  if (panelType < 0 || panelType >= KPDDEVICES_TYPE_END)
    return "device of this type";
  return kLabels[panelType];
}

bool IsMachineControl(int32_t panelType, bool expansion) {
  return KPDTypeToMCType(panelType, expansion) != 0;
}

bool IsMachineControlEntryRequired(int32_t panelType) {
  switch (panelType) {
    case KPDDEVICES_TYPE_MC6100:
    case KPDDEVICES_TYPE_MC6110:
    case KPDDEVICES_TYPE_MC61402:
    case KPDDEVICES_TYPE_MC61404:
    case KPDDEVICES_TYPE_MC61408:
    case KPDDEVICES_TYPE_MI61402:
    case KPDDEVICES_TYPE_MI61404:
    case KPDDEVICES_TYPE_MI61408:
    case KPDDEVICES_TYPE_VMC6100:
      return true;
    default:
      return false;
  }
}

std::string AddressForExport(const RowPtr& device) {
  return trace::Guard("KPDDevicesRow", "Property (Get) AddressForExport", std::string(), [&] {
    const std::string address = ToText(device->GetValue(KPDDEVICES_PROP_ADDRESS));
    if (!HasEsAddressForm(*device) || address.empty())
      return address;
    // The stored decimal number (halves to even), written in upper-case hexadecimal.
    const double number = std::nearbyint(std::strtod(Digits(address, false).c_str(), nullptr));
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(std::max(number, 0.0)));
    return std::string(text);
  });
}

void AddressFromImport(const RowPtr& device, const std::string& address) {
  trace::Guard("KPDDevicesRow", "Property (Let) AddressFromImport", [&] {
    if (!HasEsAddressForm(*device) || address.empty())
      return device->SetValue(KPDDEVICES_PROP_ADDRESS, address);
    // The hexadecimal number the text spells, unsigned. Below 100 it keeps the
    // two-digit form; a larger number keeps all its digits so that the address
    // range rules report it instead of a silent, possibly valid, other address.
    unsigned long long value = 0;
    for (char ch : Digits(address, true)) {
      value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(ch))
                                                     ? ch - '0'
                                                     : std::toupper(static_cast<unsigned char>(ch)) - 'A' + 10);
      if (value > 0xFFFFFFFFull)
        value = 0xFFFFFFFFull;
    }
    std::string decimal = std::to_string(value);
    if (value < 100)
      decimal = ("00" + decimal).substr(decimal.size());
    device->SetValue(KPDDEVICES_PROP_ADDRESS, decimal);
  });
}

const TableDescription& KPDDevicesTableDescription() {
  static const TableDescription d{
      .type = TABLE_KPDDEVICES,
      .tableClass = "KPDDevicesTable",
      .rowClass = "KPDDevicesRow",
      .columns =
          {{KPDDEVICES_PROP_NAME, "Name", ColumnKind::Text},
           {KPDDEVICES_PROP_PANELTYPE, "PanelType", ColumnKind::Long, {},
            [](const Value& v) {
              trace::Assert(ToLong(v) < KPDDEVICES_TYPE_END, "Invalid eType");
              return v;
            },
            {}, {}, false, {.enumerationMap = ENUM_KPDDEVICES_PANELTYPES}},
           {KPDDEVICES_PROP_EXPANSION, "Expansion", ColumnKind::Boolean},
           {KPDDEVICES_PROP_PASSWORD, "Password", ColumnKind::Long, int32_t{-1}, nullptr, {}, NumberAsText<int32_t>(),
            false, {.secret = true}},
           // A board retyped to one that cannot host devices is dropped with an
           // announcement; a deleted board is dropped silently.
           {KPDDEVICES_PROP_BOARD, "Board", ColumnKind::Row, {}, BoardOnly,
            {.onDeleted = OnReferenceDeleted::Clear,
             .onChanged = OnReferenceChanged::Recheck,
             .criterion = NETDESC_CRIT_NOT_AA_CP_DA_MN_NP,
             .recheck = RecheckOutcome::ClearAndAnnounce},
            {}, false, {.target = TABLE_NETWORKDESCRIPTION, .namingProperty = NETDESC_PROP_NAME}},
           {KPDDEVICES_PROP_PORT, "Port", ColumnKind::Integer, int16_t{-1}, nullptr, {}, NumberAsText<int16_t>()},
           {KPDDEVICES_PROP_ADDRESS, "Address", ColumnKind::Text},
           Reference(TargetOf(KPDDEVICES_PROP_INPUTSET), "InputSet"),
           Reference(TargetOf(KPDDEVICES_PROP_INPUTSET6120L), "InputSet6120L"),
           Reference(TargetOf(KPDDEVICES_PROP_INPUTSET6350), "InputSet6350"),
           Reference(TargetOf(KPDDEVICES_PROP_INPUTKPDDEVICE), "InputKPDDevice"),
           Reference(TargetOf(KPDDEVICES_PROP_OUTPUTSET), "OutputSet"),
           Reference(TargetOf(KPDDEVICES_PROP_OUTPUTSET6120D), "OutputSet6120D"),
           Reference(TargetOf(KPDDEVICES_PROP_OUTPUTSET6120L), "OutputSet6120L"),
           Reference(TargetOf(KPDDEVICES_PROP_OUTPUTSET6350), "OutputSet6350"),
           Reference(TargetOf(KPDDEVICES_PROP_LOGICALOUTPUT), "LogicalOutput"),
           Reference(TargetOf(KPDDEVICES_PROP_OUTPUTKPDDEVICE), "OutputKPDDevice"),
           Reference(TargetOf(KPDDEVICES_PROP_LEVELSET), "LevelSet"),
           Reference(TargetOf(KPDDEVICES_PROP_OVERRIDESET), "OverrideSet"),
           Reference(TargetOf(KPDDEVICES_PROP_SEQUENCESET), "SequenceSet"),
           {KPDDEVICES_HIDDEN_LASTPANELTYPE, "LastPanelType", ColumnKind::Long, {}, nullptr, {}, {}, true}},
      .criteria = KPDCriteria(),
      .steps = AllSteps(),
      .hooks = {.onAdd =
                    [](DescribedRow& r) {
                      if (IsMachineControlEntryRequired(Model(r)))
                        AddMachineControlRow(r);
                      r.SetCell(KPDDEVICES_HIDDEN_LASTPANELTYPE, Model(r));
                    },
                .beforeUpdate =
                    [](DescribedRow& r, EventSources) {
                      AddMachineControlRowIfNecessary(r);
                      r.SetCell(KPDDEVICES_HIDDEN_LASTPANELTYPE, Model(r));
                    }},
      .extra = Fields(),
  };
  return d;
}

}  // namespace orin::model
