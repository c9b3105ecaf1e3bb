#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::model {
namespace {

Value LevelOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_SWITCHERDESCRIPTION, "a switcher description row");
}

// A switcher level: dropped silently when deleted, and when a change of its board
// makes it fail `criterion` (the level row announces its changes from its Update).
Column Level(int32_t id, std::string_view name, int32_t criterion) {
  return {id,
          name,
          ColumnKind::Row,
          {},
          LevelOnly,
          {.onChanged = OnReferenceChanged::Recheck, .criterion = criterion, .recheck = RecheckOutcome::Clear},
          {},
          false,
          {.target = TABLE_SWITCHERDESCRIPTION, .criterion = criterion}};
}

// "Video" or "Audio" then a digit 1 to 6 at the end (whatever stands between);
// anything else is recorded and keeps the row's level.
void WriteName(DescribedRow& r, const std::string& name) {
  if (name == "Video") {
    r.SetCell(VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{VideoRow});
    return;
  }
  if (name.rfind("Audio", 0) != 0) {
    trace::Assert(false, "sName=" + name);
    return;
  }
  const char last = name.back();
  const int32_t level = last >= '0' && last <= '9' ? last - '0' + 1 : VideoRow;
  const bool audio = level >= Audio1Row && level <= Audio6Row;
  trace::Assert(audio, "m_eRowName=" + std::to_string(level));
  if (audio)
    r.SetCell(VANTORLEVELSET_HIDDEN_ROWNAME, level);
}

std::optional<Value> LevelSetReadExtra(const DescribedRow& r, int32_t id) {
  if (id != VANTORLEVELSET_PROP_NAME)
    return std::nullopt;
  return Value(r.Name());
}

bool LevelSetWriteExtra(DescribedRow& r, int32_t id, const Value& value) {
  if (id != VANTORLEVELSET_PROP_NAME)
    return false;
  WriteName(r, ToText(value));
  return true;
}

bool IsVideo(const DescribedRow& r) {
  return r.Name() == "Video";
}

bool InternalBoardMeets(const DescribedRow& r, int32_t criterion) {
  auto level = r.RowRef(VANTORLEVELSET_PROP_INTLEVEL);
  if (!level)
    return false;
  auto board = level->GetValue(SWITDESC_PROP_BOARD).Row();
  return board && board->MeetsCriteria(criterion);
}

}  // namespace

std::string VantorLevelName(int32_t level) {
  if (level == VideoRow)
    return "Video";
  if (level >= Audio1Row && level <= Audio6Row)
    return "Audio " + std::to_string(level - 1);
  return {};
}

const TableDescription& VantorLevelSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORLEVELSET,
      .tableClass = "VantorLevelSetTable",
      .rowClass = "VantorLevelSetRow",
      .columns =
          {
              Level(VANTORLEVELSET_PROP_EXTLEVEL, "ExtSwitcherAndLevel", SWITDESC_CRIT_BOARD_NOT_VANTOR_PROCESSOR),
              Level(VANTORLEVELSET_PROP_INTLEVEL, "IntSwitcherAndLevel", SWITDESC_CRIT_BOARD_IS_VANTOR_PROCESSOR),
              {VANTORLEVELSET_HIDDEN_ROWNAME, "RowName", ColumnKind::Long, int32_t{NoRow}, nullptr, {}, {}, true},
          },
      .criteria = {{VANTORLEVELSET_CRIT_ROWISVIDEO_INTNOTNOTHING,
                    [](const DescribedRow& r) { return IsVideo(r) && r.RowRef(VANTORLEVELSET_PROP_INTLEVEL); }},
                   {VANTORLEVELSET_CRIT_ROWISNOTVIDEO_INTNOTNOTHING,
                    [](const DescribedRow& r) { return !IsVideo(r) && r.RowRef(VANTORLEVELSET_PROP_INTLEVEL); }},
                   {VANTORLEVELSET_CRIT_INTLEVEL_BELONGS_TO_VIDEO,
                    [](const DescribedRow& r) { return InternalBoardMeets(r, NETDESC_CRIT_ISVIDEOPROCESSOR); }},
                   {VANTORLEVELSET_CRIT_INTLEVEL_BELONGS_TO_AUDIO,
                    [](const DescribedRow& r) { return InternalBoardMeets(r, NETDESC_CRIT_ISAUDIOPROCESSOR); }}},
      .otherCriteria =
          [](const DescribedRow&, int32_t) {
            trace::Assert(false, "Unrecognized Criteria");
            return true;
          },
      .steps = {CreateDependentCriteriaRule(VANTORLEVELSET_CRIT_ROWISVIDEO_INTNOTNOTHING,
                                            VANTORLEVELSET_CRIT_INTLEVEL_BELONGS_TO_VIDEO, {VANTORLEVELSET_PROP_INTLEVEL},
                                            "This level must belong to a video processor."),
                CreateDependentCriteriaRule(VANTORLEVELSET_CRIT_ROWISNOTVIDEO_INTNOTNOTHING,
                                            VANTORLEVELSET_CRIT_INTLEVEL_BELONGS_TO_AUDIO, {VANTORLEVELSET_PROP_INTLEVEL},
                                            "This level must belong to an audio processor.")},
      .hooks = {.name =
                    [](const DescribedRow& r) { return VantorLevelName(r.Integer(VANTORLEVELSET_HIDDEN_ROWNAME)); }},
      .extra = {.read = LevelSetReadExtra, .write = LevelSetWriteExtra},
      .fixedRows = FixedRows{.rows = {{{VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{VideoRow}}},
                                      {{VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{Audio1Row}}},
                                      {{VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{Audio2Row}}},
                                      {{VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{Audio3Row}}},
                                      {{VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{Audio4Row}}},
                                      {{VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{Audio5Row}}},
                                      {{VANTORLEVELSET_HIDDEN_ROWNAME, int32_t{Audio6Row}}}},
                             .createRefusal = "VantorLevelSetTable.CreateRow not allowed",
                             .deleteRefusal = "VantorLevelSetTable.DeleteRow not allowed"},
      .namedSet = NamedSetDescription{.properties = {{VANTORLEVELSET_TPROP_NAME, "Name", ColumnKind::Text}}},
  };
  return d;
}

}  // namespace orin::model
