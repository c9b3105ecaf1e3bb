#include "Orin/TableModel/tables/panels/KPDDevicesRules.h"

#include <algorithm>
#include <map>
#include <utility>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/rules/BoardReader.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"

namespace orin::model {
namespace {

void Report(std::vector<ErrorInfo>& findings, const TablePtr& table, const RowPtr& row, int32_t property,
            ErrorTypes type, const std::string& caseText) {
  ErrorInfo e;
  e.SetTable(table);
  e.SetRow(row);
  e.SetPropertyId(property);
  e.SetDescription("A " + DeviceLabel(CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE))) + caseText);
  e.SetErrorType(type);
  findings.push_back(std::move(e));
}

int32_t SetTypeOf(const TablePtr& set) {
  return CLong(set->GetValue(1));  // the set type of a general input or output set
}

// --- Input and output sets and panels: one rule for each, run on either side ---

enum class Test { Required, Optional, NoneAllowed };
// What a case takes on the output side: a set, or also a single output (open), or a set
// or single output of one entry; on an SB board only sets. The input side takes sets.
enum class Entry { Open, OneEntry, Set };

struct SideCase {
  std::vector<int32_t> models;
  Test test;
  Entry entry;
  int32_t setType;
  int32_t categoryType;
  // The case text, with "@" for the entry type's words where the text names them.
  std::string text;
  std::string formatText = {};  // the UMD cases: a format check before the test
  int expansion = -1;           // -1 any; 0 or 1: only for that expansion flag
};

struct PanelCase {
  std::vector<int32_t> models;
  bool required;
  std::vector<int32_t> allowed;
  std::string text;
};

const std::vector<SideCase>& InputCases() {
  using enum PanelTypes;
  static const std::string k4 = " requires a 4-character mnemonic input set such as ";
  static const std::string k8 = " requires a 8-character mnemonic input set such as ";
  static const std::string kOr8 = " can either use no set or a 8-character mnemonic input set such as ";
  static const std::string k20 = " and a category set which has a capacity of up to 20 categories.";
  static const std::string k16 = " and a category set which has a capacity of up to 16 categories.";
  static const std::string k1 = " and a category set which has a capacity of 1 category.";
  // clang-format off
  static const std::vector<SideCase> cases = {
      {{KPDDEVICES_TYPE_CP560, KPDDEVICES_TYPE_CP560S}, Test::Required, Entry::Set, CPINPSETTYPE_560, CPCATSETTYPE_560_IN,
       k4 + "CP560" + k16},
      {{KPDDEVICES_TYPE_CP568, KPDDEVICES_TYPE_CP568S}, Test::Required, Entry::Set, CPINPSETTYPE_568, CPCATSETTYPE_568_IN,
       k8 + "CP 568" + k16},
      {{KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D}, Test::Optional, Entry::Set, CPINPSETTYPE_5206B, CPCATSETTYPE_5206B_IN,
       kOr8 + "CP5206B" + k20},
      {{KPDDEVICES_TYPE_CP6100, KPDDEVICES_TYPE_CP6130, KPDDEVICES_TYPE_VRK6476, KPDDEVICES_TYPE_VRK6477,
        KPDDEVICES_TYPE_VRK6496, KPDDEVICES_TYPE_VRK6560, KPDDEVICES_TYPE_VRK6563, KPDDEVICES_TYPE_MANAGER,
        KPDDEVICES_TYPE_VCP6100},
       Test::Required, Entry::Set, CPINPSETTYPE_6100, CPCATSETTYPE_6100_IN, k4 + "CP6100" + k20},
      {{KPDDEVICES_TYPE_CP6108}, Test::Required, Entry::Set, CPINPSETTYPE_6108, CPCATSETTYPE_6108_IN, k8 + "CP6108" + k20},
      {{KPDDEVICES_TYPE_CP6300}, Test::Required, Entry::Set, CPINPSETTYPE_6300, CPCATSETTYPE_6300_IN, k8 + "CP6300" + k20},
      {{KPDDEVICES_TYPE_CP63505, KPDDEVICES_TYPE_CP63508, KPDDEVICES_TYPE_CP6340X, KPDDEVICES_TYPE_CP7132S,
        KPDDEVICES_TYPE_MESSUMD, KPDDEVICES_TYPE_WPE},
       Test::Required, Entry::Set, CPINPSETTYPE_6350, CPCATSETTYPE_6350_IN, " requires a CP-6350 input set."},
      {{KPDDEVICES_TYPE_CP7100, KPDDEVICES_TYPE_CP_ESLAN}, Test::Required, Entry::Set, CPINPSETTYPE_7100, CPCATSETTYPE_7100_IN,
       k8 + "CP7100" + k20},
      {{KPDDEVICES_TYPE_CP7108}, Test::Required, Entry::Set, CPINPSETTYPE_7108, CPCATSETTYPE_7108_IN, k8 + "CP7108" + k16},
      {{KPDDEVICES_TYPE_CP7110L, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164}, Test::Optional, Entry::Set, CPINPSETTYPE_7132,
       CPCATSETTYPE_7132_IN, kOr8 + "CP7132" + k1},
      {{KPDDEVICES_TYPE_CP7124}, Test::Required, Entry::Set, CPINPSETTYPE_7124, CPCATSETTYPE_7124_IN,
       k8 + "CP7124 and a category set which has a capacity of up to 15 categories."},
      {{KPDDEVICES_TYPE_CP7130}, Test::Optional, Entry::Set, CPINPSETTYPE_7130, CPCATSETTYPE_7130_IN,
       kOr8 + "CP7130 and a category set which has a capacity of up to 12 categories."},
      {{KPDDEVICES_TYPE_CP7130P}, Test::Required, Entry::Set, CPINPSETTYPE_7130, CPCATSETTYPE_7130_IN,
       k8 + "CP7130 and a category set which has a capacity of up to 12 categories."},
      {{KPDDEVICES_TYPE_CP7132L, KPDDEVICES_TYPE_CP7132P, KPDDEVICES_TYPE_CP7164L, KPDDEVICES_TYPE_CP7164P},
       Test::Required, Entry::Set, CPINPSETTYPE_7132, CPCATSETTYPE_7132_IN, k8 + "CP7132" + k1},
      {{KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_CPES_SER}, Test::Optional, Entry::Set, CPINPSETTYPE_ESXTND,
       CPCATSETTYPE_ESXTND_IN, kOr8 + "CPESXTND and a category set which has a capacity of 98 categories."},
      {{KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_TWG740}, Test::Required, Entry::Set, CPINPSETTYPE_ZUDE, CPCATSETTYPE_ZUDE_IN,
       k4 + "ZUDE" + k1},
      {{KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESRMTR, KPDDEVICES_TYPE_ESTRIB, KPDDEVICES_TYPE_MNF,
        KPDDEVICES_TYPE_NPL, KPDDEVICES_TYPE_Serial},
       Test::Required, Entry::Set, CPINPSETTYPE_SERIAL, CPCATSETTYPE_SERIAL_IN,
       " requires a serial input set. The input set should have a <default> or serial category set."},
      {{KPDDEVICES_TYPE_TKSUMD}, Test::Optional, Entry::Set, CPINPSETTYPE_NONE, CPCATSETTYPE_NONE,
       " cannot use a serial or MC-6120L input set."},
      {{KPDDEVICES_TYPE_MC6120L}, Test::Required, Entry::Set, CPINPSETTYPE_MC6120L, CPCATSETTYPE_NONE,
       " requires an MC-6120L input set."},
      {{KPDDEVICES_TYPE_OSD}, Test::Optional, Entry::Set, CPINPSETTYPE_UMD7C, CPCATSETTYPE_UMD7C_IN,
       " requires a UMD7C input set and a category set which has a capacity of up to 20 categories.",
       " requires a UMD7C input set."},
      {{KPDDEVICES_TYPE_SD3x}, Test::Optional, Entry::Set, CPINPSETTYPE_6100, CPCATSETTYPE_6100_IN,
       " can either use no set or a 4-character mnemonic input set such as CP6100" + k20},
      {{KPDDEVICES_TYPE_TALLY_EX}, Test::Required, Entry::Set, CPINPSETTYPE_ESXTND, CPCATSETTYPE_ESXTND_IN,
       " requires a CPESXTND (8-character mnemonic) input set and a category set which has a capacity of up to 98 "
       "categories."},
      {{KPDDEVICES_TYPE_TSLUMD, KPDDEVICES_TYPE_UMD7C}, Test::Optional, Entry::Set, CPINPSETTYPE_UMD7C, CPCATSETTYPE_UMD7C_IN,
       " can either have no set or a UMD7C input set and a category set which has a capacity of up to 20 "
       "categories.",
       " can either have no set or a UMD7C input set."},
  };
  // clang-format on
  return cases;
}

