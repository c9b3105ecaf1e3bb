#include "Orin/TableModel/core/document/Document.h"

#include <algorithm>
#include <stdexcept>

#include "Orin/TableModel/core/document/InstanceCounts.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ContentGeneration.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

constexpr std::string_view kDocumentModule = "Document";

thread_local int32_t t_liveDocuments = 0;

// The fixed shutdown order: the master-control sets that own other sets first,
// then the tables that refer to others, then the sets, then what they refer to.
constexpr TableTypes kFirstKinds[] = {TABLE_VANTORINPUTSET, TABLE_VANTORFILLKEYSET, TABLE_VANTORTRANSTYPESET,
                                      TABLE_VANMACHCONTROLSET};
constexpr TableTypes kFirstSingles[] = {TABLE_KXVGAOPTION,
                                        TABLE_CONTROLPANELDEFAULT,
                                        TABLE_DIGITALAUDIOSETUP,
                                        TABLE_DELEGATIONGROUPS,
                                        TABLE_EXCLUSION,
                                        TABLE_MACHINECONTROL,
                                        TABLE_MACHINE,
                                        TABLE_MASTERCONTROLDESC,
                                        TABLE_KPDDEVICES,
                                        TABLE_PASSWORD,
                                        TABLE_PROTODEPENDDEVICES,
                                        TABLE_PARTYLINEDESCRIPTION,
                                        TABLE_PARTYLINEINPUT,
                                        TABLE_PARTYLINEOUTPUT,
                                        TABLE_PARTYLINELEVELS,
                                        TABLE_VANTORCONTROLDEFAULTS,
                                        TABLE_VANTORSYSTEM,
                                        TABLE_VANTORTRANSTYPEORDER,
                                        TABLE_VANTORUMD,
                                        TABLE_STATUSDISPLAYHEADER,
                                        TABLE_STATUSLEVEL,
                                        TABLE_STATUSOUTPUT,
                                        TABLE_SYSTEMDELEGATION,
                                        TABLE_TALLYDEPENDENCY,
                                        TABLE_TALLYRELAY,
                                        TABLE_DXC1DEVICECODES,
                                        TABLE_TIMESTANDARD,
                                        TABLE_VGASTATUSDISPLAY,
                                        TABLE_VIDEOREFERENCE,
                                        TABLE_YLINE};
constexpr TableTypes kLaterKinds[] = {
    TABLE_CATEGORYSET,     TABLE_INPUTSET6120L, TABLE_INPUTSET6350,   TABLE_INPUTSET,
    TABLE_LEVELSET,        TABLE_OUTPUTSET,     TABLE_OUTPUTSET6120D, TABLE_OUTPUTSET6120L,
    TABLE_OUTPUTSET6350,   TABLE_OVERRIDESET,   TABLE_SEQUENCESET,    TABLE_VANTORLEVELSET,
    TABLE_VANTOROUTPUTSET, TABLE_QUICKPICKSET,  TABLE_SWITCHERINPUT,  TABLE_SWITCHEROUTPUT};
constexpr TableTypes kLastSingles[] = {TABLE_PATHFINDINGNONSEQ, TABLE_PATHFINDINGSEQ, TABLE_SWITCHERDESCRIPTION,
                                       TABLE_SWITCHER,          TABLE_SERIALPROTOCOL, TABLE_NETWORKDESCRIPTION,
                                       TABLE_LOGICALINPUT,      TABLE_LOGICALOUTPUT};

std::string RowInfo(const RowPtr& row) {
  return TableInfoString(row->GetTable()) + " Row.Id=" + std::to_string(row->Id());
}

// A row event's trace text, built only when a message would reach anything.
std::string RowEventText(const char* what, const RowPtr& row) {
  return trace::MessagesOn() ? what + RowInfo(row) : std::string();
}

}  // namespace

Document::Document(const TableCatalog& catalog) : catalog_(catalog) {
  ++t_liveDocuments;
}

