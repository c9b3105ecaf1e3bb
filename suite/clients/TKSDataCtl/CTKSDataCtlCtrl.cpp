#include "suite/clients/TKSDataCtl/CTKSDataCtlCtrl.h"

#include <mutex>

#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/failure/Check.h"

namespace suite::tksdatactl {

using clientkit::AutomationError;
using clientkit::kInvalidPropertyValue;
using common::FailureText;

namespace {

// Serialises the making of database objects of every control of the process.
std::mutex creationLock;

constexpr std::size_t kCreationTextLimit = 99;
constexpr std::int32_t kCreationFailed = static_cast<std::int32_t>(0x80004005);

common::Variant fieldValue(const clientkit::Variant& v) {
  using T = clientkit::VarType;
  switch (v.type()) {
    case T::Empty:
      return {};
    case T::Integer:
      return common::Variant::Int16(v.toInteger());
    case T::Long:
      return common::Variant::Int32(v.toLong());
    case T::Boolean:
      return common::Variant::Int16(v.toBoolean() ? -1 : 0);
    case T::String:
      return common::Variant::Text(v.toText());
    case T::Date:
      return common::Variant::Date(v.toDate());
    default:
      throw AutomationError(clientkit::kTypeMismatch, "Type mismatch");
  }
}

}  // namespace

CTKSDataCtlCtrl::CTKSDataCtlCtrl() = default;

CTKSDataCtlCtrl::~CTKSDataCtlCtrl() {
  // What the caller left open, the last opened first; a close that fails leaves the server's
  // handle to the database's close.
  while (!handles_.empty()) {
    auto last = std::prev(handles_.end());
    try {
      if (last->second.recordSet)
        last->second.recordSet->RecordSetClose();
      else if (last->second.table)
        last->second.table->TableClose();
      else if (last->second.query)
        last->second.query->QueryDefClose();
    } catch (const FailureText&) {
    }
    handles_.erase(last);
  }
  try {
    database_.reset();
  } catch (const FailureText&) {
  }
}

template <typename F>
auto CTKSDataCtlCtrl::guarded(F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const FailureText& e) {
    throw AutomationError(kInvalidPropertyValue, e.what());
  }
}

std::int32_t CTKSDataCtlCtrl::ensure(std::string& failure) {
  std::lock_guard lock(creationLock);
  if (database_)
    return 0;
  try {
    database_ = std::make_unique<common::CTKSDaoDatabase>();
    return 0;
  } catch (const FailureText& e) {
    failure = std::string(e.what()).substr(0, kCreationTextLimit);
    return kCreationFailed;
  }
}

common::CTKSDaoDatabase& CTKSDataCtlCtrl::database() {
  std::string failure;
  if (ensure(failure) < 0)
    throw AutomationError(kInvalidPropertyValue, "Error creating a TKS DAO database object (" + failure + ")");
  return *database_;
}

CTKSDataCtlCtrl::Entry& CTKSDataCtlCtrl::entry(std::int32_t handle, Kind kind, const char* argument) {
  auto it = handles_.find(handle);
  if (handle == 0 || it == handles_.end() || it->second.kind != kind)
    throw AutomationError(kInvalidPropertyValue, common::ConditionText(argument, nullptr));
  return it->second;
}

std::int32_t CTKSDataCtlCtrl::keep(Entry e) {
  do {
    lastHandle_ = lastHandle_ == INT32_MAX ? 1 : lastHandle_ + 1;
  } while (handles_.count(lastHandle_));
  handles_.emplace(lastHandle_, std::move(e));
  return lastHandle_;
}

std::int32_t CTKSDataCtlCtrl::InitializeCtrl() {
  std::string failure;
  return ensure(failure);
}

std::int16_t CTKSDataCtlCtrl::TableDefCount() {
  return guarded([&] { return database().GetTableDefCount(); });
}

void CTKSDataCtlCtrl::DatabaseCreate(const std::string& dbname) {
  guarded([&] { database().DatabaseCreate(dbname.c_str()); });
}

