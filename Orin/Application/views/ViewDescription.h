#pragma once

// A table view of the editor as plain data: which table it shows under which
// caption, its grid options, its columns with their fields, its checks, its help
// texts and its row warnings. One class, DescribedView, reads a description and
// is the view; the few rules that a view truly owns are hooks, free functions
// beside the description, with whatever state they need kept per view object.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Orin/Application/fields/IField.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::editor {

class BaseView;
class BaseUserEdit;

namespace views {

using DocumentPtr = std::shared_ptr<orin::model::Document>;
using TablePtr = orin::model::TablePtr;
using FieldPtr = std::shared_ptr<IField>;

// The table a list field draws on: a table type of the document, or a table the
// view's own table names (a set's category set); `of` then gives it.
struct TableRef {
  int32_t type = 0;
  std::function<TablePtr(const DocumentPtr&, const TablePtr& own)> of;
  static TableRef Type(int32_t t) { return {t, nullptr}; }
};

// One column field, one kind per field factory.
struct FieldSpec {
  enum class Kind {
    String,             // length, mask, trim, text default
    Numeric,            // length
    Checked,            // checked
    Enumeration,        // map, default, sorted, values removed
    RowList,            // table, criteria, sorted
    RowCombo,           // table, criteria, length, mask, sorted
    TableList,          // table type, criteria, sorted
    Overloaded,         // items (table type, criteria, type name), sorted before or after the items
    RowAndEnumeration,  // map, table, criteria
    CharacterToggle,    // the switcher table and the view's own table
    TransitionTimes,    // default
    Custom,             // a view's own field
  };
  struct OverloadedItem {
    int32_t tableType = 0;
    int32_t criteria = 0;
    std::string typeName;
  };

  Kind kind = Kind::String;
  int16_t length = 0;
  std::string mask;
  bool trim = true;
  bool checked = false;
  int32_t map = 0;
  std::optional<orin::model::Value> defaultValue;  // text (string), key (enumeration), count (transition times)
  bool sorted = false;
  bool sortedAfterItems = false;  // overloaded: sort once the items are in
  std::vector<int32_t> removed;   // enumeration: keys taken off the list
  TableRef table;
  int32_t criteria = 0;
  std::vector<OverloadedItem> items;
  std::string customName;  // the class of a custom field, for describe
  std::function<FieldPtr(const DocumentPtr&, const TablePtr& own)> custom;