std::shared_ptr<Document> Document::Create(const TableCatalog& catalog) {
  std::shared_ptr<Document> document(new Document(catalog));
  document->MakeServices(ServiceStage::Managers);
  for (int32_t t = TABLE_FIRSTSINGLETON; t <= TABLE_LASTSINGLETON; ++t) {
    if (auto table = catalog.Make(t)) {
      table->SetDocument(document);
      document->singles_[t] = std::move(table);
    }
  }
  document->MakeServices(ServiceStage::Vocabularies);
  return document;
}

Document::~Document() {
  trace::Assert(shutdown_, "Document.Shutdown has not been called");
  --t_liveDocuments;
  // Tables and rows refer to each other; without a shutdown the links are
  // broken here (no events: the tables no longer reach this Document).
  if (!shutdown_) {
    ShutdownTables();
    ShutdownServices(ServiceStage::Managers);
  }
  ShutdownServices(ServiceStage::Vocabularies);
}

void Document::MakeServices(ServiceStage stage) {
  for (const auto& entry : catalog_.Services()) {
    if (entry.stage != stage)
      continue;
    trace::Guard(kDocumentModule, "Sub MakeService", [&] {
      if (auto service = entry.make(*this))
        services_.push_back(MadeService{&entry, std::move(service)});
    });
  }
}

void Document::ShutdownServices(ServiceStage stage) {
  for (auto& made : services_) {
    if (made.entry->stage == stage)
      trace::Guard(kDocumentModule, "Sub ShutdownService", [&] { made.service->Shutdown(); });
  }
}

DocumentService* Document::Service(std::string_view name) const {
  for (const auto& made : services_) {
    if (made.entry->name == name)
      return made.service.get();
  }
  return nullptr;
}

int32_t Document::LiveDocuments() {
  return t_liveDocuments;
}

void Document::ShutdownTables() {
  for (auto& collection : collections_) {
    for (auto& table : collection) table->Shutdown();
    collection.clear();
  }
  for (auto& table : singles_) {
    if (table)
      table->Shutdown();
  }
}

void Document::Shutdown(int16_t& cancel) {
  trace::Guard(kDocumentModule, "Sub Shutdown", [&] {
    if (shutdown_) {
      trace::Assert(false, "Document.Shutdown has already run");
      return;
    }
    auto keep = shared_from_this();
    events_.OnShutdown.Emit(cancel);
    if (cancel != 0)
      return;
    auto deleteKinds = [&](auto& kinds) {
      for (auto kind : kinds) DeleteAllTablesInCollection(*MultiTableCollection(kind));
    };
    auto shutdownSingles = [&](auto& types) {
      for (auto type : types) {
        if (singles_[type])
          singles_[type]->Shutdown();
      }
    };
    deleteKinds(kFirstKinds);
    shutdownSingles(kFirstSingles);
    deleteKinds(kLaterKinds);
    shutdownSingles(kLastSingles);
    ShutdownServices(ServiceStage::Managers);
    CheckForUnReleasedObjects();
    shutdown_ = true;
  });
}

void Document::SetDirtyFlag() {
  if (dirty_)
    return;
  dirty_ = true;
  events_.OnDirtyFlagChanged.Emit(true);
}

void Document::ClearDirtyFlag() {
  trace::Guard(kDocumentModule, "Sub ClearDirtyFlag", [&] {
    if (!dirty_)
      return;
    dirty_ = false;
    events_.OnDirtyFlagChanged.Emit(false);
  });
}

void Document::BeginChanges() {
  trace::Guard(kDocumentModule, "Sub BeginChanges", [&] {
    if (changeDepth_ == 0)
      events_.OnBeginChanges.Emit();
    ++changeDepth_;
  });
}

void Document::EndChanges() {
  trace::Guard(kDocumentModule, "Sub EndChanges", [&] {
    // An unbalanced end would push the depth below zero and silence the next
    // bracket's events; it is ignored instead.
    if (changeDepth_ <= 0) {
      trace::Assert(false, "m_nChangeDepth=" + std::to_string(changeDepth_));
      return;
    }
    if (--changeDepth_ == 0)
      events_.OnEndChanges.Emit();
  });
}

