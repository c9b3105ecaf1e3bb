#include "Orin/TableModel/tables/switchers/SwitcherRows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/NumberText.h"

namespace orin::model {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The longest leading "[sign]digits[.digits]" of `text`; its length, 0 for none.
size_t NumberLength(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    size_t j = i + 1, fraction = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++fraction;
    if (digits + fraction > 0) {
      digits += fraction;
      i = j;
    }
  }
  return digits == 0 ? 0 : i;
}

// The number `text` holds, rounded halves to even.
double Rounded(std::string_view text) {
  std::string plain(text.front() == '+' ? text.substr(1) : text);
  double value = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return std::nearbyint(value);
}

int16_t To16Bits(double rounded) {
  if (!(rounded >= -32768.0 && rounded <= 32767.0))
    throw ConversionError("Overflow");
  return static_cast<int16_t>(rounded);
}

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}


DescribedRow& Described(const IRow& row) {
  auto* described = dynamic_cast<const DescribedRow*>(&row);
  if (!described)
    throw std::runtime_error("Not a switcher input or output row");
  return const_cast<DescribedRow&>(*described);
}

const char* Missing(const DescribedRow& row) {
  return row.Description().type == TABLE_SWITCHEROUTPUT ? "m_oLogicalOutput is Nothing"
                                                        : "m_oLogicalInput is Nothing";
}

// The logical row, asserting and failing when the row has none yet.
RowPtr Logical(const DescribedRow& row) {
  auto logical = row.RowRef(SWITIO_HIDDEN_LOGICAL);
  trace::Assert(logical != nullptr, Missing(row));
  if (!logical)
    throw std::runtime_error("Object variable not set");
  return logical;
}

template <class Manager>
Manager& ManagerOf(const DescribedRow& row, Manager* (*find)(const Document&)) {
  auto doc = row.GetDocument();
  Manager* manager = doc ? find(*doc) : nullptr;
  if (!manager)
    throw std::runtime_error("The switcher row has no entry manager");
  return *manager;
}

// Pushes an update into the logical row; the echo it sends back is ignored.
void PushLogical(DescribedRow& row, EventSources source) {
  row.SetCell(SWITIO_HIDDEN_PUSHING, Value(true));
  struct Done {
    DescribedRow& r;
    ~Done() { r.SetCell(SWITIO_HIDDEN_PUSHING, Value(false)); }
  } done{row};
  Logical(row)->Update(source);
}

bool Pushing(const DescribedRow& row) {
  return CLong(row.Cell(SWITIO_HIDDEN_PUSHING)) != 0;
}

// Another row changed the logical row: announce this row too, without pushing back.
void LogicalUpdated(ReferenceOwner& holder, const Column&) {
  auto& row = static_cast<DescribedRow&>(holder);
  if (Pushing(row) || !row.GetDocument())
    return;
  row.SetCell(SWITIO_HIDDEN_PUSHING, Value(true));
  struct Done {
    DescribedRow& r;
    ~Done() { r.SetCell(SWITIO_HIDDEN_PUSHING, Value(false)); }
  } done{row};
  row.Update(EVENTSOURCE_TABLEMODEL);
}

std::vector<Column> HiddenColumns(TableTypes logicalType) {
  const bool output = logicalType == TABLE_LOGICALOUTPUT;
  return {{SWITIO_HIDDEN_LOGICAL,
           output ? "LogicalOutput" : "LogicalInput",
           ColumnKind::Row,
           {},
           output ? Normaliser([](const Value& v) { return RowOfTypeOrNone(v, TABLE_LOGICALOUTPUT, "a logical output"); })
                  : Normaliser([](const Value& v) { return RowOfTypeOrNone(v, TABLE_LOGICALINPUT, "a logical input"); }),
           {.onDeleted = OnReferenceDeleted::Clear,
            .onChanged = OnReferenceChanged::Custom,
            .claimsInUse = true,
            .changed = LogicalUpdated},
           {},
           true},
          {SWITIO_HIDDEN_PUSHING, "Pushing", ColumnKind::Boolean, false, nullptr, {}, {}, true}};
}

