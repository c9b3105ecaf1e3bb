#pragma once

// The rows of a switcher's input and output tables. A row stores nothing of its
// own: its name (and an output's security fields) belong to the logical input
// or output it shows, shared by every switcher, and its per-level entries live
// in the Document's entry managers, addressed by the level's row id used as a
// property id.
//
// Level text: an input entry reads as its physical input with at least three
// digits and "P" (primary) or "I" (indirect), for instance "007P", "012I",
// "005", "1234"; an output entry the same without a marker.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/tables/switchers/EntryMaps.h"

namespace orin::model {

enum SwitInpRowProperties : int32_t { SWITINP_PROP_NAME = 0 };
enum SwitOutRowProperties : int32_t {
  SWITOUT_PROP_NAME = 0,
  SWITOUT_PROP_BOARD = 1,
  SWITOUT_PROP_SECURITYTYPE = 2,
  SWITOUT_PROP_PASSWORD = 3,
};
// Library cells of both rows (negative, so that no level id meets them).
constexpr int32_t SWITIO_HIDDEN_LOGICAL = -2;  // the logical input or output shown
constexpr int32_t SWITIO_HIDDEN_PUSHING = -3;  // true while the row updates its logical row

// What a level text asks for: nothing (clear the entry) or a physical number.
struct InputLevel {
  bool clear = true;
  int16_t number = 0;
  bool primary = false;
  bool indirect = false;
};
// Trimmed and upper-cased; a marker "P" or "I" may end it; the rest must be a
// number (optional sign, digits, optional fraction, halves to even), else the
// entry is to be cleared. A number beyond 16 bits throws ConversionError.
InputLevel ParseInputLevelText(std::string_view text);
// A blank text clears (nullopt); otherwise the number the text begins with, 0
// when it begins with none. Beyond 16 bits throws ConversionError.
std::optional<int16_t> ParseOutputLevelText(std::string_view text);
std::string InputLevelText(const InputEntry& entry);
std::string OutputLevelText(int16_t physicalOutput);
// True when the text is a number that fits 32 bits once rounded.
bool IsLongNumber(std::string_view text);

// The parts of the two row descriptions.
std::vector<Column> SwitcherInputColumns();
std::vector<Column> SwitcherOutputColumns();
ExtraProperties SwitcherInputExtra();
ExtraProperties SwitcherOutputExtra();
RowHooks SwitcherRowHooks();

// The logical input or output a switcher row shows (none before its first name).
RowPtr LogicalRowOf(const IRow& row);
// Per-level reads for the tables' checks and the views.
bool IsEmpty(const IRow& row, int32_t levelId);
bool IsTieLineGroup(const IRow& row, int32_t levelId);
// The input entry of a level; false when there is none.
bool InputEntryOf(const IRow& row, int32_t levelId, InputEntry& entry);
bool OutputEntryOf(const IRow& row, int32_t levelId, int16_t& physicalOutput);

// The physical numbers one level of a switcher uses, each with the rows that use
// it in table order; numbers in the order they were first met.
struct LevelUse {
  std::vector<int16_t> numbers;
  std::unordered_map<int16_t, std::vector<RowPtr>> rows;
  void Add(int16_t number, const RowPtr& row);
  bool Exists(int16_t number) const { return rows.count(number) != 0; }
};
// Physical inputs (primary, indirect or plain; no tie-line groups) and physical
// outputs of a switcher input or output table on `level`.
LevelUse InputUseForLevel(const ITable& table, const IRow& level);
LevelUse OutputUseForLevel(const ITable& table, const IRow& level);

// The validation of the input and output tables, in order.
std::vector<ValidationStep> SwitcherInputSteps();
std::vector<ValidationStep> SwitcherOutputSteps();

}  // namespace orin::model
