#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"

#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {
namespace {

constexpr std::string_view kInputSetModule = "VantorInputSetTable";
constexpr int16_t kNoEffect = -1;  // the effect's blank
constexpr int32_t kLevels = 7;

int32_t MarkOf(int32_t property) {
  return VANTORINPUTSET_HIDDEN_INTERNAL + property - VANTORINPUTSET_PROP_VIDEO;
}

// A level's text: the logical input's current name, in the internal matrix's
// form ("CAM1     i") when the level is marked internal; empty for none.
Value ReadLevel(const DescribedRow& row, int32_t property, const Value& stored) {
  auto input = stored.Row();
  if (!input)
    return std::string();
  std::string name = input->Name();
  return row.Cell(MarkOf(property)).IsEmpty() || !ToBoolean(row.Cell(MarkOf(property))) ? name : Append_i(name);
}

// Finds the named logical input through the row's Document without making one;
// an unknown name leaves the level empty. The mark is stored only once the
// lookup has worked, so a refused write changes nothing.
Value WriteLevel(DescribedRow& row, int32_t property, const Value& given) {
  bool internal = false;
  std::string name = SplitInternalMark(ToText(given), internal);
  auto document = row.GetDocument();
  auto inputs = document ? document->Table(TABLE_LOGICALINPUT) : nullptr;
  if (!inputs)
    throw ConversionError("Object variable not set");
  RowPtr input = LogicalInput(inputs, name, false);
  row.SetCell(MarkOf(property), internal);
  return Value(input);
}

// One holder per level: the logical input, dropped when it is deleted, read and
// written as its name with the internal mark.
Column Level(int32_t property, std::string_view name) {
  return {
      property,
      name,
      ColumnKind::Row,
      {},
      [](const Value& v) { return RowOfTypeOrNone(v, TABLE_LOGICALINPUT, "LogicalInputRow"); },
      {.onDeleted = OnReferenceDeleted::Clear},
      {.readInRow = [property](const DescribedRow& r, const Value& stored) { return ReadLevel(r, property, stored); },
       .writeInRow = [property](DescribedRow& r, const Value& given) { return WriteLevel(r, property, given); }},
      false,
      {.target = TABLE_LOGICALINPUT, .namingProperty = LOGINP_PROP_NAME}};
}

Column Mark(int32_t property, std::string_view name) {
  return {MarkOf(property), name, ColumnKind::Boolean, false, nullptr, {}, {}, true};
}

std::string VantorInputSetEntryName(const DescribedRow& r) {
  auto category = r.RowRef(VANTORINPUTSET_PROP_CATEGORY);
  return r.Text(VANTORINPUTSET_PROP_MNEMONIC) + " [" + (category ? category->Name() : std::string("<none>")) + "/" +
         std::to_string(r.Integer(VANTORINPUTSET_PROP_ENTRY)) + "]";
}

// The fill/key set comes with the set's own addition to its Document and goes
// with its deletion; each handler decides by object identity alone, because
// the events it causes itself reach it again.
void FollowDocument(DescribedTable& table, const std::shared_ptr<Document>& document) {
  std::weak_ptr<DescribedTable> weakSet = table.shared_from_this();
  std::weak_ptr<Document> weakDocument = document;
  table.Hold(document->Events().OnTableAdded.Connect([weakSet, weakDocument](const TablePtr& added, EventSources) {
    auto set = std::dynamic_pointer_cast<DescribedMultiTable>(weakSet.lock());
    auto doc = weakDocument.lock();
    if (!set || !doc || added != set)
      return;
    trace::Guard(kInputSetModule, "Sub m_oDocument_OnTableAdded", [&] {
      auto fillKey = doc->CreateTable(TABLE_VANTORFILLKEYSET);
      if (!fillKey)
        return;
      fillKey->SetValue(VANTORFILLKEYSET_TPROP_VANTORINPUTSET, Value(TablePtr(set)));
      doc->AddTable(fillKey, EVENTSOURCE_TABLEMODEL);
      set->SetProperty(VANTORINPUTSET_HIDDEN_FILLKEYSET, Value(fillKey));
    });
  }));
  table.Hold(document->Events().OnTableDeleted.Connect([weakSet, weakDocument](const TablePtr& deleted, EventSources) {
    auto set = std::dynamic_pointer_cast<DescribedMultiTable>(weakSet.lock());
    auto doc = weakDocument.lock();
    if (!set || !doc)
      return;
    trace::Guard(kInputSetModule, "Sub m_oDocument_OnTableDeleted", [&] {
      auto fillKey = set->Property(VANTORINPUTSET_HIDDEN_FILLKEYSET).Table();
      if (deleted == set && fillKey) {
        doc->DeleteTable(TABLE_VANTORFILLKEYSET, Value(fillKey->Id()), EVENTSOURCE_TABLEMODEL);
        set->SetProperty(VANTORINPUTSET_HIDDEN_FILLKEYSET, Value(Value::TableRef()));
      } else if (fillKey && deleted == fillKey) {
        set->SetProperty(VANTORINPUTSET_HIDDEN_FILLKEYSET, Value(Value::TableRef()));
      }
    });
  }));
  // Whoever holds the fill/key set holds the input set as well.
  table.Hold(table.Events().OnIsUsed.Connect([weakSet](bool& used) {
    auto set = std::dynamic_pointer_cast<DescribedMultiTable>(weakSet.lock());
    auto fillKey = set ? AsIMultiTable(set->Property(VANTORINPUTSET_HIDDEN_FILLKEYSET).Table()) : nullptr;
    if (fillKey)
      used = fillKey->IsUsed() || used;
  }));
}

Value LevelSetOnly(const Value& given) {
  return TableOfTypeOrNone(given, TABLE_VANTORLEVELSET, "VantorLevelSetTable");
}

}  // namespace

