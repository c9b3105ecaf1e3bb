#include "suite/lib/common/TKSDaoClasses.h"

#include <source_location>

#include "suite/lib/common/Failure.h"

namespace suite::common {

using platform::com::ComError;
using platform::com::FAILED;
using platform::com::HRESULT;

void Variant::to(schema::Variant::Builder out) const {
  switch (kind) {
    case Kind::Empty:
      out.setEmpty();
      break;
    case Kind::Int16:
      out.setInt16(static_cast<std::int16_t>(integer));
      break;
    case Kind::Int32:
      out.setInt32(integer);
      break;
    case Kind::Double:
      out.setDouble(number);
      break;
    case Kind::Date:
      out.setDate(number);
      break;
    case Kind::Text:
      out.setText(text);
      break;
    case Kind::Bytes:
      out.setBytes(kj::arrayPtr(reinterpret_cast<const kj::byte*>(text.data()), text.size()));
      break;
  }
}

namespace {

// Calls the server; a failure throws the check's text followed by the server's.
template <typename Send, typename Read>
void Call(DaoPtr& dao, Send&& send, Read&& read, const char* condition, const char* message,
          std::source_location where = std::source_location::current()) {
  HRESULT hr = dao.call(std::forward<Send>(send), std::forward<Read>(read));
  if (FAILED(hr))
    ThrowWithServerText(dao.core(), ConditionText(condition, message, where));
}

auto none = [](auto&) {};

DaoPtr createServer(const char* message, std::source_location where = std::source_location::current()) {
  try {
    return platform::com::CreateInstance<schema::ITKSDAO>(kTksDaoClsid);
  } catch (const ComError& e) {
    // The reason of the creation follows the text, as the server's own text would.
    std::string text = ConditionText("SUCCEEDED(hr)", message, where) + e.what();
    if (text.size() > kServerTextLimit)
      text.resize(kServerTextLimit);
    throw FailureText(text);
  }
}

}  // namespace

CTKSDaoWorkspace::CTKSDaoWorkspace() : dao_(createServer("Failed to initialize a database workspace.")) {}

void CTKSDaoWorkspace::CompactDatabase(const char* dbname) {
  Check(static_cast<bool>(dao_), "pITKSDAO", "The TKS DAO Workspace has not been initialized");
  Check(dbname != nullptr, "dbname");
  Call(
      dao_,
      [&](auto& c) {
        auto r = c.compactDatabaseRequest();
        r.setName(dbname);
        return r.send();
      },
      none, "SUCCEEDED(pITKSDAO->CompactDatabase(dbname))", "Could not compact a database");
}

CTKSDaoDatabase::CTKSDaoDatabase() : dao_(createServer("Failed to initialize a database object.")) {}

CTKSDaoDatabase::~CTKSDaoDatabase() {
  try {
    DatabaseClose();
  } catch (const std::exception&) {
  }
}

DaoPtr& CTKSDaoDatabase::Server() {
  Check(static_cast<bool>(dao_), "pITKSDAO", "Database is not initialized.");
  return dao_;
}

bool CTKSDaoDatabase::DatabaseExists(const char* dbname) {
  Check(static_cast<bool>(dao_), "pITKSDAO");
  Check(dbname != nullptr, "dbname");
  bool exists = false;
  Call(
      dao_,
      [&](auto& c) {
        auto r = c.databaseExistsRequest();
        r.setName(dbname);
        return r.send();
      },
      [&](auto& r) { exists = r.getExists(); }, "SUCCEEDED(pITKSDAO->DatabaseExists(dbname,&exists))",
      "Could not determine if a database file exists.");
  return exists;
}

void CTKSDaoDatabase::DatabaseCreate(const char* dbname) {
  Check(static_cast<bool>(dao_), "pITKSDAO");
  Check(dbname != nullptr, "dbname");
  DatabaseClose();
  Call(
      dao_,
      [&](auto& c) {
        auto r = c.databaseCreateRequest();
        r.setName(dbname);
        return r.send();
      },
      none, "SUCCEEDED(pITKSDAO->DatabaseCreate(dbname))", "Could not create a database.");
  open_ = true;
}

void CTKSDaoDatabase::DatabaseOpen(const char* dbname) {
  Check(static_cast<bool>(dao_), "pITKSDAO");
  Check(dbname != nullptr, "dbname");
  DatabaseClose();
  Call(
      dao_,
      [&](auto& c) {
        auto r = c.databaseOpenRequest();
        r.setName(dbname);
        return r.send();
      },
      none, "SUCCEEDED(pITKSDAO->DatabaseOpen(dbname))", "Could not open a database.");
  open_ = true;
}

void CTKSDaoDatabase::DatabaseClose() {
  if (!open_)
    return;
  Check(static_cast<bool>(dao_), "pITKSDAO");
  open_ = false;
  Call(
      dao_, [](auto& c) { return c.databaseCloseRequest().send(); }, none, "SUCCEEDED(pITKSDAO->DatabaseClose())",
      "Could not close a database.");
}

std::int16_t CTKSDaoDatabase::GetTableDefCount() {
  Check(static_cast<bool>(dao_), "pITKSDAO");
  std::int32_t n = 0;
  Call(
      dao_, [](auto& c) { return c.getTableDefCountRequest().send(); }, [&](auto& r) { n = r.getCount(); },
      "SUCCEEDED(pITKSDAO->GetTableDefCount(&count))", "Could not get the number of tables in a database.");
  return static_cast<std::int16_t>(n);
}

std::string CTKSDaoDatabase::GetTableDefName(std::int16_t index) {
  Check(static_cast<bool>(dao_), "pITKSDAO");
  std::optional<std::string> name;
  Call(
      dao_,
      [&](auto& c) {
        auto r = c.getTableDefNameRequest();
        r.setIndex(index);
        return r.send();
      },
      [&](auto& r) {
        if (r.hasName())
          name = r.getName().cStr();
      },
      "SUCCEEDED(pITKSDAO->GetTableDefName(index,&tblname))", "Could not get a table name from a database.");
  Check(name.has_value(), "tblname.str");
  return *name;
}

std::int16_t CTKSDaoDatabase::GetQueryDefCount() {
  Check(static_cast<bool>(dao_), "pITKSDAO");
  std::int32_t n = 0;
  Call(
      dao_, [](auto& c) { return c.getQueryDefCountRequest().send(); }, [&](auto& r) { n = r.getCount(); },
      "SUCCEEDED(pITKSDAO->GetQueryDefCount(&count))", "Could not get the number of queries in a database.");
  return static_cast<std::int16_t>(n);
}

std::string CTKSDaoDatabase::GetQueryDefName(std::int16_t index) {
  Check(static_cast<bool>(dao_), "pITKSDAO");
  std::optional<std::string> name;
  Call(
      dao_,
      [&](auto& c) {
        auto r = c.getQueryDefNameRequest();
        r.setIndex(index);
        return r.send();
      },
      [&](auto& r) {
        if (r.hasName())
          name = r.getName().cStr();
      },
      "SUCCEEDED(pITKSDAO->GetQueryDefName(index,&qname))", "Could not get a query name from a database.");
  Check(name.has_value(), "qname.str");
  return *name;
}

CTKSDaoTable::CTKSDaoTable(CTKSDaoDatabase* db) : db_(db) {
  Check(db != nullptr, "db");
}

CTKSDaoTable::~CTKSDaoTable() {
  try {
    TableClose();
  } catch (const std::exception&) {
  }
}

std::int32_t CTKSDaoTable::Handle() const {
  Check(tableHandle_ != -1, "tableHandle != -1");
  return tableHandle_;
}

bool CTKSDaoTable::TableExists(const char* tablename) {
  Check(tablename != nullptr, "tablename");
  bool exists = false;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.tableExistsRequest();
        r.setName(tablename);
        return r.send();
      },
      [&](auto& r) { exists = r.getExists(); }, "SUCCEEDED((*pdb)->TableExists(tbn,&exists))",
      "Could not determine if a table in a database file exists.");
  return exists;
}