template <class F>
void Document::Raise(const std::string& text, F&& emit) {
  SetDirtyFlag();
  BeginChanges();
  struct CloseBracket {
    Document* d;
    ~CloseBracket() { d->EndChanges(); }
  } close{this};
  trace::AddMessage(text, trace::Icon_Event, 1);
  emit();
}

void Document::OnTableAdded(const TablePtr& table, EventSources eventSource) {
  Raise("Raise OnTableAdded event " + TableInfoString(table), [&] { events_.OnTableAdded.Emit(table, eventSource); });
}

void Document::OnTableDeleted(const TablePtr& table, EventSources eventSource) {
  Raise("Raise OnTableDeleted event " + TableInfoString(table),
        [&] { events_.OnTableDeleted.Emit(table, eventSource); });
}

void Document::OnRowAdded(const RowPtr& row, EventSources eventSource) {
  Raise(RowEventText("Raise OnRowAdded event ", row), [&] { events_.OnRowAdded.Emit(row, eventSource); });
}

void Document::OnRowChanged(const RowPtr& row, EventSources eventSource) {
  Raise(RowEventText("Raise OnRowChanged event ", row), [&] { events_.OnRowChanged.Emit(row, eventSource); });
}

void Document::OnRowDeleted(const RowPtr& row, EventSources eventSource) {
  Raise(RowEventText("Raise OnRowDeleted event ", row), [&] { events_.OnRowDeleted.Emit(row, eventSource); });
}

TablePtr Document::Table(int32_t tableType, const std::optional<Value>& key) {
  return trace::Guard(kDocumentModule, "Property (Get) Table", TablePtr(), [&]() -> TablePtr {
    if (IsSingleTableType(tableType) && singles_[tableType])
      return singles_[tableType];
    auto* tables = MultiTableCollection(tableType);
    if (!tables) {
      trace::Assert(false, "eTable=" + std::to_string(tableType));
      return nullptr;
    }
    if (!key) {
      trace::Assert(false, "vKey is missing");
      return nullptr;
    }
    const auto type = key->Type();
    if (type == Value::vbInteger || type == Value::vbLong)
      return GetMultiTableById(*tables, CLong(*key));
    if (type == Value::vbString)
      return GetMultiTableByName(*tables, key->Text());
    trace::Assert(false, "VarType(vKey)=" + std::to_string(type));
    return nullptr;
  });
}

// GCC 12 takes the moved-from empty optional of the boundary's fallback for uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::optional<std::vector<std::string>> Document::TableNames(int32_t tableType) {
  using Names = std::optional<std::vector<std::string>>;
  return trace::Guard(kDocumentModule, "Property (Get) TableNames", Names(), [&]() -> Names {
    auto* tables = MultiTableCollection(tableType);
    if (!tables)
      return std::nullopt;
    std::vector<std::string> names;
    for (const auto& table : *tables) {
      std::string name = AsIMultiTable(table)->Name();
      trace::Assert(!name.empty(), "Name=" + name);
      names.push_back(std::move(name));
    }
    return names;
  });
}
#pragma GCC diagnostic pop

TablePtr Document::CreateTable(int32_t tableType) {
  return trace::Guard(kDocumentModule, "Function CreateTable", TablePtr(), [&]() -> TablePtr {
    TablePtr table;
    if (IsMultiTableType(tableType) || tableType == TABLE_VANTORUMD)
      table = catalog_.Make(tableType);
    if (!table) {
      trace::Assert(false, "eTable=" + std::to_string(tableType));
      return nullptr;
    }
    table->SetDocument(shared_from_this());
    return table;
  });
}