std::string SplitInternalMark(const std::string& text, bool& internal) {
  internal = text.size() >= 2 && text.compare(text.size() - 2, 2, " i") == 0;
  return internal ? Trimmed(text.substr(0, text.size() - 2)) : text;
}

std::shared_ptr<ITable> FillKeySetOf(const ITable& inputSet) {
  auto* set = dynamic_cast<const DescribedMultiTable*>(&inputSet);
  return set && set->TableType() == TABLE_VANTORINPUTSET ? set->Property(VANTORINPUTSET_HIDDEN_FILLKEYSET).Table()
                                                         : nullptr;
}

const TableDescription& VantorInputSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORINPUTSET,
      .tableClass = "VantorInputSetTable",
      .rowClass = "VantorInputSetRow",
      .columns =
          {
              RowReferenceColumn(VANTORINPUTSET_PROP_CATEGORY, "Category", TABLE_CATEGORYSET,
                                 {.onDeleted = OnReferenceDeleted::Clear}, CATEGORYSET_PROP_NAME),
              {VANTORINPUTSET_PROP_ENTRY, "Entry", ColumnKind::Integer},
              {VANTORINPUTSET_PROP_MNEMONIC, "Mnemonic", ColumnKind::Text},
              Level(VANTORINPUTSET_PROP_VIDEO, "Video"),
              Level(VANTORINPUTSET_PROP_AUDIO1, "Audio1"),
              Level(VANTORINPUTSET_PROP_AUDIO2, "Audio2"),
              Level(VANTORINPUTSET_PROP_AUDIO3, "Audio3"),
              Level(VANTORINPUTSET_PROP_AUDIO4, "Audio4"),
              Level(VANTORINPUTSET_PROP_AUDIO5, "Audio5"),
              Level(VANTORINPUTSET_PROP_AUDIO6, "Audio6"),
              {VANTORINPUTSET_PROP_EFFECT,
               "Effect",
               ColumnKind::Integer,
               int16_t{kNoEffect},
               nullptr,
               {},
               BlankableNumberText()},
              Mark(VANTORINPUTSET_PROP_VIDEO, "VideoInternal"),
              Mark(VANTORINPUTSET_PROP_AUDIO1, "Audio1Internal"),
              Mark(VANTORINPUTSET_PROP_AUDIO2, "Audio2Internal"),
              Mark(VANTORINPUTSET_PROP_AUDIO3, "Audio3Internal"),
              Mark(VANTORINPUTSET_PROP_AUDIO4, "Audio4Internal"),
              Mark(VANTORINPUTSET_PROP_AUDIO5, "Audio5Internal"),
              Mark(VANTORINPUTSET_PROP_AUDIO6, "Audio6Internal"),
          },
      .criteria = {{VANINSET_CRIT_VIDEOISNOTHING,
                    [](const DescribedRow& r) { return r.RowRef(VANTORINPUTSET_PROP_VIDEO) == nullptr; }}},
      .steps =
          {
              CreateIllegalValueRule(VANTORINPUTSET_PROP_CATEGORY, Value(Value::RowRef()),
                                     "The Category field cannot be left blank."),
              CreateUniqueCombinationRule(VANTORINPUTSET_PROP_CATEGORY, VANTORINPUTSET_PROP_ENTRY, VANINSET_CRIT_NONE,
                                          "There is another row with the same category and entry number."),
              CreateIllegalValueRule(VANTORINPUTSET_PROP_MNEMONIC, Value(std::string()),
                                     "The Mnemonic field cannot be left blank."),
              CreateNumericRangeRule(VANTORINPUTSET_PROP_EFFECT, 1, 30,
                                     "If specified, this field should be between 1 - 30.",
                                     {.canBeBlank = true, .blank = Value(std::string())}),
              CreateRequiredValueRule(VANTORINPUTSET_PROP_EFFECT, Value(std::string()),
                                      "If no Video device is chosen, no Effect should be specified.",
                                      VANINSET_CRIT_VIDEOISNOTHING),
          },
      .hooks = {.name = VantorInputSetEntryName},
      .tableHooks = {.joined = FollowDocument},
      .namedSet =
          NamedSetDescription{
              .properties =
                  {SetNameProperty(VANTORINPUTSET_TPROP_NAME),
                   SetReferenceColumn(VANTORINPUTSET_TPROP_CATEGORYSET, "CategorySet", TABLE_CATEGORYSET),
                   {VANTORINPUTSET_TPROP_VANLEVELSET,
                    "VanLevelSet",
                    ColumnKind::Table,
                    {},
                    LevelSetOnly,
                    {.onDeleted = OnReferenceDeleted::Clear, .claimsInUse = true},
                    {},
                    false,
                    {.target = TABLE_VANTORLEVELSET, .namingProperty = 0}},
                   {VANTORINPUTSET_HIDDEN_FILLKEYSET, "FillKeySet", ColumnKind::Table, {}, nullptr, {}, {}, true}},
              .categorySetProperty = VANTORINPUTSET_TPROP_CATEGORYSET,
              // Entries move onto another category set by position; a set type is only recorded.
              .copy = {.refuse =
                           [](const DescribedMultiTable&, int32_t cpSetType) {
                             trace::Assert(cpSetType == 0, "Invalid eCPSetType");
                             return std::string();
                           },
                       .categoryProperty = VANTORINPUTSET_PROP_CATEGORY,
                       .moveCategory = GetTransformedCategory},
          },
  };
  static_assert(kLevels == VANTORINPUTSET_PROP_AUDIO6 - VANTORINPUTSET_PROP_VIDEO + 1);
  return d;
}

}  // namespace orin::model
