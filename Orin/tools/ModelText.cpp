#include "Orin/tools/ModelText.h"

#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

#include <array>
#include <charconv>
#include <sstream>

#include "Orin/Common/Secret.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

namespace orin::model::tools {
namespace {

// Class names as the Document's table list gives them, by table type.
constexpr std::array<std::string_view, TABLE_END> kClasses = {
    "",
    "PasswordTable",
    "NetworkDescriptionTable",
    "SerialProtocolTable",
    "SwitcherTable",
    "SwitcherDescriptionTable",
    "LogicalInputTable",
    "LogicalOutputTable",
    "MachinesTable",
    "KPDDevicesTable",
    "ProtoDependDevicesTable",
    "MachineControlTable",
    "DelegationGroupsTable",
    "PathFindingSeqTable",
    "PathFindingNonSeqTable",
    "DXC1DeviceCodesTable",
    "PartyLineDescriptionTable",
    "PartyLineInputTable",
    "PartyLineOutputTable",
    "PartyLineLevelTable",
    "StatusDisplayHeaderTable",
    "VGAStatusDisplayTable",
    "StatusLevelTable",
    "StatusOutputTable",
    "TallyRelayTable",
    "TallyDependencyTable",
    "ExclusionTable",
    "YLineTable",
    "MasterControlDescTable",
    "SystemDelegationTable",
    "ControlPanelDefaultTable",
    "VantorControlDefaultTable",
    "DigitalAudioSetupTable",
    "VantorSystemTable",
    "VantorTransTypeOrderTable",
    "VantorUMDTable",
    "TimeStandardTable",
    "VideoReferenceTable",
    "KXVgaOptionTable",
    "CategorySetTable",
    "InputSetTable",
    "InputSet6120LTable",
    "InputSet6350Table",
    "LevelSetTable",
    "OutputSetTable",
    "OutputSet6120DTable",
    "OutputSet6120LTable",
    "OutputSet6350Table",
    "OverrideSetTable",
    "SequenceSetTable",
    "SwitcherInputTable",
    "SwitcherOutputTable",
    "VanMachControlSetTable",
    "VantorLevelSetTable",
    "VantorInputSetTable",
    "VantorOutputSetTable",
    "VantorFillKeySetTable",
    "QuickPickSetTable",
    "VantorTransTypeSetTable",
};

std::string_view KindText(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text:
      return "Text";
    case ColumnKind::Integer:
      return "Integer";
    case ColumnKind::Long:
      return "Long";
    case ColumnKind::Double:
      return "Double";
    case ColumnKind::Boolean:
      return "Boolean";
    case ColumnKind::Row:
      return "Row";
    case ColumnKind::Table:
      return "Table";
    case ColumnKind::Variant:
      return "Variant";
  }
  return "?";
}

std::string PolicyText(const Column& c) {
  static constexpr std::string_view deleted[] = {"Clear", "ClearAndAnnounce", "DeleteSelf", "Keep", "Custom"};
  static constexpr std::string_view changed[] = {"Ignore", "Announce", "Recheck", "Custom"};
  static constexpr std::string_view recheck[] = {"Clear", "ClearAndAnnounce", "DeleteSelf"};
  const auto& p = c.reference;
  std::string text = " deleted:" + std::string(deleted[static_cast<int>(p.onDeleted)]) +
                     " changed:" + std::string(changed[static_cast<int>(p.onChanged)]);
  if (p.onChanged == OnReferenceChanged::Recheck)
    text +=
        "(criterion " + std::to_string(p.criterion) + ", " + std::string(recheck[static_cast<int>(p.recheck)]) + ")";
  if (p.claimsInUse)
    text += " claims-in-use";
  if (p.ignoresEcho)
    text += " ignores-echo";
  return text;
}

std::string ColumnText(const Column& c) {
  std::ostringstream out;
  out << "  " << c.id << "  " << c.name << "  " << KindText(c.kind);
  if (c.hidden)
    out << "  hidden";
  if (c.access.read || c.access.write || c.access.readInRow || c.access.writeInRow)
    out << "  accessor";
  if (c.normalise)
    out << "  normalised";
  const auto& f = c.facts;
  if (f.enumerationMap >= 0)
    out << "  map " << f.enumerationMap << (f.caseSensitiveCodes ? " (codes match case)" : "");
  if (f.target != TABLE_NONE) {
    out << "  names " << TableTypeString(f.target) << " by property " << f.namingProperty;
    if (f.criterion != CRIT_NONE)
      out << " meeting criterion " << f.criterion;
    if (f.otherTarget != TABLE_NONE) {
      out << ", else " << TableTypeString(f.otherTarget) << " by property " << f.namingProperty;
      if (f.otherCriterion != CRIT_NONE)
        out << " meeting criterion " << f.otherCriterion;
    }
    out << (f.blankAllowed ? ", blank allowed" : ", blank not allowed");
  }
  if (f.maxLength > 0)
    out << "  at most " << f.maxLength << " characters";
  if (f.maxLengthBySetType)
    out << "  length from the set type";
  if (f.readOnly)
    out << "  read-only";
  if (f.secret)
    out << "  secret";
  if (FollowsReferences(c))
    out << " " << PolicyText(c);
  return out.str();
}

std::string CellText(const Column& c, const Value& v) {
  if (c.facts.secret)
    return std::string(orin::common::Secret::kMask);
  if (v.IsRow())
    return v.Row() ? "<" + v.Row()->Name() + (v.Row()->Id() == 0 ? ", deleted" : "") + ">" : "<none>";
  if (v.IsTable())
    return v.Table() ? "<set " + AsIMultiTable(v.Table())->Name() + ">" : "<none>";
  if (v.IsEmpty())
    return "";
  try {
    return ToText(v);
  } catch (const std::exception&) {
    return "<value>";
  }
}

}  // namespace