void CTKSDaoTable::TableOpen(const char* tablename) {
  Check(tablename != nullptr, "tablename");
  TableClose();
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.tableOpenRequest();
        r.setName(tablename);
        return r.send();
      },
      [&](auto& r) { tableHandle_ = r.getHandle(); }, "SUCCEEDED((*pdb)->TableOpen(tbn,&tableHandle))",
      "Could not open a table.");
}

void CTKSDaoTable::TableCreate(const char* tablename) {
  Check(tablename != nullptr, "tablename");
  TableClose();
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.tableCreateRequest();
        r.setName(tablename);
        return r.send();
      },
      [&](auto& r) { tableHandle_ = r.getHandle(); }, "SUCCEEDED((*pdb)->TableCreate(tbn,&tableHandle))",
      "Could not create a table.");
}

void CTKSDaoTable::TableClose() {
  if (tableHandle_ == -1)
    return;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.tableCloseRequest();
        r.setHandle(tableHandle_);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->TableClose(tableHandle))", "Could not close a table.");
  tableHandle_ = -1;
}

void CTKSDaoTable::CreateField(const char* fieldname, std::int16_t type, std::int32_t size, std::int32_t attributes) {
  Check(tableHandle_ != -1, "tableHandle != -1");
  Check(fieldname != nullptr, "fieldname");
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.createFieldRequest();
        r.setHandle(tableHandle_);
        r.setName(fieldname);
        r.setType(type);
        r.setSize(size);
        r.setAttributes(attributes);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->CreateField(tableHandle,fn,nType,lSize,lAttributes))",
      "Could not create a field in a table.");
}

