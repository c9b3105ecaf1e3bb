// orin-views list and describe: the table types with their view classes, and a
// described view as its description gives it.
#include <iostream>
#include <sstream>

#include "Orin/Application/fields/FieldBase.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/tool/Commands.h"
#include "Orin/Application/views/tool/ViewDump.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor::views {

const char* const kListUsage =
    "  list\n"
    "      prints the 58 table types with their view classes and whether each view is described.\n";
const char* const kDescribeUsage =
    "  describe TYPE\n"
    "      prints the description of the view of table TYPE (its name or number): caption, options,\n"
    "      columns with field kind and arguments and widths in twips, checks, help, hooks and warnings.\n";

namespace {

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

std::string TableName(int32_t type) {
  return type == 0 ? std::string("none") : orin::model::TableTypeString(type);
}

std::string FieldText(const FieldSpec& f) {
  using Kind = FieldSpec::Kind;
  std::ostringstream out;
  auto table = [&] {
    return f.table.of ? std::string("the set's own ") + TableName(f.table.type) : TableName(f.table.type);
  };
  switch (f.kind) {
    case Kind::String:
      out << "string length " << f.length << " mask " << Quote(f.mask) << (f.trim ? " trimmed" : " untrimmed");
      if (f.defaultValue)
        out << " default " << Quote(orin::model::ToText(*f.defaultValue));
      break;
    case Kind::Numeric:
      out << "numeric length " << f.length;
      break;
    case Kind::Checked:
      out << "checked default " << (f.checked ? "true" : "false");
      break;
    case Kind::Enumeration:
      out << "enumeration map " << f.map << (f.sorted ? " sorted" : " in map order");
      if (f.defaultValue)
        out << " default " << orin::model::ToText(*f.defaultValue);
      for (int32_t k : f.removed) out << " without " << k;
      break;
    case Kind::RowList:
      out << "row list of " << table() << " criteria " << f.criteria << (f.sorted ? " sorted" : " in table order");
      break;
    case Kind::RowCombo:
      out << "row combo of " << table() << " criteria " << f.criteria << " length " << f.length << " mask "
          << Quote(f.mask) << (f.sorted ? " sorted" : "");
      break;
    case Kind::TableList:
      out << "table list of " << TableName(f.table.type) << " criteria " << f.criteria;
      break;
    case Kind::Overloaded:
      out << "overloaded";
      for (const auto& i : f.items) out << " " << TableName(i.tableType) << "/" << i.criteria;
      out << (f.sortedAfterItems ? " sorted after the items" : f.sorted ? " sorted" : "");
      break;
    case Kind::RowAndEnumeration:
      out << "row and enumeration map " << f.map << " with " << table() << " criteria " << f.criteria;
      break;
    case Kind::CharacterToggle:
      out << "character toggle over " << table();
      break;
    case Kind::TransitionTimes:
      out << "transition times";
      break;
    case Kind::Custom:
      out << "custom " << f.customName;
      break;
  }
  return out.str();
}

const char* FactoryName(CheckSpec::Factory f) {
  switch (f) {
    case CheckSpec::Factory::IllegalValue:
      return "CreateIllegalValueCheck";
    case CheckSpec::Factory::UseCount:
      return "CreateUseCountCheck";
    case CheckSpec::Factory::UseCountAcrossProperties:
      return "CreateUseCountAcrossPropertiesCheck";
    case CheckSpec::Factory::SwitcherDescPlLevel:
      return "CreateSwitcherDescPlLevelCheck";
    case CheckSpec::Factory::KPDDevicesAddressUseCount:
      return "CreateKPDDevicesAddressUseCountCheck";
    case CheckSpec::Factory::OnlyOneSonyMachinePerPort:
      return "CreateOnlyOneSonyMachinePerPortCheck";
  }
  return "?";
}

void Describe(std::ostream& out, const ViewDescription& d) {
  out << d.className << " of " << TableName(d.tableType) << " (" << d.tableType << ")\n";
  out << "caption: " << (d.caption.of ? std::string("made from the set") : Quote(d.caption.text))
      << (d.caption.withSetName ? " followed by the set's name" : "") << "\n";
  out << "counted: " << (d.counted ? "yes" : "no") << "\n";
  out << "options" << (d.optionsAfterInitialize ? " (after Initialize)" : "") << ":";
  bool any = false;
  auto opt = [&](const char* name, const auto& v) {
    if (v) {
      out << " " << name << " " << +*v;
      any = true;
    }
  };
  opt("canInsertRows", d.canInsertRows);
  opt("canDeleteRows", d.canDeleteRows);
  opt("initialRows", d.initialRows);
  opt("frozenColumns", d.frozenColumns);
  opt("maximumRows", d.maximumRows);
  if (d.maximumRowsOf) {
    out << " maximumRows of the table";
    any = true;
  }
  if (d.frozenColumnsOf) {
    out << " frozenColumns of the table";
    any = true;
  }
  out << (any ? "\n" : " none\n");
  out << "columns:\n";
  int n = 0;
  for (const auto& c : d.columns) {
    out << "  " << ++n << " " << Quote(c.heading) << " property " << c.property << ": " << FieldText(c.field) << ", "
        << c.width << " characters (" << FieldBase::ColumnWidth(c.width) << " twips)"
        << (c.readOnly ? ", read-only" : "") << (c.incrementable && !c.readOnly ? ", incrementable" : "") << "\n";
  }
  if (d.columnsFrom)
    out << "  then the columns that follow the rows of other tables\n";
  out << "checks:" << (d.checks.empty() ? " none\n" : "\n");
  n = 0;
  for (const auto& c : d.checks) {
    out << "  " << ++n << " " << FactoryName(c.factory) << " properties";
    for (int32_t p : c.properties) out << " " << p;
    if (c.factory == CheckSpec::Factory::IllegalValue)
      out << " refusing " << Quote(c.value);
    if (c.factory == CheckSpec::Factory::UseCount || c.factory == CheckSpec::Factory::UseCountAcrossProperties)
      out << " count " << c.count;
    if (c.factory == CheckSpec::Factory::UseCountAcrossProperties)
      out << (c.ignoreBlanks ? " ignoring blank pairs" : " counting blank pairs");
    out << (c.condition ? " when the table's condition holds" : "") << ": " << Quote(c.message) << "\n";
  }
  out << "help" << (d.assertUnknownHelp ? "" : " (no assertion for other ids)") << ":\n";
  for (const auto& c : d.columns) {
    auto it = d.help.find(c.property);
    out << "  " << c.property << ": "
        << (it != d.help.end() ? Quote(it->second)
            : d.helpOf         ? std::string("made by the view")
                               : "none")
        << "\n";
  }
  out << "hooks:";
  const auto& h = d.hooks;
  const std::pair<const char*, bool> hooks[] = {
      {"beforeEdit", bool(h.beforeEdit)},
      {"afterEdit", bool(h.afterEdit)},
      {"onValidateEdit", bool(h.onValidateEdit)},
      {"preCommit", bool(h.preCommit)},
      {"postCommit", bool(h.postCommit)},
      {"onNewRowPopulatedWithDefaults", bool(h.onNewRowPopulatedWithDefaults)},
      {"preUpdateRow", bool(h.preUpdateRow)},
      {"postUpdateRow", bool(h.postUpdateRow)},
      {"initialize", bool(h.initialize)},
      {"shutdown", bool(h.shutdown)},
      {"beforeRows", bool(h.beforeRows)},
      {"afterFill", bool(h.afterFill)},
  };
  any = false;
  for (const auto& [name, set] : hooks)
    if (set) {
      out << " " << name;
      any = true;
    }
  for (int32_t t : h.followDocument) {
    out << " follows " << TableName(t);
    any = true;
  }
  out << (any ? "\n" : " none\n");
  out << "row warnings: "
      << (d.rowWarnings == RowWarnings::RowNumbers ? "2 before a delete and 5 before an insert, not at the end"
                                                   : "none")
      << "\n";
}

}  // namespace

