#include "Orin/TableModel/global/PanelSetLimits.h"

#include <stdexcept>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/global/ValueTable.h"

namespace orin::model {
namespace {

using detail::ValueRow;
constexpr std::string_view kPanelSetLimitsModule = "modUtility";

const ValueRow<int16_t> kCategoryLimits[] = {
    {{CPCATSETTYPE_7108_IN, CPCATSETTYPE_7108_OUT, CPCATSETTYPE_560_IN, CPCATSETTYPE_560_OUT, CPCATSETTYPE_568_IN,
      CPCATSETTYPE_568_OUT},
     16},
    {{CPCATSETTYPE_7130_IN, CPCATSETTYPE_7130_OUT}, 12},
    {{CPCATSETTYPE_540_OUT, CPCATSETTYPE_ZUDE_IN, CPCATSETTYPE_ZUDE_OUT, CPCATSETTYPE_SERIAL_IN,
      CPCATSETTYPE_SERIAL_OUT, CPCATSETTYPE_7132_IN, CPCATSETTYPE_7132_OUT},
     1},
    {{CPCATSETTYPE_6350_IN, CPCATSETTYPE_6350_OUT}, 0},
    {{CPCATSETTYPE_7124_IN, CPCATSETTYPE_7124_OUT}, 15},
    {{CPCATSETTYPE_ESXTND_IN, CPCATSETTYPE_ESXTND_OUT}, 98},
};
constexpr int16_t kDefaultCategoryLimit = 20;

const ValueRow<int16_t> kCategorySetMnemonics[] = {
    {{CPCATSETTYPE_5206B_IN,  CPCATSETTYPE_5206B_OUT,  CPCATSETTYPE_6300_IN,   CPCATSETTYPE_6300_OUT,
      CPCATSETTYPE_7100_IN,   CPCATSETTYPE_7100_OUT,   CPCATSETTYPE_7108_IN,   CPCATSETTYPE_7108_OUT,
      CPCATSETTYPE_7130_IN,   CPCATSETTYPE_7130_OUT,   CPCATSETTYPE_6350_IN,   CPCATSETTYPE_6350_OUT,
      CPCATSETTYPE_VANTOR_IN, CPCATSETTYPE_VANTOR_OUT, CPCATSETTYPE_7124_IN,   CPCATSETTYPE_7124_OUT,
      CPCATSETTYPE_7132_IN,   CPCATSETTYPE_7132_OUT,   CPCATSETTYPE_ESXTND_IN, CPCATSETTYPE_ESXTND_OUT},
     8},
};

const ValueRow<int16_t> kInputSetMnemonics[] = {
    {{CPINPSETTYPE_6100, CPINPSETTYPE_560, CPINPSETTYPE_ZUDE}, 4},
    {{CPINPSETTYPE_5206B, CPINPSETTYPE_6108, CPINPSETTYPE_6300, CPINPSETTYPE_7100, CPINPSETTYPE_ESXTND,
      CPINPSETTYPE_7108, CPINPSETTYPE_7130, CPINPSETTYPE_568, CPINPSETTYPE_VANTOR, CPINPSETTYPE_UMD7C,
      CPINPSETTYPE_7124, CPINPSETTYPE_7132, CPINPSETTYPE_6350},
     8},
};

const ValueRow<int16_t> kOutputSetMnemonics[] = {
    {{CPOUTSETTYPE_6100, CPOUTSETTYPE_540, CPOUTSETTYPE_560, CPOUTSETTYPE_ZUDE}, 4},
};

// One guarded lookup: short mnemonics for the listed types, long ones otherwise.
template <size_t N>
int16_t Lengths(const char* routine, const ValueRow<int16_t> (&rows)[N], int32_t type, int16_t fallback) {
  return trace::Guard(kPanelSetLimitsModule, routine, int16_t{0}, [&] { return detail::LookUp(rows, type, fallback); });
}

}  // namespace

int16_t GetCategoryLimit(int32_t eType) {
  return Lengths("Function GetCategoryLimit", kCategoryLimits, eType, kDefaultCategoryLimit);
}

int16_t GetCategorySetMnemonicLength(int32_t eType) {
  return Lengths("Function GetCategorySetMnemonicLength", kCategorySetMnemonics, eType, 4);
}

int16_t GetInputSetMnemonicLength(int32_t eType) {
  return Lengths("Function GetInputSetMnemonicLength", kInputSetMnemonics, eType, 0);
}

int16_t GetOutputSetMnemonicLength(int32_t eType) {
  return Lengths("Function GetOutputSetMnemonicLength", kOutputSetMnemonics, eType, 8);
}

int16_t GetLevelSetMnemonicLength(int32_t eType) {
  const ValueRow<int16_t> rows[] = {{{CPLEVSETTYPE_6100}, 4}};
  return Lengths("Function GetLevelSetMnemonicLength", rows, eType, 8);
}

int16_t GetOverrideSetMnemonicLength(int32_t eType) {
  const ValueRow<int16_t> rows[] = {{{CPOVERSETTYPE_6100}, 4}};
  return Lengths("Function GetOverrideSetMnemonicLength", rows, eType, 8);
}

int16_t GetSequenceSetMnemonicLength(int32_t eType) {
  const ValueRow<int16_t> rows[] = {{{CPSEQSETTYPE_6100}, 4}};
  return Lengths("Function GetSequenceSetMnemonicLength", rows, eType, 8);
}

std::shared_ptr<IRow> GetTransformedCategory(const std::shared_ptr<IRow>& originalCategory,
                                             const std::shared_ptr<ITable>& originalCategorySet,
                                             const std::shared_ptr<ITable>& newlyAssignedCategorySet) {
  return trace::Guard(kPanelSetLimitsModule, "Function GetTransformedCategory", std::shared_ptr<IRow>(), [&] {
    if (originalCategorySet == newlyAssignedCategorySet)
      return originalCategory;
    std::shared_ptr<IRow> result;
    if (!originalCategory)
      return result;
    int32_t n = GetRowIndex(originalCategorySet, originalCategory);
    if (!newlyAssignedCategorySet)
      throw std::runtime_error("Object variable not set (the new category set)");
    if (n > 0 && n <= newlyAssignedCategorySet->Count())
      result = newlyAssignedCategorySet->Item(Value(n));
    return result;
  });
}

}  // namespace orin::model