void CTKSDaoTable::TableAppend() {
  Check(tableHandle_ != -1, "tableHandle != -1");
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.tableAppendRequest();
        r.setHandle(tableHandle_);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->TableAppend(tableHandle))", "Could not append fields to a table.");
}

CTKSDaoQueryDef::CTKSDaoQueryDef(CTKSDaoDatabase* db) : db_(db) {
  Check(db != nullptr, "db");
}

CTKSDaoQueryDef::~CTKSDaoQueryDef() {
  try {
    QueryDefClose();
  } catch (const std::exception&) {
  }
}

std::int32_t CTKSDaoQueryDef::Handle() const {
  Check(queryHandle_ != -1, "queryHandle != -1");
  return queryHandle_;
}

bool CTKSDaoQueryDef::QueryDefExists(const char* queryname) {
  Check(queryname != nullptr, "queryname");
  bool exists = false;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.queryDefExistsRequest();
        r.setName(queryname);
        return r.send();
      },
      [&](auto& r) { exists = r.getExists(); }, "SUCCEEDED((*pdb)->QueryDefExists(qn,&exists))",
      "Could not determine if a query in a database file exists.");
  return exists;
}

void CTKSDaoQueryDef::QueryDefCreate(const char* queryname, const char* sqlstring) {
  Check(queryname != nullptr, "queryname");
  Check(sqlstring != nullptr, "sqlstring");
  QueryDefClose();
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.queryDefCreateRequest();
        r.setName(queryname);
        r.setSql(sqlstring);
        return r.send();
      },
      [&](auto& r) { queryHandle_ = r.getHandle(); }, "SUCCEEDED((*pdb)->QueryDefCreate(qn,sql,&queryHandle))",
      "Could not create a query.");
}

void CTKSDaoQueryDef::QueryDefOpen(const char* queryname) {
  Check(queryname != nullptr, "queryname");
  QueryDefClose();
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.queryDefOpenRequest();
        r.setName(queryname);
        return r.send();
      },
      [&](auto& r) { queryHandle_ = r.getHandle(); }, "SUCCEEDED((*pdb)->QueryDefOpen(qn,&queryHandle))",
      "Could not open a query.");
}

void CTKSDaoQueryDef::QueryDefClose() {
  if (queryHandle_ == -1)
    return;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.queryDefCloseRequest();
        r.setHandle(queryHandle_);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->QueryDefClose(queryHandle))", "Could not close a query.");
  queryHandle_ = -1;
}

void CTKSDaoQueryDef::QueryDefAppend() {
  if (queryHandle_ == -1)
    return;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.queryDefAppendRequest();
        r.setHandle(queryHandle_);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->QueryDefAppend(queryHandle))", "Could not append a query.");
}

void CTKSDaoQueryDef::QueryDefExecute(std::int32_t options) {
  if (queryHandle_ == -1)
    return;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.queryDefExecuteRequest();
        r.setHandle(queryHandle_);
        r.setOptions(options);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->QueryDefExecute( queryHandle, nOptions))", "Could not execute a query.");
}

CTKSDaoRecordSet::CTKSDaoRecordSet(CTKSDaoDatabase* db) : db_(db) {
  Check(db != nullptr, "db");
}

CTKSDaoRecordSet::~CTKSDaoRecordSet() {
  try {
    RecordSetClose();
  } catch (const std::exception&) {
  }
}

void CTKSDaoRecordSet::RecordSetTableOpen(const CTKSDaoTable* tbl, std::int32_t openType, std::int32_t options) {
  Check(tbl != nullptr, "tbl");
  RecordSetClose();
  auto table = tbl->Handle();
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.recordSetTableOpenRequest();
        r.setTable(table);
        r.setOpenType(openType);
        r.setOptions(options);
        return r.send();
      },
      [&](auto& r) { recordSetHandle_ = r.getHandle(); },
      "SUCCEEDED((*pdb)->RecordSetTableOpen( (unsigned long)*tbl, nOpenType, nOptions, &recordSetHandle))",
      "Could not open a record set.");
}