// Name let: the first binds (finding or making the logical row), later ones rename it.
void SetName(DescribedRow& row, const Value& given) {
  const std::string name = ToText(given);
  if (auto logical = row.RowRef(SWITIO_HIDDEN_LOGICAL)) {
    logical->SetValue(LOGINP_PROP_NAME, Value(name));
    return;
  }
  auto doc = row.GetDocument();
  if (!doc)
    throw std::runtime_error("Object variable not set: the row belongs to no table");
  const bool output = row.Description().type == TABLE_SWITCHEROUTPUT;
  std::string trimmed = name;
  auto logical = output ? LogicalOutput(doc->Table(TABLE_LOGICALOUTPUT), trimmed, true)
                        : LogicalInput(doc->Table(TABLE_LOGICALINPUT), trimmed, true);
  if (!logical)
    throw std::runtime_error("The logical row cannot be made");
  row.SetCell(SWITIO_HIDDEN_LOGICAL, Value(logical));
}

void SetInputLevel(DescribedRow& row, int32_t levelId, const Value& given) {
  auto& manager = ManagerOf(row, &InputManagerOf);
  if (given.IsRow()) {
    auto group = RowOfTypeOrNone(given, TABLE_PATHFINDINGSEQ, "a tie-line group row").Row();
    const int32_t logicalId = Logical(row)->Id();
    if (group)
      manager.SetTieLineGroupEntry(logicalId, levelId, group);
    else
      manager.ClearEntry(logicalId, levelId);
    return;
  }
  const InputLevel level = ParseInputLevelText(ToText(given));
  const int32_t logicalId = Logical(row)->Id();
  if (level.clear)
    manager.ClearEntry(logicalId, levelId);
  else
    manager.SetPhysicalInputEntry(logicalId, levelId, level.number, level.primary, level.indirect);
}

void SetOutputLevel(DescribedRow& row, int32_t levelId, const Value& given) {
  auto& manager = ManagerOf(row, &OutputManagerOf);
  const auto number = ParseOutputLevelText(ToText(given));
  const int32_t logicalId = Logical(row)->Id();
  if (number)
    manager.SetEntry(logicalId, levelId, *number);
  else
    manager.ClearEntry(logicalId, levelId);
}

}  // namespace

bool IsLongNumber(std::string_view text) {
  const auto body = TrimBlanks(text);
  const size_t length = NumberLength(body);
  if (length == 0 || length != body.size())
    return false;
  const double rounded = Rounded(body);
  return rounded >= -2147483648.0 && rounded <= 2147483647.0;
}

InputLevel ParseInputLevelText(std::string_view text) {
  const std::string cleaned = Upper(TrimBlanks(text));
  InputLevel level;
  if (cleaned.empty())
    return level;
  const char last = cleaned.back();
  const bool marked = last == 'P' || last == 'I';
  const std::string_view body = std::string_view(cleaned).substr(0, cleaned.size() - (marked ? 1 : 0));
  if (!IsLongNumber(body))
    return level;
  level.number = To16Bits(Rounded(TrimBlanks(body)));
  level.clear = false;
  level.primary = last == 'P';
  level.indirect = last == 'I';
  return level;
}

std::optional<int16_t> ParseOutputLevelText(std::string_view text) {
  const auto body = TrimBlanks(text);
  if (body.empty())
    return std::nullopt;
  const size_t length = NumberLength(body);
  return length == 0 ? int16_t{0} : To16Bits(Rounded(body.substr(0, length)));
}

std::string InputLevelText(const InputEntry& entry) {
  return ThreeDigits(entry.physicalInput) + (entry.primary ? "P" : entry.indirect ? "I" : "");
}

std::string OutputLevelText(int16_t physicalOutput) {
  return ThreeDigits(physicalOutput);
}

std::vector<Column> SwitcherInputColumns() {
  return HiddenColumns(TABLE_LOGICALINPUT);
}

std::vector<Column> SwitcherOutputColumns() {
  return HiddenColumns(TABLE_LOGICALOUTPUT);
}

