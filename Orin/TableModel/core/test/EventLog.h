#pragma once

// Records a Document's events as short texts, in the order they arrive.

#include <string>
#include <vector>

#include "Orin/TableModel/core/CodeStrings.h"
#include "Orin/TableModel/core/Document.h"
#include "Orin/TableModel/core/IMultiTable.h"
#include "Orin/TableModel/core/IRow.h"

namespace orin::model::test {

class EventLog {
 public:
  explicit EventLog(Document& doc) {
    auto& e = doc.Events();
    links_.emplace_back(e.OnBeginChanges.Connect([this] { log.push_back("Begin"); }));
    links_.emplace_back(e.OnEndChanges.Connect([this] { log.push_back("End"); }));
    links_.emplace_back(e.OnDirtyFlagChanged.Connect([this](bool d) { log.push_back(d ? "Dirty" : "Clean"); }));
    links_.emplace_back(e.OnRowAdded.Connect([this](const RowPtr& r, EventSources s) { Row("RowAdded", r, s); }));
    links_.emplace_back(e.OnRowChanged.Connect([this](const RowPtr& r, EventSources s) { Row("RowChanged", r, s); }));
    links_.emplace_back(e.OnRowDeleted.Connect([this](const RowPtr& r, EventSources s) { Row("RowDeleted", r, s); }));
    links_.emplace_back(
        e.OnTableAdded.Connect([this](const TablePtr& t, EventSources s) { Table("TableAdded", t, s); }));
    links_.emplace_back(
        e.OnTableDeleted.Connect([this](const TablePtr& t, EventSources s) { Table("TableDeleted", t, s); }));
  }

  std::vector<std::string> log;

 private:
  void Row(const char* what, const RowPtr& row, EventSources s) {
    log.push_back(std::string(what) + " " + row->Name() +
                  (s == EVENTSOURCE_APPLICATION ? "" : " " + EventSourceString(s)));
  }
  void Table(const char* what, const TablePtr& table, EventSources s) {
    log.push_back(std::string(what) + " " + AsIMultiTable(table)->Name() +
                  (s == EVENTSOURCE_APPLICATION ? "" : " " + EventSourceString(s)));
  }
  std::vector<ScopedConnection> links_;
};

}  // namespace orin::model::test