const std::vector<PanelCase>& InPanelCases() {
  using enum PanelTypes;
  static const std::vector<PanelCase> cases = {
      {{KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D}, false, {KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D},
       " can only use a CP-5206B panel or a CP-5206D panel."},
      {{KPDDEVICES_TYPE_CP7109}, true, {KPDDEVICES_TYPE_CP7108, KPDDEVICES_TYPE_CP7130},
       " requires a CP-7108 panel or a CP-7130 panel."},
      {{KPDDEVICES_TYPE_CP7110, KPDDEVICES_TYPE_CP7110S}, true,
       {KPDDEVICES_TYPE_CP7108, KPDDEVICES_TYPE_CP7130, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164},
       " requires a CP-7108 panel, a CP-7130 panel, a CP-7132 panel or a CP-7164 panel."},
      {{KPDDEVICES_TYPE_CP7110L}, false,
       {KPDDEVICES_TYPE_CP7108, KPDDEVICES_TYPE_CP7130, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164},
       " can only use a CP-7108 panel, a CP-7130 panel, a CP-7132 panel or a CP-7164 panel."},
      {{KPDDEVICES_TYPE_CP7130}, false, {KPDDEVICES_TYPE_CP7130}, " can only use a CP-7130 panel."},
      {{KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164}, false, {KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164},
       " can only use a CP-7132 panel or a CP-7164 panel."},
      {{KPDDEVICES_TYPE_CPESXTND}, false, {KPDDEVICES_TYPE_CPESXTND}, " can only use a CPESXTND panel."},
      {{KPDDEVICES_TYPE_CPES_SER}, false, {KPDDEVICES_TYPE_CPES_SER}, " can only use a CPES-SER panel."},
      {{KPDDEVICES_TYPE_6140LOCK, KPDDEVICES_TYPE_6140SLCT}, false,
       {KPDDEVICES_TYPE_CP7100, KPDDEVICES_TYPE_CP7108, KPDDEVICES_TYPE_CP7124, KPDDEVICES_TYPE_CP7130,
        KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164},
       " can only use a CP-7100, CP-7108, CP-7124, CP-7130, CP-7132, or CP-7164 panel."},
  };
  return cases;
}