int ListCommand(const cli::Program& program, int argc, char**) {
  if (argc != 2)
    return program.usageError("list takes nothing");
  int described = 0;
  for (int32_t t = 1; t <= 58; ++t) {
    const std::string cls = TableManager::ViewClassName(t);
    const bool isDescribed = ViewCatalog::Find(t) != nullptr;
    described += isDescribed;
    std::cout << (t < 10 ? " " : "") << t << " " << TableName(t) << ": " << (cls.empty() ? "no view" : cls)
              << (isDescribed ? ", described" : "") << "\n";
  }
  std::cout << "58 table types, " << described << " views described\n";
  return cli::kSuccess;
}

int DescribeCommand(const cli::Program& program, int argc, char** argv) {
  if (argc != 3)
    return program.usageError("describe wants one table type");
  const int32_t type = TableTypeOf(argv[2]);
  if (type == orin::model::TABLE_NONE)
    return program.usageError(std::string("unknown table type ") + argv[2]);
  const auto* d = ViewCatalog::Find(type);
  if (!d)
    return program.fail(TableName(type) + " has no described view" +
                        (TableManager::ViewClassName(type).empty()
                             ? ""
                             : " (" + TableManager::ViewClassName(type) + " is not described yet)"));
  Describe(std::cout, *d);
  return cli::kSuccess;
}

}  // namespace orin::editor::views