TablePtr Document::CopyTable(const std::shared_ptr<IMultiTable>& table, const std::string& name,
                             EventSources eventSource, int32_t cpSetType, const TablePtr& categorySet) {
  return trace::Guard(kDocumentModule, "Function CopyTable", TablePtr(), [&]() -> TablePtr {
    if (!table) {
      trace::Assert(false, "oTable is Nothing");
      return nullptr;
    }
    auto copy = table->Copy(name, cpSetType, categorySet);
    if (!copy) {
      trace::Assert(false, "oCopy is Nothing");
      return nullptr;
    }
    trace::AddMessage("Copy Table  Source=" + table->Name() + " Target=" + AsIMultiTable(copy)->Name() + " " +
                          TableTypeString(copy->TableType()) + " Id=" + std::to_string(copy->Id()) +
                          " eCPSetType=" + std::to_string(cpSetType),
                      trace::Icon_Object, 4);
    AddTable(copy, eventSource);
    return copy;
  });
}

void Document::AddTable(const TablePtr& table, EventSources eventSource) {
  trace::Guard(kDocumentModule, "Sub AddTable", [&] {
    if (!table)
      throw std::invalid_argument("Object variable not set");
    auto* tables = MultiTableCollection(table->TableType());
    if (!tables) {
      trace::Assert(false, "TableType=" + std::to_string(table->TableType()));
      return;
    }
    if (GetMultiTableById(*tables, table->Id()))
      throw std::invalid_argument("This key is already associated with an element");
    tables->push_back(table);
    if (auto* index = IndexOf(*tables)) {
      index->byId.emplace(table->Id(), table);
      index->namesFiled = false;
      index->walks = 0;
    }
    table->SetDocument(shared_from_this());
    trace::AddMessage("Add Table " + TableInfoString(table), trace::Icon_Dialog, 4);
    OnTableAdded(table, eventSource);
  });
}

void Document::DeleteTable(int32_t tableType, const Value& key, EventSources eventSource) {
  trace::Guard(kDocumentModule, "Sub DeleteTable", [&] {
    auto* tables = MultiTableCollection(tableType);
    if (!tables) {
      trace::Assert(false, "eTable=" + std::to_string(tableType));
      return;
    }
    DeleteMultiTable(*tables, key, eventSource);
  });
}

Document::TableCollection* Document::MultiTableCollection(int32_t tableType) {
  if (!IsMultiTableType(tableType)) {
    trace::Assert(false, "eTable=" + std::to_string(tableType));
    return nullptr;
  }
  return &collections_[tableType - TABLE_FIRSTMULTITABLE];
}

Document::CollectionIndex* Document::IndexOf(const TableCollection& tables) const {
  const auto* first = collections_.data();
  if (&tables < first || &tables >= first + collections_.size())
    return nullptr;
  return &indexes_[static_cast<size_t>(&tables - first)];
}

TablePtr Document::GetMultiTableById(const TableCollection& tables, int32_t id) const {
  if (const auto* index = IndexOf(tables)) {
    auto it = index->byId.find(id);
    return it == index->byId.end() ? nullptr : it->second;
  }
  auto it = std::find_if(tables.begin(), tables.end(), [&](const TablePtr& t) { return t->Id() == id; });
  return it == tables.end() ? nullptr : *it;
}

TablePtr Document::GetMultiTableByName(const TableCollection& tables, const std::string& name) const {
  const auto walk = [&]() -> TablePtr {
    auto it = std::find_if(tables.begin(), tables.end(),
                           [&](const TablePtr& t) { return AsIMultiTable(t)->Name() == name; });
    return it == tables.end() ? nullptr : *it;
  };
  auto* index = IndexOf(tables);
  if (!index)
    return walk();
  const uint64_t now = ContentGeneration();
  if (!index->namesFiled || index->namesAt != now) {
    // Names that may have changed since they were filed: a walk answers the first lookups
    // after a change, as filing them costs more than one walk; the third lookup while
    // nothing changes files them, and the lookups after it are answered by the index.
    if (index->walksAt != now) {
      index->walksAt = now;
      index->walks = 0;
    }
    if (++index->walks <= 2)
      return walk();
    index->firstByName.clear();
    for (size_t i = 0; i < tables.size(); ++i) index->firstByName.emplace(AsIMultiTable(tables[i])->Name(), i);
    // Reading a name changes nothing; should it have, the names are filed again next time.
    index->namesFiled = ContentGeneration() == now;
    index->namesAt = now;
  }
  auto it = index->firstByName.find(name);
  return it == index->firstByName.end() ? nullptr : tables[it->second];
}