const std::vector<SideCase>& OutputCases() {
  using enum PanelTypes;
  static const std::string k4_20 = " with 4 character mnemonics such as CP6100, whose category set has a capacity of up to "
                                   "20 categories.";
  // clang-format off
  static const std::vector<SideCase> cases = {
      {{KPDDEVICES_TYPE_CP500, KPDDEVICES_TYPE_CP500S, KPDDEVICES_TYPE_CP6120}, Test::Required, Entry::OneEntry,
       CPOUTSETTYPE_6100, CPCATSETTYPE_6100_OUT,
       " requires @.  The output set must have a 4-character mnemonic output set such as CP6100 and a category set "
       "with a capacity of up to 20 categories."},
      {{KPDDEVICES_TYPE_CP540, KPDDEVICES_TYPE_CP540S, KPDDEVICES_TYPE_CP570_6}, Test::Required, Entry::Set,
       CPOUTSETTYPE_540, CPCATSETTYPE_540_OUT,
       " requires an output set with 4 character mnemonics such as CP 540, whose category set has a capacity of 1 "
       "category."},
      {{KPDDEVICES_TYPE_CP560, KPDDEVICES_TYPE_CP560S}, Test::Required, Entry::Set, CPOUTSETTYPE_560,
       CPCATSETTYPE_560_OUT,
       " requires an output set with 4 character mnemonics such as CP 560, whose category set has a capacity of up "
       "to 16 categories."},
      {{KPDDEVICES_TYPE_CP568, KPDDEVICES_TYPE_CP568S}, Test::Required, Entry::Set, CPOUTSETTYPE_568,
       CPCATSETTYPE_568_OUT,
       " requires an output set with 8 character mnemonics such as CP 568, whose category set has a capacity of up "
       "to 16 categories."},
      {{KPDDEVICES_TYPE_CP570, KPDDEVICES_TYPE_CP570S}, Test::Required, Entry::Set, CPOUTSETTYPE_6100,
       CPCATSETTYPE_6100_OUT,
       " with expansion requires a 4-character mnemonic output set such as CP6100, whose category set has a "
       "capacity of up to 20 categories.",
       {}, 1},
      {{KPDDEVICES_TYPE_CP570, KPDDEVICES_TYPE_CP570S}, Test::Required, Entry::OneEntry, CPOUTSETTYPE_6100,
       CPCATSETTYPE_6100_OUT,
       " requires @.  The output set must have 4 character mnemonics such as CP6100 and a category set with a "
       "capacity of up to 20 categories.",
       {}, 0},
      {{KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D}, Test::Optional, Entry::Open, CPOUTSETTYPE_5206B,
       CPCATSETTYPE_5206B_OUT,
       " can use @ with 8 character mnemonics such as CP5206B, whose category set has a capacity of up to 20 "
       "categories."},
      {{KPDDEVICES_TYPE_CP6100, KPDDEVICES_TYPE_CP6130, KPDDEVICES_TYPE_CP6360, KPDDEVICES_TYPE_VRK6496,
        KPDDEVICES_TYPE_VRK6560},
       Test::Required, Entry::Open, CPOUTSETTYPE_6100, CPCATSETTYPE_6100_OUT, " requires @" + k4_20},
      {{KPDDEVICES_TYPE_CP6108}, Test::Required, Entry::Set, CPOUTSETTYPE_6108, CPCATSETTYPE_6108_OUT,
       " requires an output set with 8 character mnemonics such as CP6108, whose category set has a capacity of up "
       "to 20 categories."},
      {{KPDDEVICES_TYPE_CP6300}, Test::Required, Entry::Set, CPOUTSETTYPE_6300, CPCATSETTYPE_6300_OUT,
       " requires an output set with 8 character mnemonics such as CP6300, whose category set has a capacity of up "
       "to 20 categories."},
      {{KPDDEVICES_TYPE_CP63505, KPDDEVICES_TYPE_CP63508, KPDDEVICES_TYPE_CP6340X, KPDDEVICES_TYPE_CP7132S,
        KPDDEVICES_TYPE_MESSUMD, KPDDEVICES_TYPE_WPE},
       Test::Required, Entry::Set, CPOUTSETTYPE_6350, CPCATSETTYPE_6350_OUT, " requires a CP-6350 output set."},
      {{KPDDEVICES_TYPE_CP7100, KPDDEVICES_TYPE_CP_ESLAN}, Test::Required, Entry::Set, CPOUTSETTYPE_7100,
       CPCATSETTYPE_7100_OUT,
       " requires an output set with 8 character mnemonics such as CP7100, whose category set has a capacity of up "
       "to 20 categories."},
      {{KPDDEVICES_TYPE_CP7108}, Test::Required, Entry::Open, CPOUTSETTYPE_7108, CPCATSETTYPE_7108_OUT,
       " can use @ with 8 character mnemonics such as CP7108, whose category set has a capacity of up to 16 "
       "categories."},
      {{KPDDEVICES_TYPE_CP7110L, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164}, Test::Optional, Entry::Open,
       CPOUTSETTYPE_7132, CPCATSETTYPE_7132_OUT,
       " can use @ with 8 character mnemonics such as CP7132, whose category set has a capacity of 1 category."},
      {{KPDDEVICES_TYPE_CP7124}, Test::Required, Entry::Set, CPOUTSETTYPE_7124, CPCATSETTYPE_7124_OUT,
       " requires an output set with 8 character mnemonics such as CP7124, whose category set has a capacity of up "
       "to 15 categories."},
      {{KPDDEVICES_TYPE_CP7130}, Test::Required, Entry::Open, CPOUTSETTYPE_7130, CPCATSETTYPE_7130_OUT,
       " can use @ with 8 character mnemonics such as CP7130, whose category set has a capacity of up to 12 "
       "categories."},
      {{KPDDEVICES_TYPE_CP7130P}, Test::Required, Entry::Set, CPOUTSETTYPE_7130, CPCATSETTYPE_7130_OUT,
       " requires an output set with 8 character mnemonics such as CP7130, whose category set has a capacity of up "
       "to 12 categories."},
      {{KPDDEVICES_TYPE_CP7132L, KPDDEVICES_TYPE_CP7164L}, Test::Required, Entry::Open, CPOUTSETTYPE_7132,
       CPCATSETTYPE_7132_OUT,
       " requires @ with 8 character mnemonics such as CP7132, whose category set has a capacity of 1 category."},
      {{KPDDEVICES_TYPE_CP7132P, KPDDEVICES_TYPE_CP7164P}, Test::Required, Entry::OneEntry, CPOUTSETTYPE_7132,
       CPCATSETTYPE_7132_OUT,
       " requires @.  The output set must have 8 character mnemonics such as CP7132 and a category set with one "
       "category."},
      {{KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_CPES_SER}, Test::Optional, Entry::Set, CPOUTSETTYPE_ESXTND,
       CPCATSETTYPE_ESXTND_OUT,
       " can either use no set or an output set with 8 character mnemonics such as CPESXTND, whose category set has "
       "a capacity of 98 categories."},
      {{KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_TWG740}, Test::Required, Entry::Set, CPOUTSETTYPE_ZUDE,
       CPCATSETTYPE_ZUDE_OUT,
       " requires an output set with 4 character mnemonics such as ZUDE, whose category set has a capacity of 1 "
       "category."},
      {{KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESRMTR, KPDDEVICES_TYPE_ESTRIB, KPDDEVICES_TYPE_MNF,
        KPDDEVICES_TYPE_NPL, KPDDEVICES_TYPE_Serial},
       Test::Required, Entry::Set, CPOUTSETTYPE_SERIAL, CPCATSETTYPE_SERIAL_OUT,
       " requires a serial output set. The output set should have a <default> or serial category set."},
      {{KPDDEVICES_TYPE_VRK6476, KPDDEVICES_TYPE_VRK6477, KPDDEVICES_TYPE_VRK6563, KPDDEVICES_TYPE_MANAGER,
        KPDDEVICES_TYPE_VCP6100},
       Test::Required, Entry::Set, CPOUTSETTYPE_6100, CPCATSETTYPE_6100_OUT, " requires an output set" + k4_20},
      {{KPDDEVICES_TYPE_TKSUMD}, Test::Optional, Entry::Set, CPOUTSETTYPE_NONE, CPCATSETTYPE_NONE,
       " can only use an output set that is not type serial, MC6120L or MC6120D."},
      {{KPDDEVICES_TYPE_MC6120D}, Test::Required, Entry::Set, CPOUTSETTYPE_MC6120D, CPCATSETTYPE_NONE,
       " requires an MC-6120D output set."},
      {{KPDDEVICES_TYPE_MC6120L}, Test::Required, Entry::Set, CPOUTSETTYPE_MC6120L, CPCATSETTYPE_NONE,
       " requires an MC-6120L output set."},
      {{KPDDEVICES_TYPE_OSD}, Test::Optional, Entry::Open, CPOUTSETTYPE_UMD7C, CPCATSETTYPE_UMD7C_OUT,
       " requires an output set of type UMD7C, whose category set has a capacity of up to 20 categories.",
       " requires an output set of type UMD7C."},
      {{KPDDEVICES_TYPE_SD3x}, Test::Optional, Entry::Open, CPOUTSETTYPE_6100, CPCATSETTYPE_6100_OUT,
       " can use @" + k4_20},
      {{KPDDEVICES_TYPE_TALLY_EX}, Test::Required, Entry::Set, CPOUTSETTYPE_ESXTND, CPCATSETTYPE_ESXTND_OUT,
       " requires a CPESXTND (8-character mnemonic) output set and a category set which has a capacity of up to 98 "
       "categories."},
      {{KPDDEVICES_TYPE_TSLUMD, KPDDEVICES_TYPE_UMD7C}, Test::Optional, Entry::Open, CPOUTSETTYPE_UMD7C,
       CPCATSETTYPE_UMD7C_OUT,
       " can use @ of type UMD7C, whose category set has a capacity of up to 20 categories.",
       " can use @ of type UMD7C."},
  };
  // clang-format on
  return cases;
}

