#include "Orin/TableModel/tables/panels/KPDDevicesRules.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "Orin/TableModel/core/DescribedMultiTable.h"
#include "Orin/TableModel/core/ErrorInfo.h"
#include "Orin/TableModel/core/IRow.h"
#include "Orin/TableModel/core/ITable.h"
#include "Orin/TableModel/core/ObjectCasts.h"
#include "Orin/TableModel/core/ValueHelpers.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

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

// --- Input sets ---

enum class Test { Required, Optional, NoneAllowed };

struct InputCase {
  std::vector<int32_t> models;
  Test test;
  int32_t setType;
  int32_t categoryType;
  std::string text;
  std::string formatText = {};  // the UMD cases: a format check before the test
};

bool IsInputSetCompatible(const TablePtr& set, int32_t setType, int32_t categoryType) {
  bool ok = true;
  if (AsTable(set, TABLE_INPUTSET6120L) && setType != CPINPSETTYPE_MC6120L)
    ok = false;
  if (AsTable(set, TABLE_INPUTSET6350) && setType != CPINPSETTYPE_6350)
    ok = false;
  if (!AsTable(set, TABLE_INPUTSET))
    return ok;
  const int32_t t = SetTypeOf(set);
  if ((t == CPINPSETTYPE_SERIAL) != (setType == CPINPSETTYPE_SERIAL))
    ok = false;
  if (setType == CPINPSETTYPE_MC6120L || setType == CPINPSETTYPE_6350)
    ok = false;
  if (GetInputSetMnemonicLength(setType) != GetInputSetMnemonicLength(t))
    ok = false;
  const int16_t capacity = GetCategoryLimit(categoryType);
  if (capacity == 0)
    return ok;
  auto categories = set->GetValue(2).Table();
  if (!categories)
    return false;
  const int16_t held = GetCategoryLimit(CLong(categories->GetValue(1)));
  if (setType == CPINPSETTYPE_ESXTND ? held != capacity : held > capacity)
    ok = false;
  return ok;
}

bool InputSetRequired(const TablePtr& set, int32_t setType, int32_t categoryType) {
  return set && IsInputSetCompatible(set, setType, categoryType);
}

bool InputSetOptional(const TablePtr& set, int32_t setType, int32_t categoryType) {
  if (!set)
    return true;
  if (AsTable(set, TABLE_INPUTSET6120L) || AsTable(set, TABLE_INPUTSET6350))
    return false;
  if (setType == CPINPSETTYPE_NONE)
    return SetTypeOf(set) != CPINPSETTYPE_SERIAL;
  return IsInputSetCompatible(set, setType, categoryType);
}