void CTKSDataCtlCtrl::DatabaseOpen(const std::string& dbname) {
  guarded([&] { database().DatabaseOpen(dbname.c_str()); });
}

void CTKSDataCtlCtrl::DatabaseClose() {
  guarded([&] { database().DatabaseClose(); });
}

std::int32_t CTKSDataCtlCtrl::TableOpen(const std::string& TableName) {
  return guarded([&] {
    auto table = std::make_unique<common::CTKSDaoTable>(&database());
    table->TableOpen(TableName.c_str());
    return keep({Kind::Table, std::move(table), nullptr, nullptr});
  });
}

std::int32_t CTKSDataCtlCtrl::TableCreate(const std::string& TableName) {
  return guarded([&] {
    auto table = std::make_unique<common::CTKSDaoTable>(&database());
    table->TableCreate(TableName.c_str());
    return keep({Kind::Table, std::move(table), nullptr, nullptr});
  });
}

void CTKSDataCtlCtrl::TableClose(std::int32_t tableHandle) {
  guarded([&] {
    entry(tableHandle, Kind::Table, "tableHandle").table->TableClose();
    handles_.erase(tableHandle);
  });
}

void CTKSDataCtlCtrl::CreateField(std::int32_t tableHandle, const std::string& fieldname, std::int16_t fieldtype,
                                  std::int32_t fieldsize, std::int32_t fieldattributes) {
  guarded([&] {
    entry(tableHandle, Kind::Table, "tableHandle")
        .table->CreateField(fieldname.c_str(), fieldtype, fieldsize, fieldattributes);
  });
}

void CTKSDataCtlCtrl::TableAppend(std::int32_t tableHandle) {
  guarded([&] { entry(tableHandle, Kind::Table, "tableHandle").table->TableAppend(); });
}

std::int32_t CTKSDataCtlCtrl::RecordSetOpenTable(std::int32_t tableHandle, std::int32_t nOpenType,
                                                 std::int32_t nOptions) {
  return guarded([&] {
    auto& table = entry(tableHandle, Kind::Table, "tableHandle");
    auto records = std::make_unique<common::CTKSDaoRecordSet>(&database());
    records->RecordSetTableOpen(table.table.get(), nOpenType, nOptions);
    return keep({Kind::RecordSet, nullptr, std::move(records), nullptr});
  });
}

std::int32_t CTKSDataCtlCtrl::RecordSetOpenQuery(std::int32_t queryHandle, std::int32_t nOpenType,
                                                 std::int32_t nOptions) {
  return guarded([&] {
    auto& query = entry(queryHandle, Kind::Query, "queryHandle");
    auto records = std::make_unique<common::CTKSDaoRecordSet>(&database());
    records->RecordSetQueryDefOpen(query.query.get(), nOpenType, nOptions);
    return keep({Kind::RecordSet, nullptr, std::move(records), nullptr});
  });
}

void CTKSDataCtlCtrl::RecordSetClose(std::int32_t recordSetHandle) {
  guarded([&] {
    entry(recordSetHandle, Kind::RecordSet, "recordSetHandle").recordSet->RecordSetClose();
    handles_.erase(recordSetHandle);
  });
}

void CTKSDataCtlCtrl::move(std::int32_t recordSetHandle, void (common::CTKSDaoRecordSet::*operation)()) {
  guarded([&] { (entry(recordSetHandle, Kind::RecordSet, "recordSetHandle").recordSet.get()->*operation)(); });
}
void CTKSDataCtlCtrl::AddNew(std::int32_t recordSetHandle) {
  move(recordSetHandle, &common::CTKSDaoRecordSet::AddNew);
}
void CTKSDataCtlCtrl::Delete(std::int32_t recordSetHandle) {
  move(recordSetHandle, &common::CTKSDaoRecordSet::Delete);
}
void CTKSDataCtlCtrl::MoveFirst(std::int32_t recordSetHandle) {
  move(recordSetHandle, &common::CTKSDaoRecordSet::MoveFirst);
}
void CTKSDataCtlCtrl::MoveLast(std::int32_t recordSetHandle) {
  move(recordSetHandle, &common::CTKSDaoRecordSet::MoveLast);
}
void CTKSDataCtlCtrl::MoveNext(std::int32_t recordSetHandle) {
  move(recordSetHandle, &common::CTKSDaoRecordSet::MoveNext);
}
void CTKSDataCtlCtrl::MovePrev(std::int32_t recordSetHandle) {
  move(recordSetHandle, &common::CTKSDaoRecordSet::MovePrev);
}
void CTKSDataCtlCtrl::Update(std::int32_t recordSetHandle) {
  move(recordSetHandle, &common::CTKSDaoRecordSet::Update);
}