const std::vector<PanelCase>& OutPanelCases() {
  using enum PanelTypes;
  static const std::vector<PanelCase> cases = {
      {{KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D}, false, {KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D},
       " can only use a CP-5206B panel or a CP-5206D panel."},
      {{KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164}, false, {KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164},
       " can only use a CP-7132 panel or a CP-7164 panel."},
      {{KPDDEVICES_TYPE_CPESXTND}, false, {KPDDEVICES_TYPE_CPESXTND}, " can only use a CPESXTND panel."},
      {{KPDDEVICES_TYPE_CPES_SER}, false, {KPDDEVICES_TYPE_CPES_SER}, " can only use a CPES-SER panel."},
  };
  return cases;
}

// What the two sides of a device differ in: the cells they judge, the set tables and set
// types they name, and their cases.
struct Side {
  int32_t setProperty;
  ErrorTypes setError;
  std::string noSet;  // the text when a device without a case holds a set or output
  TableTypes general;
  // The set tables of one model family, each with the only set type that may use it.
  std::vector<std::pair<TableTypes, int32_t>> special;
  int32_t none, serial, esxtnd, umd7c;  // the set types the rule names
  int16_t (*mnemonicLength)(int32_t setType);
  const std::vector<SideCase>& cases;
  int32_t panelDevice;  // the cell of the panel device
  int32_t panelProperty;
  ErrorTypes panelError;
  std::string noPanel;
  const std::vector<PanelCase>& panelCases;
};

const Side& InputSide() {
  static const Side side = {KPDDEVICES_PROP_INPUTSETFIELDPART1,
                            ERROR_TYPE_KPD_INPUTSETS,
                            " does not use an input set.",
                            TABLE_INPUTSET,
                            {{TABLE_INPUTSET6120L, CPINPSETTYPE_MC6120L}, {TABLE_INPUTSET6350, CPINPSETTYPE_6350}},
                            CPINPSETTYPE_NONE,
                            CPINPSETTYPE_SERIAL,
                            CPINPSETTYPE_ESXTND,
                            CPINPSETTYPE_UMD7C,
                            GetInputSetMnemonicLength,
                            InputCases(),
                            KPDDEVICES_PROP_INPUTKPDDEVICE,
                            KPDDEVICES_PROP_INPUTSETFIELDPART2,
                            ERROR_TYPE_KPD_INPANELS,
                            " does not use an In Panel.",
                            InPanelCases()};
  return side;
}