std::string TableClassName(int32_t type) {
  return type > TABLE_NONE && type < TABLE_END ? std::string(kClasses[type]) : std::string();
}

TableTypes ParseTableType(const std::string& text) {
  int32_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && end == text.data() + text.size())
    return n > TABLE_NONE && n < TABLE_END ? static_cast<TableTypes>(n) : TABLE_NONE;
  for (int32_t t = TABLE_NONE + 1; t < TABLE_END; ++t) {
    if (TableTypeString(t) == text || kClasses[t] == text)
      return static_cast<TableTypes>(t);
  }
  return TABLE_NONE;
}

std::string DescribeTable(const TableDescription& d) {
  std::ostringstream out;
  out << d.type << " " << TableTypeString(d.type) << ": " << d.tableClass << " / " << d.rowClass
      << (d.namedSet ? " (named set)" : " (single table)") << "\n";
  out << "columns:\n";
  for (const auto& c : d.columns) out << ColumnText(c) << "\n";
  if (d.namedSet) {
    out << "set properties:\n";
    for (const auto& c : d.namedSet->properties) out << ColumnText(c) << "\n";
  }
  out << "criteria:";
  for (const auto& c : d.criteria) out << " " << c.id;
  if (d.otherCriteria)
    out << " (other ids: by the row's own test)";
  out << (d.criteria.empty() && !d.otherCriteria ? " none\n" : "\n");
  out << "steps:" << (d.steps.empty() ? " none\n" : "\n");
  for (size_t i = 0; i < d.steps.size(); ++i)
    out << "  " << i + 1 << ". " << d.steps[i].name << (d.steps[i].when ? "  (conditional)" : "") << "\n";
  std::string hooks;
  auto hook = [&](bool has, const char* name) {
    if (has)
      hooks += std::string(" ") + name;
  };
  hook(bool(d.hooks.name), "name");
  hook(bool(d.hooks.onAdd), "onAdd");
  hook(bool(d.hooks.beforeUpdate), "beforeUpdate");
  hook(bool(d.hooks.afterUpdate), "afterUpdate");
  hook(bool(d.hooks.deleting), "deleting");
  hook(bool(d.hooks.afterDelete), "afterDelete");
  hook(d.hooks.updateRaises == UpdateRaises::OnUpdated, "raisesOnUpdated");
  hook(bool(d.extra.read || d.extra.write), "extraProperties");
  hook(bool(d.tableHooks.joined || d.tableHooks.leaving), "followsDocument");
  hook(d.fixedRows.has_value(), "fixedRows");
  if (d.namedSet) {
    hook(bool(d.namedSet->name), "setName");
    hook(bool(d.namedSet->copy.refuse || d.namedSet->copy.mnemonicLength || d.namedSet->copy.rowLimit), "copyRecipe");
  }
  out << "hooks:" << (hooks.empty() ? " none" : hooks) << "\n";
  return out.str();
}

std::string ShowTable(const std::shared_ptr<ITable>& table) {
  std::ostringstream out;
  auto described = std::dynamic_pointer_cast<DescribedTable>(table);
  out << TableInfoString(table) << " (" << table->Count() << " rows)\n";
  if (!described)
    return out.str();
  const auto& d = described->Description();
  if (d.namedSet) {
    for (const auto& c : d.namedSet->properties) {
      if (!c.hidden)
        out << "  " << c.name << "=" << CellText(c, table->GetValue(c.id)) << "\n";
    }
  }
  // A switcher's input and output rows: their name and one cell per level of the switcher.
  std::vector<RowPtr> levels;
  const bool perLevel = d.type == TABLE_SWITCHERINPUT || d.type == TABLE_SWITCHEROUTPUT;
  if (perLevel) {
    if (auto switcher = SwitcherOf(table))
      levels = Levels(*switcher);
  }
  int32_t n = 0;
  for (const auto& row : table->Rows()) {
    out << "  " << ++n << ".";
    for (const auto& c : d.columns) {
      if (!c.hidden)
        out << " " << c.name << "=" << CellText(c, row->GetValue(c.id));
    }
    if (perLevel)
      out << " Name=" << row->Name();
    for (const auto& level : levels) {
      const Value v = row->GetValue(level->Id());
      out << " " << ToText(level->GetValue(SWITDESC_PROP_LEVEL)) << "="
          << (v.IsRow() ? (v.Row() ? "group " + v.Row()->Name() : std::string()) : ToText(v));
    }
    out << "\n";
  }
  return out.str();
}

std::string FindingText(const ErrorInfo& f) {
  std::string property = "-";
  std::string row = "-";
  if (f.Row()) {
    row = f.Row()->Name();
    if (auto described = std::dynamic_pointer_cast<DescribedRow>(f.Row()); described && f.PropertyId() != PROP_NONE) {
      const Column* c = described->Description().FindColumn(f.PropertyId());
      property = c ? std::string(c->name) : std::to_string(f.PropertyId());
    }
  }
  return TableInfoString(f.Table()) + " | " + row + " | " + property + " | " + ErrorTypeString(f.ErrorType()) + " | " +
         f.Description();
}

}  // namespace orin::model::tools
