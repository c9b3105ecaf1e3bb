#pragma once

// The factories through which every table view makes its grid columns: each
// creates one column field, makes its own settings from the arguments in a fixed
// order and returns it. The view's AddField then sets the name, property id,
// flags, column and width; no factory touches those, the grid or the document.
// A failure is reported and gives none. UI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Orin/Application/fields/CharacterToggleField.h"
#include "Orin/Application/fields/CheckedField.h"
#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/fields/MachineControlField.h"
#include "Orin/Application/fields/NumericField.h"
#include "Orin/Application/fields/OverloadedField.h"
#include "Orin/Application/fields/RowAndConstantListField.h"
#include "Orin/Application/fields/RowComboField.h"
#include "Orin/Application/fields/RowListField.h"
#include "Orin/Application/fields/StringField.h"
#include "Orin/Application/fields/SwitcherInputTextAndComboField.h"
#include "Orin/Application/fields/TableListField.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {
class EnumerationMap;
}

namespace orin::editor::modFields {

using orin::model::TablePtr;
using EnumerationMapPtr = std::shared_ptr<const orin::model::EnumerationMap>;

std::shared_ptr<CharacterToggleField> CreateCharacterToggleField(const TablePtr& oSwitcherTable,
                                                                 const TablePtr& oThisTable);
std::shared_ptr<CheckedField> CreateCheckedField(bool bChecked = false);
// The map's items in its order; the default the map's, or vDefault as a whole
// number (0 when it is none).
std::shared_ptr<ListField> CreateEnumerationField(const EnumerationMapPtr& oMap,
                                                  const std::optional<orin::model::Value>& vDefault = std::nullopt,
                                                  bool bSorted = false);
std::shared_ptr<NumericField> CreateNumericField(int16_t nMaxLength = 0);
// A machine-control device column, sorted unless bSorted is false; its tables follow.
std::shared_ptr<MachineControlField> CreateMachineControlField(bool bSorted = true);
std::shared_ptr<OverloadedField> CreateOverloadedField(bool bSorted = true);
std::shared_ptr<RowAndConstantListField> CreateRowAndEnumerationListField(const EnumerationMapPtr& oMap,
                                                                          const TablePtr& oTable,
                                                                          int32_t nCriteria = 0);
std::shared_ptr<RowComboField> CreateRowComboField(const TablePtr& oTable, int32_t nCriteria = 0,
                                                   int16_t nMaxLength = 0, const std::string& sInputMask = {},
                                                   bool bSorted = true);
std::shared_ptr<RowListField> CreateRowListField(const TablePtr& oTable, int32_t nCriteria = 0, bool bSorted = true);
// A switcher level's column: typed physical inputs or the rows of oTable meeting nCriteria.
std::shared_ptr<SwitcherInputTextAndComboField> CreateSwitcherInputTextAndComboField(const TablePtr& oTable,
                                                                                     int32_t nCriteria,
                                                                                     int16_t nMaxLength,
                                                                                     const std::string& sInputMask);
std::shared_ptr<StringField> CreateStringField(int16_t nMaxLength = 0, const std::string& sInputMask = {},
                                               bool bTrim = true);
std::shared_ptr<TableListField> CreateTableListField(int32_t eTable, int32_t nCriteriaId = orin::model::CRIT_NONE,
                                                     bool bSorted = true);
// Keys 0 to 299, texts "00:00" to "09:29": seconds and frames at 30 frames a second.
std::shared_ptr<ListField> CreateTransitionTimesField(int16_t nDefault = 0);

}  // namespace orin::editor::modFields