const Side& OutputSide() {
  static const Side side = {KPDDEVICES_PROP_OUTPUTSETFIELDPART1,
                            ERROR_TYPE_KPD_OUTPUTSETS,
                            " does not use a single output or an output set.",
                            TABLE_OUTPUTSET,
                            {{TABLE_OUTPUTSET6120D, CPOUTSETTYPE_MC6120D},
                             {TABLE_OUTPUTSET6120L, CPOUTSETTYPE_MC6120L},
                             {TABLE_OUTPUTSET6350, CPOUTSETTYPE_6350}},
                            CPOUTSETTYPE_NONE,
                            CPOUTSETTYPE_SERIAL,
                            CPOUTSETTYPE_ESXTND,
                            CPOUTSETTYPE_UMD7C,
                            GetOutputSetMnemonicLength,
                            OutputCases(),
                            KPDDEVICES_PROP_OUTPUTKPDDEVICE,
                            KPDDEVICES_PROP_OUTPUTSETFIELDPART2,
                            ERROR_TYPE_KPD_OUTPANELS,
                            " does not use an Out Panel.",
                            OutPanelCases()};
  return side;
}

bool IsSetCompatible(const Side& side, const TablePtr& set, int32_t setType, int32_t categoryType) {
  bool ok = true;
  for (const auto& [kind, type] : side.special)
    if (AsTable(set, kind) && setType != type)
      ok = false;
  if (!AsTable(set, side.general))
    return ok;
  const int32_t t = SetTypeOf(set);
  if ((t == side.serial) != (setType == side.serial))
    ok = false;
  for (const auto& [kind, type] : side.special)
    if (setType == type)
      ok = false;
  if (side.mnemonicLength(setType) != side.mnemonicLength(t))
    ok = false;
  const int16_t capacity = GetCategoryLimit(categoryType);
  if (capacity == 0)
    return ok;
  auto categories = set->GetValue(2).Table();
  if (!categories)
    return false;
  const int16_t held = GetCategoryLimit(CLong(categories->GetValue(1)));
  if (setType == side.esxtnd ? held != capacity : held > capacity)
    ok = false;
  return ok;
}

bool SingleOutputAllowed(int32_t entryType) {
  return entryType == ENTRY_SINGLE_OUTPUT_OR_SET_WITH_ONE_OUTPUT || entryType == ENTRY_EITHER;
}

// `held` is a set (either side) or a single output (the output side only).
bool SetRequired(const Side& side, const Value& held, int32_t entryType, int32_t setType, int32_t categoryType) {
  if (held.IsRow())
    return held.Row() != nullptr && SingleOutputAllowed(entryType);
  const TablePtr set = held.Table();
  if (!set)
    return false;
  if (entryType == ENTRY_SET || entryType == ENTRY_EITHER)
    return IsSetCompatible(side, set, setType, categoryType);
  return IsSetCompatible(side, set, setType, categoryType) && set->Count() == 1;
}

bool SetOptional(const Side& side, const Value& held, int32_t entryType, int32_t setType, int32_t categoryType) {
  if (held.IsRow())
    return held.Row() == nullptr || SingleOutputAllowed(entryType);
  const TablePtr set = held.Table();
  if (!set)
    return true;
  // The set tables of one model family are only for the cases that require them.
  if (!AsTable(set, side.general))
    return false;
  if (setType == side.none)
    return SetTypeOf(set) != side.serial;
  return IsSetCompatible(side, set, setType, categoryType);
}

std::string WithWords(std::string text, const std::string& words) {
  if (auto at = text.find('@'); at != std::string::npos)
    text.replace(at, 1, words);
  return text;
}

void ExecuteSideSetRule(const Side& side, const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    const int32_t model = CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE));
    const bool expansion = ToBoolean(row->GetValue(KPDDEVICES_PROP_EXPANSION));
    const Value held = row->GetValue(side.setProperty);
    const bool anything = held.IsRow() ? held.Row() != nullptr : held.Table() != nullptr;
    // On an SB board no panel may use a single output.
    auto board = row->GetValue(KPDDEVICES_PROP_BOARD).Row();
    const bool sb = board && BoardType(*board) == NETDESC_TYPE_SB;
    const int32_t open = sb ? ENTRY_SET : ENTRY_EITHER;
    const int32_t one = sb ? ENTRY_SET_WITH_ONE_OUTPUT : ENTRY_SINGLE_OUTPUT_OR_SET_WITH_ONE_OUTPUT;
    const std::string openWords = sb ? "an output set" : "either a single output or an output set";
    const std::string oneWords =
        sb ? "an output set with only one entry" : "either a single output or an output set with only one entry";
    const SideCase* c = nullptr;
    for (const auto& candidate : side.cases) {
      if (candidate.expansion >= 0 && candidate.expansion != static_cast<int>(expansion))
        continue;
      if (std::find(candidate.models.begin(), candidate.models.end(), model) != candidate.models.end()) {
        c = &candidate;
        break;
      }
    }
    std::string message;
    if (!c) {
      if (anything)
        message = side.noSet;
    } else {
      const int32_t entry = c->entry == Entry::Open ? open : c->entry == Entry::OneEntry ? one : ENTRY_SET;
      const std::string& words = c->entry == Entry::OneEntry ? oneWords : openWords;
      if (!c->formatText.empty() && held.IsTable() && AsTable(held.Table(), side.general)) {
        const int32_t t = SetTypeOf(held.Table());
        const bool allowsNone = model != KPDDEVICES_TYPE_OSD;
        if (t != side.umd7c && !(allowsNone && t == side.none))
          message = WithWords(c->formatText, words);
      }
      const bool passes = c->test == Test::Required ? SetRequired(side, held, entry, c->setType, c->categoryType)
                                                    : SetOptional(side, held, entry, c->setType, c->categoryType);
      if (!passes)
        message = WithWords(c->text, words);
    }
    if (!message.empty())
      Report(findings, table, row, side.setProperty, side.setError, message);
  }
}