  static FieldSpec String(int16_t length, std::string mask = {}, bool trim = true) {
    FieldSpec f;
    f.length = length;
    f.mask = std::move(mask);
    f.trim = trim;
    return f;
  }
  static FieldSpec Numeric(int16_t length) {
    FieldSpec f;
    f.kind = Kind::Numeric;
    f.length = length;
    return f;
  }
  static FieldSpec Checked(bool checked = false) {
    FieldSpec f;
    f.kind = Kind::Checked;
    f.checked = checked;
    return f;
  }
  static FieldSpec Enumeration(int32_t map, bool sorted) {
    FieldSpec f;
    f.kind = Kind::Enumeration;
    f.map = map;
    f.sorted = sorted;
    return f;
  }
  static FieldSpec RowList(TableRef table, int32_t criteria, bool sorted) {
    FieldSpec f;
    f.kind = Kind::RowList;
    f.table = std::move(table);
    f.criteria = criteria;
    f.sorted = sorted;
    return f;
  }
  static FieldSpec TableList(int32_t tableType, int32_t criteria, bool sorted) {
    FieldSpec f;
    f.kind = Kind::TableList;
    f.table = TableRef::Type(tableType);
    f.criteria = criteria;
    f.sorted = sorted;
    return f;
  }
  static FieldSpec RowCombo(TableRef table, int32_t criteria, int16_t length, std::string mask, bool sorted = true) {
    FieldSpec f = RowList(std::move(table), criteria, sorted);
    f.kind = Kind::RowCombo;
    f.length = length;
    f.mask = std::move(mask);
    return f;
  }
};

// One grid column, as AddField takes it.
struct ColumnSpec {
  std::string heading;
  int32_t property = 0;
  FieldSpec field;
  int16_t width = 0;  // in characters
  bool readOnly = false;
  bool incrementable = true;
};

// One check of the view's Checks list: a modChecks factory with its arguments,
// added only when its condition holds for the view's table.
struct CheckSpec {
  enum class Factory {
    IllegalValue,               // property, value, message
    UseCount,                   // property, count, message
    UseCountAcrossProperties,   // properties, count, message, ignoreBlanks
    SwitcherDescPlLevel,        // message
    KPDDevicesAddressUseCount,  // message
    OnlyOneSonyMachinePerPort,  // message
  };
  Factory factory = Factory::IllegalValue;
  std::vector<int32_t> properties;
  std::string value;
  int32_t count = 0;
  std::string message;
  bool ignoreBlanks = false;
  std::function<bool(const TablePtr&)> condition;
};

// What a hook is handed: the view's engines, its document and table, its warned
// flag (shared by every row-number warning of the view) and its own state.
struct HookContext {
  BaseView& view;
  BaseUserEdit& userEdit;
  bool& warned;
  std::any& state;
};

// The few rules a view owns; each is left empty where the view has none.
struct ViewHooks {
  std::function<void(HookContext&, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly)> beforeEdit;
  std::function<void(HookContext&, int32_t& nRow, int32_t& nPropertyId, orin::model::Value& vOldValue,
                     orin::model::Value& vNewValue, int16_t& Cancel)>
      afterEdit;
  // Runs before the checks; a Cancel it sets stops the edit without them.
  std::function<void(HookContext&, std::string& sEditText, int32_t& nRow, int32_t& nPropertyId, bool& Cancel)>
      onValidateEdit;
  // Runs after the checks passed.
  std::function<void(HookContext&, const DocumentPtr&, bool& bAbortCommit)> preCommit;
  std::function<void(HookContext&, const DocumentPtr&)> postCommit;
  std::function<void(HookContext&, const DocumentPtr&, int32_t nRow)> onNewRowPopulatedWithDefaults;
  std::function<void(HookContext&, const DocumentPtr&, const orin::model::RowPtr&)> preUpdateRow;
  std::function<void(HookContext&, const DocumentPtr&, const orin::model::RowPtr&)> postUpdateRow;
  // Table types whose row events, at the end of the document's batch of changes,
  // make the columns again.
  std::vector<int32_t> followDocument;
  // After BaseView::Initialize returned, and at the view's shutdown.
  std::function<void(HookContext&)> initialize;
  std::function<void(HookContext&)> shutdown;
  // The hooks' state, made when the view object is.
  std::function<std::any()> makeState;

  // A view's own warnings before rows are inserted (insert true) or deleted, in
  // place of the description's rowWarnings; a Cancel it sets stops the operation.
  std::function<void(HookContext&, bool insert, int32_t& nRow, int32_t& nCount, bool& bLastRow, int16_t& Cancel)>
      beforeRows;
  // After the grid was filled: once BaseView::Initialize returned, and after every
  // rebuild of the columns that the followed tables caused.
  std::function<void(HookContext&)> afterFill;
};

// The caption handed to BaseView::Initialize.
struct CaptionSpec {
  std::string text;  // fixed, or the prefix before the set's name
  bool withSetName = false;
  std::function<std::string(const DocumentPtr&, const std::string& vTable)> of;
};

enum class RowWarnings {
  None,
  // Warning 2 before a delete and 5 before an insert, never for rows at the end;
  // the first OK silences both (and any other warning sharing the flag) for the
  // life of the view, Cancel stops the operation.
  RowNumbers,
};

struct ViewDescription {
  std::string className;
  int32_t tableType = 0;
  CaptionSpec caption;
  bool counted = false;

  // Grid options, made before the columns; those marked after are set once
  // BaseView::Initialize has returned.
  std::optional<bool> canInsertRows;
  std::optional<bool> canDeleteRows;
  std::optional<int32_t> initialRows;
  std::optional<int32_t> frozenColumns;
  std::optional<int32_t> maximumRows;
  std::function<int32_t(const TablePtr&)> maximumRowsOf;    // a limit that depends on the table
  std::function<int32_t(const TablePtr&)> frozenColumnsOf;  // a count that depends on the table
  bool optionsAfterInitialize = false;

  std::vector<ColumnSpec> columns;
  // Columns that follow other rows (a switcher's levels), after the fixed ones.
  std::function<std::vector<ColumnSpec>(const DocumentPtr&, const TablePtr&, const std::string& vTable)> columnsFrom;

  std::vector<CheckSpec> checks;

  std::map<int32_t, std::string> help;
  std::function<std::optional<std::string>(BaseView&, int32_t nPropertyId, int32_t nRow)> helpOf;
  bool assertUnknownHelp = true;

  RowWarnings rowWarnings = RowWarnings::None;
  ViewHooks hooks;
};

}  // namespace views
}  // namespace orin::editor