ExtraProperties SwitcherInputExtra() {
  return {.read = [](const DescribedRow& row, int32_t id) -> std::optional<Value> {
            if (id < 0)
              return std::nullopt;
            if (id == SWITINP_PROP_NAME)
              return Value(row.Name());
            InputEntry entry;
            if (!InputEntryOf(row, id, entry))
              return Value(std::string());
            if (entry.tieLineGroup)
              return Value(entry.tieLineGroup);
            return Value(InputLevelText(entry));
          },
          .write = [](DescribedRow& row, int32_t id, const Value& given) {
            if (id < 0)
              return false;
            if (id == SWITINP_PROP_NAME)
              SetName(row, given);
            else
              SetInputLevel(row, id, given);
            return true;
          }};
}

ExtraProperties SwitcherOutputExtra() {
  return {.read = [](const DescribedRow& row, int32_t id) -> std::optional<Value> {
            if (id < 0)
              return std::nullopt;
            if (id == SWITOUT_PROP_NAME)
              return Value(row.Name());
            if (id <= SWITOUT_PROP_PASSWORD)
              return Logical(row)->GetValue(id);
            int16_t number = 0;
            if (!OutputEntryOf(row, id, number))
              return Value(std::string());
            return Value(OutputLevelText(number));
          },
          .write = [](DescribedRow& row, int32_t id, const Value& given) {
            if (id < 0)
              return false;
            if (id == SWITOUT_PROP_NAME)
              SetName(row, given);
            else if (id <= SWITOUT_PROP_PASSWORD)
              Logical(row)->SetValue(id, id == SWITOUT_PROP_PASSWORD ? Value(ToText(given)) : given);
            else
              SetOutputLevel(row, id, given);
            return true;
          }};
}

RowHooks SwitcherRowHooks() {
  return {
      .name = [](const DescribedRow& row) { return Logical(row)->Name(); },
      .onAdd = [](DescribedRow& row) { PushLogical(row, EVENTSOURCE_TABLEMODEL); },
      // The row announces itself; its logical row (and so every other switcher's
      // row of that name) follows, unless this update is such an echo.
      .afterUpdate =
          [](DescribedRow& row, EventSources source) {
            if (!Pushing(row))
              PushLogical(row, source);
          },
      .afterDelete =
          [](DescribedRow& row) {
            auto logical = row.RowRef(SWITIO_HIDDEN_LOGICAL);
            row.SetCell(SWITIO_HIDDEN_LOGICAL, Value::RowRef());
            if (logical && logical->GetTable())
              Detach(logical);
          },
  };
}

RowPtr LogicalRowOf(const IRow& row) {
  auto* described = dynamic_cast<const DescribedRow*>(&row);
  return described ? described->RowRef(SWITIO_HIDDEN_LOGICAL) : nullptr;
}

bool InputEntryOf(const IRow& row, int32_t levelId, InputEntry& entry) {
  const auto& described = Described(row);
  auto logical = described.RowRef(SWITIO_HIDDEN_LOGICAL);
  if (!logical)
    throw std::runtime_error("Object variable not set");
  return ManagerOf(described, &InputManagerOf).GetEntry(logical->Id(), levelId, entry);
}

bool OutputEntryOf(const IRow& row, int32_t levelId, int16_t& physicalOutput) {
  const auto& described = Described(row);
  auto logical = described.RowRef(SWITIO_HIDDEN_LOGICAL);
  if (!logical)
    throw std::runtime_error("Object variable not set");
  return ManagerOf(described, &OutputManagerOf).GetEntry(logical->Id(), levelId, physicalOutput);
}

bool IsEmpty(const IRow& row, int32_t levelId) {
  if (Described(row).Description().type == TABLE_SWITCHEROUTPUT) {
    int16_t number = 0;
    return !OutputEntryOf(row, levelId, number);
  }
  InputEntry entry;
  return !InputEntryOf(row, levelId, entry);
}

bool IsTieLineGroup(const IRow& row, int32_t levelId) {
  InputEntry entry;
  return InputEntryOf(row, levelId, entry) && entry.tieLineGroup != nullptr;
}

}  // namespace orin::model