template <class Case>
const Case* CaseOf(const std::vector<Case>& cases, int32_t model) {
  for (const auto& c : cases)
    for (int32_t m : c.models)
      if (m == model)
        return &c;
  return nullptr;
}

bool PanelFits(const RowPtr& panel, const std::vector<int32_t>& allowed) {
  const int32_t model = CLong(panel->GetValue(KPDDEVICES_PROP_PANELTYPE));
  for (int32_t m : allowed)
    if (m == model)
      return true;
  return false;
}

void ExecuteSidePanelRule(const Side& side, const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    const RowPtr panel = row->GetValue(side.panelProperty).Row();
    const PanelCase* c = CaseOf(side.panelCases, CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE)));
    std::string message;
    if (!c) {
      if (panel)
        message = side.noPanel;
    } else if (panel ? !PanelFits(panel, c->allowed) : c->required) {
      message = c->text;
    }
    if (!message.empty())
      Report(findings, table, row, side.panelProperty, side.panelError, message);
  }
}

// --- Level, override and sequence sets: the mnemonic width their model needs ---

enum class SetCase { None, R4, R8, R8_6300, O4, O8, O8_6300, NoTest, Serial };

struct SetKind {
  int32_t property;
  ErrorTypes type;
  std::function<int16_t(int32_t)> width;
  std::string noun;  // "a level set", "an override set", "a sequence set"
};

std::string SetText(SetCase c, const std::string& noun, bool requiresForO4) {
  switch (c) {
    case SetCase::R4:
      return " requires " + noun + " with 4 character mnemonics such as CP6100.";
    case SetCase::R8_6300:
      return " requires " + noun + " with 8 character mnemonics such as CP6300.";
    case SetCase::R8:
      return " requires " + noun + " with 8 character mnemonics such as CP7100.";
    case SetCase::O4:
      return (requiresForO4 ? " requires " : " can only use ") + noun + " with 4 character mnemonics such as CP6100.";
    case SetCase::O8_6300:
      return " can only use " + noun + " with 8 character mnemonics such as CP6300.";
    case SetCase::O8:
      return " can only use " + noun + " with 8 character mnemonics such as CP7100.";
    default:
      return {};
  }
}

struct SetRow {
  std::vector<int32_t> models;
  SetCase level, override_, sequence;
};

const std::vector<SetRow>& SetRows() {
  using enum PanelTypes;
  using enum SetCase;
  static const std::vector<SetRow> rows = {
      {{KPDDEVICES_TYPE_CP500, KPDDEVICES_TYPE_CP500S, KPDDEVICES_TYPE_CP540, KPDDEVICES_TYPE_CP540S,
        KPDDEVICES_TYPE_CP570, KPDDEVICES_TYPE_CP570_6, KPDDEVICES_TYPE_CP570S, KPDDEVICES_TYPE_CP6120,
        KPDDEVICES_TYPE_CP6130, KPDDEVICES_TYPE_CP6360, KPDDEVICES_TYPE_VRK6560},
       R4, R4, None},
      {{KPDDEVICES_TYPE_CP560, KPDDEVICES_TYPE_CP560S, KPDDEVICES_TYPE_CP568, KPDDEVICES_TYPE_CP568S,
        KPDDEVICES_TYPE_CP63505, KPDDEVICES_TYPE_CP63508, KPDDEVICES_TYPE_CP6340X, KPDDEVICES_TYPE_CP7132S,
        KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_ESRMTR, KPDDEVICES_TYPE_ESTRIB, KPDDEVICES_TYPE_VRK6476,
        KPDDEVICES_TYPE_VRK6477, KPDDEVICES_TYPE_VRK6563, KPDDEVICES_TYPE_TWG740, KPDDEVICES_TYPE_MANAGER,
        KPDDEVICES_TYPE_MNF, KPDDEVICES_TYPE_WPE},
       R4, None, None},
      {{KPDDEVICES_TYPE_CP6100, KPDDEVICES_TYPE_CP6108, KPDDEVICES_TYPE_VCP6100}, R4, O4, O4},
      {{KPDDEVICES_TYPE_VRK6496}, R4, O4, None},
      {{KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_NPL}, R4, None, O8},
      {{KPDDEVICES_TYPE_Serial}, R4, None, Serial},
      {{KPDDEVICES_TYPE_CP6300}, R8_6300, None, O8_6300},
      {{KPDDEVICES_TYPE_CP7100, KPDDEVICES_TYPE_CP_ESLAN}, R8, O8, O8},
      {{KPDDEVICES_TYPE_CP7124}, R8, O8, None},
      {{KPDDEVICES_TYPE_CP7108, KPDDEVICES_TYPE_CP7110L, KPDDEVICES_TYPE_CP7130, KPDDEVICES_TYPE_CP7130P,
        KPDDEVICES_TYPE_CP7132L, KPDDEVICES_TYPE_CP7132P, KPDDEVICES_TYPE_CP7164L, KPDDEVICES_TYPE_CP7164P,
        KPDDEVICES_TYPE_MESSUMD, KPDDEVICES_TYPE_OSD},
       R8, None, None},
      {{KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_CPES_SER, KPDDEVICES_TYPE_TALLY_EX}, O8, O8, O8},
      {{KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164}, O8, None,
       None},
      {{KPDDEVICES_TYPE_SD3x, KPDDEVICES_TYPE_TSLUMD, KPDDEVICES_TYPE_UMD7C}, O4, None, None},
      {{KPDDEVICES_TYPE_TKSUMD}, NoTest, None, None},
  };
  return rows;
}

// Whether a set (or none) passes a case: required cases need a set, optional
// ones take none; a set passes when its type's width is the case's width.
bool SetPasses(SetCase c, const TablePtr& set, const std::function<int16_t(int32_t)>& width) {
  const bool required = c == SetCase::R4 || c == SetCase::R8 || c == SetCase::R8_6300;
  if (!set)
    return !required;
  const int16_t needed = c == SetCase::R4 || c == SetCase::O4 ? 4 : 8;
  return width(CLong(set->GetValue(1))) == needed;
}