const std::vector<InputCase>& InputCases() {
  using enum PanelTypes;
  static const std::string k4 = " requires a 4-character mnemonic input set such as ";
  static const std::string k8 = " requires a 8-character mnemonic input set such as ";
  static const std::string kOr8 = " can either use no set or a 8-character mnemonic input set such as ";
  static const std::string k20 = " and a category set which has a capacity of up to 20 categories.";
  static const std::string k16 = " and a category set which has a capacity of up to 16 categories.";
  static const std::string k1 = " and a category set which has a capacity of 1 category.";
  static const std::vector<InputCase> cases = {
      {{KPDDEVICES_TYPE_CP560, KPDDEVICES_TYPE_CP560S}, Test::Required, CPINPSETTYPE_560, CPCATSETTYPE_560_IN,
       k4 + "CP560" + k16},
      {{KPDDEVICES_TYPE_CP568, KPDDEVICES_TYPE_CP568S}, Test::Required, CPINPSETTYPE_568, CPCATSETTYPE_568_IN,
       k8 + "CP 568" + k16},
      {{KPDDEVICES_TYPE_CP5206B, KPDDEVICES_TYPE_CP5206D}, Test::Optional, CPINPSETTYPE_5206B, CPCATSETTYPE_5206B_IN,
       kOr8 + "CP5206B" + k20},
      {{KPDDEVICES_TYPE_CP6100, KPDDEVICES_TYPE_CP6130, KPDDEVICES_TYPE_VRK6476, KPDDEVICES_TYPE_VRK6477,
        KPDDEVICES_TYPE_VRK6496, KPDDEVICES_TYPE_VRK6560, KPDDEVICES_TYPE_VRK6563, KPDDEVICES_TYPE_MANAGER,
        KPDDEVICES_TYPE_VCP6100},
       Test::Required, CPINPSETTYPE_6100, CPCATSETTYPE_6100_IN, k4 + "CP6100" + k20},
      {{KPDDEVICES_TYPE_CP6108}, Test::Required, CPINPSETTYPE_6108, CPCATSETTYPE_6108_IN, k8 + "CP6108" + k20},
      {{KPDDEVICES_TYPE_CP6300}, Test::Required, CPINPSETTYPE_6300, CPCATSETTYPE_6300_IN, k8 + "CP6300" + k20},
      {{KPDDEVICES_TYPE_CP63505, KPDDEVICES_TYPE_CP63508, KPDDEVICES_TYPE_CP6340X, KPDDEVICES_TYPE_CP7132S,
        KPDDEVICES_TYPE_MESSUMD, KPDDEVICES_TYPE_WPE},
       Test::Required, CPINPSETTYPE_6350, CPCATSETTYPE_6350_IN, " requires a CP-6350 input set."},
      {{KPDDEVICES_TYPE_CP7100, KPDDEVICES_TYPE_CP_ESLAN}, Test::Required, CPINPSETTYPE_7100, CPCATSETTYPE_7100_IN,
       k8 + "CP7100" + k20},
      {{KPDDEVICES_TYPE_CP7108}, Test::Required, CPINPSETTYPE_7108, CPCATSETTYPE_7108_IN, k8 + "CP7108" + k16},
      {{KPDDEVICES_TYPE_CP7110L, KPDDEVICES_TYPE_CP7132, KPDDEVICES_TYPE_CP7164}, Test::Optional, CPINPSETTYPE_7132,
       CPCATSETTYPE_7132_IN, kOr8 + "CP7132" + k1},
      {{KPDDEVICES_TYPE_CP7124}, Test::Required, CPINPSETTYPE_7124, CPCATSETTYPE_7124_IN,
       k8 + "CP7124 and a category set which has a capacity of up to 15 categories."},
      {{KPDDEVICES_TYPE_CP7130}, Test::Optional, CPINPSETTYPE_7130, CPCATSETTYPE_7130_IN,
       kOr8 + "CP7130 and a category set which has a capacity of up to 12 categories."},
      {{KPDDEVICES_TYPE_CP7130P}, Test::Required, CPINPSETTYPE_7130, CPCATSETTYPE_7130_IN,
       k8 + "CP7130 and a category set which has a capacity of up to 12 categories."},
      {{KPDDEVICES_TYPE_CP7132L, KPDDEVICES_TYPE_CP7132P, KPDDEVICES_TYPE_CP7164L, KPDDEVICES_TYPE_CP7164P},
       Test::Required, CPINPSETTYPE_7132, CPCATSETTYPE_7132_IN, k8 + "CP7132" + k1},
      {{KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_CPES_SER}, Test::Optional, CPINPSETTYPE_ESXTND,
       CPCATSETTYPE_ESXTND_IN, kOr8 + "CPESXTND and a category set which has a capacity of 98 categories."},
      {{KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_TWG740}, Test::Required, CPINPSETTYPE_ZUDE, CPCATSETTYPE_ZUDE_IN,
       k4 + "ZUDE" + k1},
      {{KPDDEVICES_TYPE_ESLAN, KPDDEVICES_TYPE_ESRMTR, KPDDEVICES_TYPE_ESTRIB, KPDDEVICES_TYPE_MNF,
        KPDDEVICES_TYPE_NPL, KPDDEVICES_TYPE_Serial},
       Test::Required, CPINPSETTYPE_SERIAL, CPCATSETTYPE_SERIAL_IN,
       " requires a serial input set. The input set should have a <default> or serial category set."},
      {{KPDDEVICES_TYPE_TKSUMD}, Test::Optional, CPINPSETTYPE_NONE, CPCATSETTYPE_NONE,
       " cannot use a serial or MC-6120L input set."},
      {{KPDDEVICES_TYPE_MC6120L}, Test::Required, CPINPSETTYPE_MC6120L, CPCATSETTYPE_NONE,
       " requires an MC-6120L input set."},
      {{KPDDEVICES_TYPE_OSD}, Test::Optional, CPINPSETTYPE_UMD7C, CPCATSETTYPE_UMD7C_IN,
       " requires a UMD7C input set and a category set which has a capacity of up to 20 categories.",
       " requires a UMD7C input set."},
      {{KPDDEVICES_TYPE_SD3x}, Test::Optional, CPINPSETTYPE_6100, CPCATSETTYPE_6100_IN,
       " can either use no set or a 4-character mnemonic input set such as CP6100" + k20},
      {{KPDDEVICES_TYPE_TALLY_EX}, Test::Required, CPINPSETTYPE_ESXTND, CPCATSETTYPE_ESXTND_IN,
       " requires a CPESXTND (8-character mnemonic) input set and a category set which has a capacity of up to 98 "
       "categories."},
      {{KPDDEVICES_TYPE_TSLUMD, KPDDEVICES_TYPE_UMD7C}, Test::Optional, CPINPSETTYPE_UMD7C, CPCATSETTYPE_UMD7C_IN,
       " can either have no set or a UMD7C input set and a category set which has a capacity of up to 20 "
       "categories.",
       " can either have no set or a UMD7C input set."},
  };
  return cases;
}

