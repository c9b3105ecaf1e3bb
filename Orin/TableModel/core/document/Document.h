#pragma once

// One configuration set in memory: its single tables and one collection of
// named tables per multi-table kind, change brackets with a dirty flag and
// synchronous events, and the single write flag.
//
// Single-threaded: a Document and everything in it is used on the thread that
// created it. Events reach every listener inside the operation that raises them;
// a listener may change the Document from inside an event. Lookups that find
// nothing answer nullptr (recording a trace assertion), never an exception.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

class EnumerationMap;
class IMultiTable;
class IWriter;

struct DocumentEvents {
  Signal<> OnBeginChanges;
  Signal<> OnEndChanges;
  Signal<const TablePtr&, EventSources> OnTableAdded;
  Signal<const TablePtr&, EventSources> OnTableDeleted;
  Signal<const RowPtr&, EventSources> OnRowAdded;
  Signal<const RowPtr&, EventSources> OnRowChanged;
  Signal<const RowPtr&, EventSources> OnRowDeleted;
  Signal<bool> OnDirtyFlagChanged;
  Signal<int16_t&> OnShutdown;  // a listener vetoes by setting the flag non-zero
};

class Document : public std::enable_shared_from_this<Document> {
 public:
  // A new, clean Document holding one empty table of each single type the catalog makes.
  static std::shared_ptr<Document> Create(const TableCatalog& catalog = TableCatalog::Standard());
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  DocumentEvents& Events() { return events_; }

  // Raises OnShutdown; unless vetoed, deletes every named table and shuts every
  // table down in the fixed order, then runs the check for unreleased objects.
  // A second call after a completed shutdown does nothing.
  void Shutdown(int16_t& cancel);
  bool IsShutdown() const { return shutdown_; }

  bool IsDirty() const { return dirty_; }
  void ClearDirtyFlag();
  void BeginChanges();
  // An EndChanges without an open bracket is ignored (and traced).
  void EndChanges();

  // A single table (key ignored), or the named table of a multi kind by Id (an
  // integer key) or by exact name (a text key).
  TablePtr Table(int32_t tableType, const std::optional<Value>& key = std::nullopt);
  // Names of the named tables of a kind in collection order; nullopt for no such kind.
  std::optional<std::vector<std::string>> TableNames(int32_t tableType);
  // A new named table of the kind (or a new master-control UMD table), in no collection.
  TablePtr CreateTable(int32_t tableType);
  TablePtr CopyTable(const std::shared_ptr<IMultiTable>& table, const std::string& name, EventSources eventSource,
                     int32_t cpSetType = 0, const TablePtr& categorySet = nullptr);
  void AddTable(const TablePtr& table, EventSources eventSource);
  void DeleteTable(int32_t tableType, const Value& key, EventSources eventSource);

  // The enumeration map of that EnumerationMaps id; none (with the assertion
  // "eMap=<id>") when the Document has no such map.
  std::shared_ptr<const orin::model::EnumerationMap> EnumerationMap(int32_t eMap) const;
  // The ENUM_CPTYPES name of a control-panel type followed by `suffix`.
  std::string CPTypeName(int32_t cpType, const std::string& suffix) const;
  // The shared default category set of a panel input (output) set type; none,
  // silently, for a type without one.
  TablePtr DefaultInputCategorySet(int32_t eType) const;
  TablePtr DefaultOutputCategorySet(int32_t eType) const;

  // True when granted: the flag is free, `writer` holds it, or the holder gives it up.
  bool RequestFlag(const std::shared_ptr<IWriter>& writer);
  void RelinquishFlag(const std::shared_ptr<IWriter>& writer);
  std::shared_ptr<IWriter> FlagHolder() const { return writer_.lock(); }

  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  bool IsUsed(const std::shared_ptr<IMultiTable>& table);
  // Compares every class's live-object count with what this Document holds and
  // records (and returns) one "Outstanding <class> references (<n>)" per
  // difference. Runs only while exactly one Document lives on this thread.
  std::vector<std::string> CheckForUnReleasedObjects();

  // Library-internal: the event raisers the tables and rows call.
  void SetDirtyFlag();
  void OnTableAdded(const TablePtr& table, EventSources eventSource);
  void OnTableDeleted(const TablePtr& table, EventSources eventSource);
  void OnRowAdded(const RowPtr& row, EventSources eventSource);
  void OnRowChanged(const RowPtr& row, EventSources eventSource);
  void OnRowDeleted(const RowPtr& row, EventSources eventSource);

  // Library-internal: the named-table collections, each in the order its tables were added.
  // They change only through AddTable and DeleteTable (or DeleteMultiTable), which keep each
  // collection's indexes in step. A double-ended queue: the shutdown deletes every table from
  // the front, each in its turn, and the tables after it need not move.
  using TableCollection = std::deque<TablePtr>;
  TableCollection* MultiTableCollection(int32_t tableType);
  TablePtr GetMultiTableById(const TableCollection& tables, int32_t id) const;
  TablePtr GetMultiTableByName(const TableCollection& tables, const std::string& name) const;
  void DeleteMultiTable(TableCollection& tables, const Value& key, EventSources eventSource);
  void DeleteAllTablesInCollection(TableCollection& tables);

  // The service of that name this Document made, or nullptr.
  DocumentService* Service(std::string_view name) const;
  template <class T>
  T* Service(std::string_view name) const {
    return dynamic_cast<T*>(Service(name));
  }
  const TableCatalog& Catalog() const { return catalog_; }

  // Number of live Documents on this thread.
  static int32_t LiveDocuments();

 private:
  explicit Document(const TableCatalog& catalog);
  template <class F>
  void Raise(const std::string& text, F&& emit);
  void ShutdownTables();
  void MakeServices(ServiceStage stage);
  void ShutdownServices(ServiceStage stage);

  const TableCatalog& catalog_;
  std::array<TablePtr, TABLE_LASTSINGLETON + 1> singles_;
  std::array<TableCollection, TABLE_LASTMULTITABLE - TABLE_FIRSTMULTITABLE + 1> collections_;
  // Each collection's tables by Id, kept in step by AddTable and DeleteMultiTable; and the
  // position of the first table of each name, filed from the tables while nothing in the
  // Document changes (the names follow cells: the content count tells when one may have).
  struct CollectionIndex {
    std::unordered_map<int32_t, TablePtr> byId;
    std::unordered_map<std::string, size_t> firstByName;
    bool namesFiled = false;
    uint64_t namesAt = 0;  // the content count the names were filed at
    uint64_t walksAt = 0;  // the content count of the walks counted in `walks`
    int32_t walks = 0;
  };
  CollectionIndex* IndexOf(const TableCollection& tables) const;
  mutable std::array<CollectionIndex, TABLE_LASTMULTITABLE - TABLE_FIRSTMULTITABLE + 1> indexes_;
  DocumentEvents events_;
  int32_t changeDepth_ = 0;
  std::weak_ptr<IWriter> writer_;
  bool dirty_ = false;
  std::string path_;
  bool shutdown_ = false;
  struct MadeService {
    const ServiceEntry* entry;
    std::unique_ptr<DocumentService> service;
  };
  std::vector<MadeService> services_;
};

}  // namespace orin::model