void ExecuteSetRule(const TablePtr& table, std::vector<ErrorInfo>& findings, const SetKind& kind,
                    SetCase SetRow::*column) {
  for (const auto& row : table->Rows()) {
    const int32_t model = CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE));
    const TablePtr set = row->GetValue(kind.property).Table();
    SetCase c = SetCase::None;
    for (const auto& r : SetRows())
      if (std::find(r.models.begin(), r.models.end(), model) != r.models.end())
        c = r.*column;
    std::string text;
    switch (c) {
      case SetCase::None:
        if (set)
          text = " does not use " + kind.noun + ".";
        break;
      case SetCase::NoTest:
        break;
      case SetCase::Serial: {
        // A serial device: a sequence set is only wrong next to a protocol that has none.
        auto board = row->GetValue(KPDDEVICES_PROP_BOARD).Row();
        const std::string portText = ToText(row->GetValue(KPDDEVICES_PROP_PORT));
        if (portText.empty() || !board || !set)
          break;
        const int32_t port = CLong(Value(portText));
        const int32_t boardType = BoardType(*board);
        if ((boardType == NETDESC_TYPE_RV || boardType == NETDESC_TYPE_SB) && port <= 8) {
          auto serial = SerialRow(*board);
          const int32_t protocol = serial && port >= 1 ? TableBoardReader().Protocol(*serial, static_cast<int16_t>(port))
                                                       : SERPROT_PROTOCOL_NONE;
          if (protocol == SERPROT_PROTOCOL_ASC || protocol == SERPROT_PROTOCOL_RPX) {
            ErrorInfo e;
            e.SetTable(table);
            e.SetRow(row);
            e.SetPropertyId(kind.property);
            e.SetDescription("ASCII and RPX protocols do not use a sequence set.");
            e.SetErrorType(kind.type);
            findings.push_back(std::move(e));
          }
        } else {
          ErrorInfo e;
          e.SetTable(table);
          e.SetRow(row);
          e.SetPropertyId(kind.property);
          e.SetDescription(BoardName(*board) + ": " + DeviceLabel(model) + " does not use a sequence set.");
          e.SetErrorType(kind.type);
          findings.push_back(std::move(e));
        }
        break;
      }
      default:
        if (!SetPasses(c, set, kind.width))
          text = SetText(c, kind.noun, kind.property == KPDDEVICES_PROP_SEQUENCESET);
    }
    if (!text.empty())
      Report(findings, table, row, kind.property, kind.type, text);
  }
}

void ExecuteLevelSetRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  ExecuteSetRule(table, findings,
                 {KPDDEVICES_PROP_LEVELSET, ERROR_TYPE_KPD_LEVELSET, GetLevelSetMnemonicLength, "a level set"},
                 &SetRow::level);
}
void ExecuteOverrideSetRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  ExecuteSetRule(table, findings,
                 {KPDDEVICES_PROP_OVERRIDESET, ERROR_TYPE_KPD_OVERRIDESET, GetOverrideSetMnemonicLength,
                  "an override set"},
                 &SetRow::override_);
}
void ExecuteSequenceSetRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  ExecuteSetRule(table, findings,
                 {KPDDEVICES_PROP_SEQUENCESET, ERROR_TYPE_KPD_SEQUENCESET, GetSequenceSetMnemonicLength,
                  "a sequence set"},
                 &SetRow::sequence);
}

// --- Where devices are connected ---

bool ServesNoPanel(int32_t protocol) {
  switch (protocol) {
    case SERPROT_PROTOCOL_NONE:
    case SERPROT_PROTOCOL_ALP:
    case SERPROT_PROTOCOL_DTK:
    case SERPROT_PROTOCOL_ESC:
    case SERPROT_PROTOCOL_NV:
    case SERPROT_PROTOCOL_LMB:
    case SERPROT_PROTOCOL_PLM:
    case SERPROT_PROTOCOL_U12:
    case SERPROT_PROTOCOL_U96:
    case SERPROT_PROTOCOL_WKN:
    case SERPROT_PROTOCOL_WST:
    case SERPROT_PROTOCOL_TNP:
    case SERPROT_PROTOCOL_P8R:
      return true;
    default:
      return false;
  }
}

// Every port of an RV board whose protocol serves a panel needs a serial device
// entry. A serial protocol row without a board is passed over (the other rows
// are still judged), and the ports are keyed by board and port number.
void ExecuteMissingRavelinEntries(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  auto document = table->GetDocument();
  auto serialTable = document ? document->Table(TABLE_SERIALPROTOCOL) : nullptr;
  if (!serialTable)
    return;
  struct Port {
    RowPtr board;
    int32_t port;
    bool needed;
  };
  std::vector<Port> ports;  // in the order first stored
  std::map<std::pair<const IRow*, int32_t>, size_t> at;
  auto store = [&](const RowPtr& board, int32_t port, bool needed) {
    const auto key = std::make_pair(board.get(), port);
    if (auto it = at.find(key); it != at.end())
      ports[it->second].needed = needed;
    else {
      at.emplace(key, ports.size());
      ports.push_back({board, port, needed});
    }
  };
  for (const auto& serial : serialTable->Rows()) {
    auto board = serial->GetValue(SERPROT_PROP_BOARD).Row();
    if (!board || BoardType(*board) != NETDESC_TYPE_RV)
      continue;
    for (int16_t port = 1; port <= 8; ++port) {
      if (!ServesNoPanel(TableBoardReader().Protocol(*serial, port)))
        store(board, port, true);
    }
  }
  for (const auto& row : table->Rows()) {
    const int32_t model = CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE));
    if (model != KPDDEVICES_TYPE_Serial && model != KPDDEVICES_TYPE_ESTRIB && model != KPDDEVICES_TYPE_CPES_SER)
      continue;
    auto board = row->GetValue(KPDDEVICES_PROP_BOARD).Row();
    const std::string portText = ToText(row->GetValue(KPDDEVICES_PROP_PORT));
    if (!board || BoardType(*board) != NETDESC_TYPE_RV || portText.empty())
      continue;
    store(board, CLong(Value(portText)), false);
  }
  // Board by board in the order first met, ports in the order first stored.
  std::vector<const IRow*> boards;
  for (const auto& p : ports)
    if (std::find(boards.begin(), boards.end(), p.board.get()) == boards.end())
      boards.push_back(p.board.get());
  for (const IRow* board : boards) {
    for (const auto& p : ports) {
      if (p.board.get() != board || !p.needed)
        continue;
      ErrorInfo e;
      e.SetTable(table);
      e.SetPropertyId(PROP_NONE);
      e.SetDescription("The Ravelin board \"" + BoardName(*p.board) +
                       "\" needs a Serial, CPES-SER, or ES-TRIB device entry for port " + std::to_string(p.port) + ".");
      e.SetErrorType(ERROR_TYPE_MISSINGENTRY);
      findings.push_back(std::move(e));
    }
  }
}