template <class Case>
const Case* CaseOf(const std::vector<Case>& cases, int32_t model) {
  for (const auto& c : cases)
    for (int32_t m : c.models)
      if (m == model)
        return &c;
  return nullptr;
}

void ExecuteInputSetRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    const int32_t model = CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE));
    const TablePtr set = row->GetValue(KPDDEVICES_PROP_INPUTSETFIELDPART1).Table();
    std::string message;
    const InputCase* c = CaseOf(InputCases(), model);
    if (!c) {
      if (set)
        message = " does not use an input set.";
    } else {
      if (!c->formatText.empty() && set && AsTable(set, TABLE_INPUTSET)) {
        const int32_t t = SetTypeOf(set);
        const bool allowsNone = model != KPDDEVICES_TYPE_OSD;
        if (t != CPINPSETTYPE_UMD7C && !(allowsNone && t == CPINPSETTYPE_NONE))
          message = c->formatText;
      }
      const bool passes = c->test == Test::Required ? InputSetRequired(set, c->setType, c->categoryType)
                                                    : InputSetOptional(set, c->setType, c->categoryType);
      if (!passes)
        message = c->text;
    }
    if (!message.empty())
      Report(findings, table, row, KPDDEVICES_PROP_INPUTSETFIELDPART1, ERROR_TYPE_KPD_INPUTSETS, message);
  }
}

// --- In panels ---

struct PanelCase {
  std::vector<int32_t> models;
  bool required;
  std::vector<int32_t> allowed;
  std::string text;
};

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

bool PanelFits(const RowPtr& panel, const std::vector<int32_t>& allowed) {
  const int32_t model = CLong(panel->GetValue(KPDDEVICES_PROP_PANELTYPE));
  for (int32_t m : allowed)
    if (m == model)
      return true;
  return false;
}

void ExecuteInPanelRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    const RowPtr panel = row->GetValue(KPDDEVICES_PROP_INPUTSETFIELDPART2).Row();
    const PanelCase* c = CaseOf(InPanelCases(), CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE)));
    std::string message;
    if (!c) {
      if (panel)
        message = " does not use an In Panel.";
    } else if (panel ? !PanelFits(panel, c->allowed) : c->required) {
      message = c->text;
    }
    if (!message.empty())
      Report(findings, table, row, KPDDEVICES_PROP_INPUTSETFIELDPART2, ERROR_TYPE_KPD_INPANELS, message);
  }
}

}  // namespace

ValidationStep InputSetRuleStep() {
  return {"ExecuteInputSetRule", ExecuteInputSetRule};
}

ValidationStep InPanelRuleStep() {
  return {"ExecuteInPanelRule", ExecuteInPanelRule};
}

}  // namespace orin::model