std::int32_t CTKSDataCtlCtrl::QueryDefCreate(const std::string& queryName, const std::string& sqlstring) {
  return guarded([&] {
    auto query = std::make_unique<common::CTKSDaoQueryDef>(&database());
    query->QueryDefCreate(queryName.c_str(), sqlstring.c_str());
    return keep({Kind::Query, nullptr, nullptr, std::move(query)});
  });
}

std::int32_t CTKSDataCtlCtrl::QueryDefOpen(const std::string& queryName) {
  return guarded([&] {
    auto query = std::make_unique<common::CTKSDaoQueryDef>(&database());
    query->QueryDefOpen(queryName.c_str());
    return keep({Kind::Query, nullptr, nullptr, std::move(query)});
  });
}

void CTKSDataCtlCtrl::QueryDefClose(std::int32_t queryHandle) {
  guarded([&] {
    entry(queryHandle, Kind::Query, "queryHandle").query->QueryDefClose();
    handles_.erase(queryHandle);
  });
}

void CTKSDataCtlCtrl::QueryDefAppend(std::int32_t queryHandle) {
  guarded([&] { entry(queryHandle, Kind::Query, "queryHandle").query->QueryDefAppend(); });
}

void CTKSDataCtlCtrl::QueryDefExecute(std::int32_t queryHandle, std::int32_t nOptions) {
  guarded([&] { entry(queryHandle, Kind::Query, "queryHandle").query->QueryDefExecute(nOptions); });
}

void CTKSDataCtlCtrl::SetFieldValue(std::int32_t recordSetHandle, std::int32_t nOrdinal,
                                    const clientkit::Variant& varValue) {
  auto value = fieldValue(varValue);
  guarded(
      [&] { entry(recordSetHandle, Kind::RecordSet, "recordSetHandle").recordSet->SetFieldValue(nOrdinal, value); });
}

void CTKSDataCtlCtrl::CompactDatabase(const std::string& dbname) {
  guarded([&] {
    common::CTKSDaoWorkspace workspace;
    workspace.CompactDatabase(dbname.c_str());
  });
}

bool CTKSDataCtlCtrl::DatabaseExists(const std::string& dbname) {
  return guarded([&] { return database().DatabaseExists(dbname.c_str()); });
}

std::string CTKSDataCtlCtrl::TableName(std::int16_t tableIndex) {
  return guarded([&] { return database().GetTableDefName(tableIndex); });
}

bool CTKSDataCtlCtrl::TableExists(const std::string& TableName) {
  return guarded([&] { return common::CTKSDaoTable(&database()).TableExists(TableName.c_str()); });
}

bool CTKSDataCtlCtrl::QueryDefExists(const std::string& queryName) {
  return guarded([&] { return common::CTKSDaoQueryDef(&database()).QueryDefExists(queryName.c_str()); });
}

bool CTKSDataCtlCtrl::IsBOF(std::int32_t recordSetHandle) {
  return guarded([&] { return entry(recordSetHandle, Kind::RecordSet, "recordSetHandle").recordSet->IsBOF(); });
}

bool CTKSDataCtlCtrl::IsEOF(std::int32_t recordSetHandle) {
  return guarded([&] { return entry(recordSetHandle, Kind::RecordSet, "recordSetHandle").recordSet->IsEOF(); });
}

}  // namespace suite::tksdatactl