void ExecuteRavelinDeviceTypeAndProtocolRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    auto board = row->GetValue(KPDDEVICES_PROP_BOARD).Row();
    if (!board || BoardType(*board) != NETDESC_TYPE_RV)
      continue;
    const int32_t port = CLong(row->GetValue(KPDDEVICES_PROP_PORT));
    auto serial = SerialRow(*board);
    if (port < 1 || port > 8 || !serial)
      continue;
    const int32_t model = CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE));
    std::string text;
    switch (TableBoardReader().Protocol(*serial, static_cast<int16_t>(port))) {
      case SERPROT_PROTOCOL_ASC:
      case SERPROT_PROTOCOL_ESW:
        if (model != KPDDEVICES_TYPE_Serial)
          text = "Device Type must be Serial if connected to Ravelin port which has ASC or ESW protocol";
        break;
      case SERPROT_PROTOCOL_CET:
        if (model != KPDDEVICES_TYPE_ESTRIB)
          text = "Device Type must be ES-TRIB if connected to Ravelin port which has CET protocol";
        break;
      case SERPROT_PROTOCOL_ECP:
        if (model != KPDDEVICES_TYPE_Serial && model != KPDDEVICES_TYPE_CPES_SER)
          text = "Device Type must be Serial or CPES-SER if connected to Ravelin port which has ESCP protocol";
        break;
      default:
        break;
    }
    if (text.empty())
      continue;
    ErrorInfo e;
    e.SetTable(table);
    e.SetRow(row);
    e.SetPropertyId(KPDDEVICES_PROP_PANELTYPE);
    e.SetDescription(text);
    e.SetErrorType(ERROR_TYPE_CUSTOM);
    findings.push_back(std::move(e));
  }
}

void ExecuteMainPanelAndExpansionPanelOnSameBoardRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    auto board = row->GetValue(KPDDEVICES_PROP_BOARD).Row();
    for (const Side* side : {&InputSide(), &OutputSide()}) {
      auto panel = row->GetValue(side->panelDevice).Row();
      auto panelBoard = panel ? panel->GetValue(KPDDEVICES_PROP_BOARD).Row() : nullptr;
      if (!panel || !board || !panelBoard || panelBoard == board)
        continue;
      ErrorInfo e;
      e.SetTable(table);
      e.SetRow(row);
      e.SetPropertyId(side->panelProperty);
      e.SetDescription(row->Name() + " and " + panel->Name() + " must both be connected to the same board.");
      e.SetErrorType(ERROR_TYPE_KPD_PANELS_BOARDS_DIFFER);
      findings.push_back(std::move(e));
    }
  }
}
}  // namespace

ValidationStep InputSetRuleStep() {
  return {"ExecuteInputSetRule",
          [](const TablePtr& t, std::vector<ErrorInfo>& f) { ExecuteSideSetRule(InputSide(), t, f); }};
}

ValidationStep InPanelRuleStep() {
  return {"ExecuteInPanelRule",
          [](const TablePtr& t, std::vector<ErrorInfo>& f) { ExecuteSidePanelRule(InputSide(), t, f); }};
}

}  // namespace orin::model

namespace orin::model {

ValidationStep OutputSetRuleStep() {
  return {"ExecuteOutputSetRule",
          [](const TablePtr& t, std::vector<ErrorInfo>& f) { ExecuteSideSetRule(OutputSide(), t, f); }};
}

ValidationStep OutPanelRuleStep() {
  return {"ExecuteOutPanelRule",
          [](const TablePtr& t, std::vector<ErrorInfo>& f) { ExecuteSidePanelRule(OutputSide(), t, f); }};
}

}  // namespace orin::model

namespace orin::model {

std::vector<ValidationStep> SetTypeRuleSteps() {
  return {{"ExecuteLevelSetRule", ExecuteLevelSetRule},
          {"ExecuteOverrideSetRule", ExecuteOverrideSetRule},
          {"ExecuteSequenceSetRule", ExecuteSequenceSetRule}};
}

}  // namespace orin::model

namespace orin::model {

ValidationStep MissingRavelinEntriesStep() {
  return {"ExecuteMissingRavelinEntries", ExecuteMissingRavelinEntries};
}

ValidationStep RavelinDeviceTypeAndProtocolStep() {
  return {"ExecuteRavelinDeviceTypeAndProtocolRule", ExecuteRavelinDeviceTypeAndProtocolRule};
}

ValidationStep SameBoardStep() {
  return {"ExecuteMainPanelAndExpansionPanelOnSameBoardRule", ExecuteMainPanelAndExpansionPanelOnSameBoardRule};
}

}  // namespace orin::model