void CTKSDaoRecordSet::RecordSetQueryDefOpen(const CTKSDaoQueryDef* qry, std::int32_t openType, std::int32_t options) {
  Check(qry != nullptr, "qry");
  RecordSetClose();
  auto query = qry->Handle();
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.recordSetQueryDefOpenRequest();
        r.setQuery(query);
        r.setOpenType(openType);
        r.setOptions(options);
        return r.send();
      },
      [&](auto& r) { recordSetHandle_ = r.getHandle(); },
      "SUCCEEDED((*pdb)->RecordSetQueryDefOpen( (unsigned long)*qry, nOpenType, nOptions, &recordSetHandle))",
      "Could not open a record set.");
}

void CTKSDaoRecordSet::RecordSetClose() {
  if (recordSetHandle_ == -1)
    return;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.recordSetCloseRequest();
        r.setHandle(recordSetHandle_);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->RecordSetClose(recordSetHandle))", "Could not close a record set.");
  recordSetHandle_ = -1;
}

#define CV_RECORDSET_STEP(Name, request, text)                        \
  void CTKSDaoRecordSet::Name() {                                     \
    Check(recordSetHandle_ != -1, "recordSetHandle != -1");           \
    Call(                                                             \
        db_->Server(),                                                \
        [&](auto& c) {                                                \
          auto r = c.request();                                       \
          r.setHandle(recordSetHandle_);                              \
          return r.send();                                            \
        },                                                            \
        none, "SUCCEEDED((*pdb)->" #Name "(recordSetHandle))", text); \
  }
CV_RECORDSET_STEP(AddNew, addNewRequest, "Could not add a new record to a record set.")
CV_RECORDSET_STEP(Update, updateRequest, "Could not update a record set.")
CV_RECORDSET_STEP(Delete, deleteRequest, "Could not delete a record from a record set.")
CV_RECORDSET_STEP(MoveFirst, moveFirstRequest, "Could not move to the first record in a record set.")
CV_RECORDSET_STEP(MoveLast, moveLastRequest, "Could not move to the last record in a record set.")
CV_RECORDSET_STEP(MoveNext, moveNextRequest, "Could not move to the next record in a record set.")
CV_RECORDSET_STEP(MovePrev, movePrevRequest, "Could not move to the previous record in a record set.")
#undef CV_RECORDSET_STEP

void CTKSDaoRecordSet::SetFieldValue(std::int32_t ordinal, const Variant& value) {
  Check(recordSetHandle_ != -1, "recordSetHandle != -1");
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.setFieldValueRequest();
        r.setHandle(recordSetHandle_);
        r.setOrdinal(ordinal);
        value.to(r.initValue());
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->SetFieldValue( recordSetHandle, nOrdinal, (VARIANT)varValue))",
      "Could not set a field value in a record set.");
}

void CTKSDaoRecordSet::SetFieldValueString(std::int32_t ordinal, const char* lpszValue) {
  Check(recordSetHandle_ != -1, "recordSetHandle != -1");
  Check(lpszValue != nullptr, "lpszValue");
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.setFieldValueStringRequest();
        r.setHandle(recordSetHandle_);
        r.setOrdinal(ordinal);
        r.setValue(lpszValue);
        return r.send();
      },
      none, "SUCCEEDED((*pdb)->SetFieldValueString( recordSetHandle, nOrdinal, value))",
      "Could not set a field value in a record set.");
}

bool CTKSDaoRecordSet::IsBOF() {
  Check(recordSetHandle_ != -1, "recordSetHandle != -1");
  bool flag = false;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.isBOFRequest();
        r.setHandle(recordSetHandle_);
        return r.send();
      },
      [&](auto& r) { flag = r.getFlag(); }, "SUCCEEDED((*pdb)->IsBOF(recordSetHandle,&flag))",
      "Could not get a position in a record set.");
  return flag;
}

bool CTKSDaoRecordSet::IsEOF() {
  Check(recordSetHandle_ != -1, "recordSetHandle != -1");
  bool flag = false;
  Call(
      db_->Server(),
      [&](auto& c) {
        auto r = c.isEOFRequest();
        r.setHandle(recordSetHandle_);
        return r.send();
      },
      [&](auto& r) { flag = r.getFlag(); }, "SUCCEEDED((*pdb)->IsEOF(recordSetHandle,&flag))",
      "Could not get a position in a record set.");
  return flag;
}

}  // namespace suite::common