void Document::DeleteMultiTable(TableCollection& tables, const Value& key, EventSources eventSource) {
  TablePtr table;
  const auto type = key.Type();
  if (type == Value::vbInteger || type == Value::vbLong) {
    table = GetMultiTableById(tables, CLong(key));
  } else if (type == Value::vbString) {
    table = GetMultiTableByName(tables, key.Text());
  } else {
    trace::Assert(false, "VarType(vKey)=" + std::to_string(type));
  }
  if (!table) {
    trace::Assert(false, "oMultiTable is Nothing");
    return;
  }
  trace::AddMessage("Delete Table  Name=" + AsIMultiTable(table)->Name() +
                        " TableType=" + TableTypeString(table->TableType()) + " Id=" + std::to_string(table->Id()),
                    trace::Icon_Dialog, 4);
  if (auto at = std::find(tables.begin(), tables.end(), table); at != tables.end())
    tables.erase(at);  // at the front, as the shutdown deletes them, the tables after it stay
  if (auto* index = IndexOf(tables)) {
    index->byId.erase(table->Id());
    index->namesFiled = false;
    index->walks = 0;
  }
  OnTableDeleted(table, eventSource);
  table->Shutdown();
}

void Document::DeleteAllTablesInCollection(TableCollection& tables) {
  while (!tables.empty()) DeleteMultiTable(tables, Value(tables.front()->Id()), EVENTSOURCE_TABLEMODEL);
}

bool Document::RequestFlag(const std::shared_ptr<IWriter>& writer) {
  return trace::Guard(kDocumentModule, "Function RequestFlag", false, [&] {
    if (!writer)
      throw std::invalid_argument("Object variable not set");
    auto holder = writer_.lock();
    if (holder && holder != writer && !holder->ReleaseFlag(*writer))
      return false;
    writer_ = writer;
    return true;
  });
}

void Document::RelinquishFlag(const std::shared_ptr<IWriter>& writer) {
  trace::Guard(kDocumentModule, "Sub RelinquishFlag", [&] {
    if (writer && writer_.lock() == writer)
      writer_.reset();
  });
}

bool Document::IsUsed(const std::shared_ptr<IMultiTable>& table) {
  return trace::Guard(kDocumentModule, "Function IsUsed", false, [&] {
    if (!table) {
      trace::Assert(false, "oMultiTable is Nothing");
      return false;
    }
    return table->IsUsed();
  });
}

std::vector<std::string> Document::CheckForUnReleasedObjects() {
  using Texts = std::vector<std::string>;
  return trace::Guard(kDocumentModule, "Sub CheckForUnReleasedObjects", Texts(), [&] {
    Texts outstanding;
    if (LiveDocuments() != 1)
      return outstanding;
    // What this Document itself holds: one object of each single table class,
    // and whatever its services declare that they keep.
    const auto singles = catalog_.SingleTableClasses();
    auto kept = [&](const std::string& name) {
      int32_t n = 0;
      for (const auto& made : services_) {
        for (const auto& [cls, count] : made.service->KeptAlive()) n += cls == name ? count : 0;
      }
      return n;
    };
    for (const auto& name : InstanceCounts::Names()) {
      const int32_t expected = (std::count(singles.begin(), singles.end(), name) ? 1 : 0) + kept(name);
      const int32_t count = InstanceCounts::Count(name);
      if (count == expected)
        continue;
      outstanding.push_back("Outstanding " + name + " references (" + std::to_string(count) + ")");
      trace::AddMessage(outstanding.back(), trace::Icon_Object, 0);
    }
    return outstanding;
  });
}

}  // namespace orin::model
