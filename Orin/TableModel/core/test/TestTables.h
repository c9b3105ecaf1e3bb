#pragma once

// Table descriptions that exist only for the tests of the engine: a named-set
// kind, and a table whose rows refer to delegation groups under a chosen policy.
// Each fixture builds a catalog of the real tables plus these.

#include <memory>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"

namespace orin::model::test {

enum { SET_TPROP_NAME = 0, SET_TPROP_CPSETTYPE = 1, SET_TPROP_CATEGORYSET = 2 };
enum { SETROW_PROP_MNEMONIC = 0 };
enum { REF_PROP_NAME = 0, REF_PROP_GROUP = 1 };

inline TableDescription SetDescription(TableTypes type, std::string_view tableClass, std::string_view rowClass) {
  return TableDescription{
      .type = type,
      .tableClass = tableClass,
      .rowClass = rowClass,
      .columns = {{SETROW_PROP_MNEMONIC, "Mnemonic", ColumnKind::Text}},
      .namedSet = orin::model::NamedSetDescription{
          .properties = {{SET_TPROP_NAME, "Name", ColumnKind::Text},
                         {SET_TPROP_CPSETTYPE, "CPSetType", ColumnKind::Long},
                         {SET_TPROP_CATEGORYSET, "CategorySet", ColumnKind::Table, {}, nullptr, {.claimsInUse = true}}},
          .setTypeProperty = SET_TPROP_CPSETTYPE,
          .categorySetProperty = SET_TPROP_CATEGORYSET,
      }};
}

// Rows named after something, holding one delegation group under `policy`.
inline TableDescription ReferrerDescription(ReferencePolicy policy) {
  return TableDescription{
      .type = TABLE_MACHINECONTROL,
      .tableClass = "MachineControlTable",
      .rowClass = "MachineControlRow",
      .columns = {{REF_PROP_NAME, "Name", ColumnKind::Text},
                  {REF_PROP_GROUP, "DelegationGroup", ColumnKind::Row, {}, nullptr, policy}},
  };
}

// A catalog of the password and delegation group tables, a referring table and
// two named-set kinds.
struct TestCatalog {
  explicit TestCatalog(ReferencePolicy policy = {})
      : referrer(ReferrerDescription(policy)),
        inputSet(SetDescription(TABLE_INPUTSET, "InputSetTable", "InputSetRow")),
        categorySet(SetDescription(TABLE_CATEGORYSET, "CategorySetTable", "CategorySetRow")) {
    catalog.Add(PasswordTableDescription());
    catalog.Add(DelegationGroupsTableDescription());
    catalog.Add(referrer);
    catalog.Add(inputSet);
    catalog.Add(categorySet);
  }
  TableDescription referrer, inputSet, categorySet;
  TableCatalog catalog;
};

using fixtures::AddRow;

inline TablePtr AddSet(Document& doc, int32_t type, const std::string& name) {
  auto set = doc.CreateTable(type);
  set->SetValue(SET_TPROP_NAME, name);
  doc.AddTable(set, EVENTSOURCE_APPLICATION);
  return set;
}

}  // namespace orin::model::test
