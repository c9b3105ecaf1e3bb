#include "suite/lib/links/TKSDaoClasses.h"

#include "suite/lib/failure/Failure.h"

namespace suite::common {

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

// The data server's class, as its failed creation names it.
constexpr const char* kServerName = "Corvane TKS DAO Server";

auto none = [](auto&) {};

}  // namespace

CTKSDaoWorkspace::CTKSDaoWorkspace() : dao_(kTksDaoClsid, kServerName) {
  dao_.get({"SUCCEEDED(hr)", "Failed to initialize a database workspace."});
}

void CTKSDaoWorkspace::CompactDatabase(const char* dbname) {
  Check(dao_.created(), "pITKSDAO", "The TKS DAO Workspace has not been initialized");
  Check(dbname != nullptr, "dbname");
  dao_.call(
      {"SUCCEEDED(pITKSDAO->CompactDatabase(dbname))", "Could not compact a database"},
      [&](auto& c) {
        auto r = c.compactDatabaseRequest();
        r.setName(dbname);
        return r;
      },
      none);
}

CTKSDaoDatabase::CTKSDaoDatabase() : dao_(kTksDaoClsid, kServerName) {
  dao_.get({"SUCCEEDED(hr)", "Failed to initialize a database object."});
}

CTKSDaoDatabase::~CTKSDaoDatabase() {
  try {
    DatabaseClose();
  } catch (const std::exception&) {
  }
}

DaoLink& CTKSDaoDatabase::Server() {
  Check(dao_.created(), "pITKSDAO", "Database is not initialized.");
  return dao_;
}

bool CTKSDaoDatabase::DatabaseExists(const char* dbname) {
  Check(dao_.created(), "pITKSDAO");
  Check(dbname != nullptr, "dbname");
  bool exists = false;
  dao_.call(
      {"SUCCEEDED(pITKSDAO->DatabaseExists(dbname,&exists))", "Could not determine if a database file exists."},
      [&](auto& c) {
        auto r = c.databaseExistsRequest();
        r.setName(dbname);
        return r;
      },
      [&](auto& r) { exists = r.getExists(); });
  return exists;
}

void CTKSDaoDatabase::DatabaseCreate(const char* dbname) {
  Check(dao_.created(), "pITKSDAO");
  Check(dbname != nullptr, "dbname");
  DatabaseClose();
  dao_.call(
      {"SUCCEEDED(pITKSDAO->DatabaseCreate(dbname))", "Could not create a database."},
      [&](auto& c) {
        auto r = c.databaseCreateRequest();
        r.setName(dbname);
        return r;
      },
      none);
  open_ = true;
}

void CTKSDaoDatabase::DatabaseOpen(const char* dbname) {
  Check(dao_.created(), "pITKSDAO");
  Check(dbname != nullptr, "dbname");
  DatabaseClose();
  dao_.call(
      {"SUCCEEDED(pITKSDAO->DatabaseOpen(dbname))", "Could not open a database."},
      [&](auto& c) {
        auto r = c.databaseOpenRequest();
        r.setName(dbname);
        return r;
      },
      none);
  open_ = true;
}

void CTKSDaoDatabase::DatabaseClose() {
  if (!open_)
    return;
  Check(dao_.created(), "pITKSDAO");
  open_ = false;
  dao_.call(
      {"SUCCEEDED(pITKSDAO->DatabaseClose())", "Could not close a database."},
      [](auto& c) { return c.databaseCloseRequest(); }, none);
}

std::int16_t CTKSDaoDatabase::GetTableDefCount() {
  Check(dao_.created(), "pITKSDAO");
  std::int32_t n = 0;
  dao_.call(
      {"SUCCEEDED(pITKSDAO->GetTableDefCount(&count))", "Could not get the number of tables in a database."},
      [](auto& c) { return c.getTableDefCountRequest(); }, [&](auto& r) { n = r.getCount(); });
  return static_cast<std::int16_t>(n);
}

std::string CTKSDaoDatabase::GetTableDefName(std::int16_t index) {
  Check(dao_.created(), "pITKSDAO");
  std::optional<std::string> name;
  dao_.call(
      {"SUCCEEDED(pITKSDAO->GetTableDefName(index,&tblname))", "Could not get a table name from a database."},
      [&](auto& c) {
        auto r = c.getTableDefNameRequest();
        r.setIndex(index);
        return r;
      },
      [&](auto& r) {
        if (r.hasName())
          name = r.getName().cStr();
      });
  Check(name.has_value(), "tblname.str");
  return *name;
}

std::int16_t CTKSDaoDatabase::GetQueryDefCount() {
  Check(dao_.created(), "pITKSDAO");
  std::int32_t n = 0;
  dao_.call(
      {"SUCCEEDED(pITKSDAO->GetQueryDefCount(&count))", "Could not get the number of queries in a database."},
      [](auto& c) { return c.getQueryDefCountRequest(); }, [&](auto& r) { n = r.getCount(); });
  return static_cast<std::int16_t>(n);
}

std::string CTKSDaoDatabase::GetQueryDefName(std::int16_t index) {
  Check(dao_.created(), "pITKSDAO");
  std::optional<std::string> name;
  dao_.call(
      {"SUCCEEDED(pITKSDAO->GetQueryDefName(index,&qname))", "Could not get a query name from a database."},
      [&](auto& c) {
        auto r = c.getQueryDefNameRequest();
        r.setIndex(index);
        return r;
      },
      [&](auto& r) {
        if (r.hasName())
          name = r.getName().cStr();
      });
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
  db_->Server().call(
      {"SUCCEEDED((*pdb)->TableExists(tbn,&exists))", "Could not determine if a table in a database file exists."},
      [&](auto& c) {
        auto r = c.tableExistsRequest();
        r.setName(tablename);
        return r;
      },
      [&](auto& r) { exists = r.getExists(); });
  return exists;
}

void CTKSDaoTable::TableOpen(const char* tablename) {
  Check(tablename != nullptr, "tablename");
  TableClose();
  db_->Server().call(
      {"SUCCEEDED((*pdb)->TableOpen(tbn,&tableHandle))", "Could not open a table."},
      [&](auto& c) {
        auto r = c.tableOpenRequest();
        r.setName(tablename);
        return r;
      },
      [&](auto& r) { tableHandle_ = r.getHandle(); });
}

void CTKSDaoTable::TableCreate(const char* tablename) {
  Check(tablename != nullptr, "tablename");
  TableClose();
  db_->Server().call(
      {"SUCCEEDED((*pdb)->TableCreate(tbn,&tableHandle))", "Could not create a table."},
      [&](auto& c) {
        auto r = c.tableCreateRequest();
        r.setName(tablename);
        return r;
      },
      [&](auto& r) { tableHandle_ = r.getHandle(); });
}

void CTKSDaoTable::TableClose() {
  if (tableHandle_ == -1)
    return;
  db_->Server().call(
      {"SUCCEEDED((*pdb)->TableClose(tableHandle))", "Could not close a table."},
      [&](auto& c) {
        auto r = c.tableCloseRequest();
        r.setHandle(tableHandle_);
        return r;
      },
      none);
  tableHandle_ = -1;
}

void CTKSDaoTable::CreateField(const char* fieldname, std::int16_t type, std::int32_t size, std::int32_t attributes) {
  Check(tableHandle_ != -1, "tableHandle != -1");
  Check(fieldname != nullptr, "fieldname");
  db_->Server().call(
      {"SUCCEEDED((*pdb)->CreateField(tableHandle,fn,nType,lSize,lAttributes))",
       "Could not create a field in a table."},
      [&](auto& c) {
        auto r = c.createFieldRequest();
        r.setHandle(tableHandle_);
        r.setName(fieldname);
        r.setType(type);
        r.setSize(size);
        r.setAttributes(attributes);
        return r;
      },
      none);
}

void CTKSDaoTable::TableAppend() {
  Check(tableHandle_ != -1, "tableHandle != -1");
  db_->Server().call(
      {"SUCCEEDED((*pdb)->TableAppend(tableHandle))", "Could not append fields to a table."},
      [&](auto& c) {
        auto r = c.tableAppendRequest();
        r.setHandle(tableHandle_);
        return r;
      },
      none);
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
  db_->Server().call(
      {"SUCCEEDED((*pdb)->QueryDefExists(qn,&exists))", "Could not determine if a query in a database file exists."},
      [&](auto& c) {
        auto r = c.queryDefExistsRequest();
        r.setName(queryname);
        return r;
      },
      [&](auto& r) { exists = r.getExists(); });
  return exists;
}

void CTKSDaoQueryDef::QueryDefCreate(const char* queryname, const char* sqlstring) {
  Check(queryname != nullptr, "queryname");
  Check(sqlstring != nullptr, "sqlstring");
  QueryDefClose();
  db_->Server().call(
      {"SUCCEEDED((*pdb)->QueryDefCreate(qn,sql,&queryHandle))", "Could not create a query."},
      [&](auto& c) {
        auto r = c.queryDefCreateRequest();
        r.setName(queryname);
        r.setSql(sqlstring);
        return r;
      },
      [&](auto& r) { queryHandle_ = r.getHandle(); });
}

void CTKSDaoQueryDef::QueryDefOpen(const char* queryname) {
  Check(queryname != nullptr, "queryname");
  QueryDefClose();
  db_->Server().call(
      {"SUCCEEDED((*pdb)->QueryDefOpen(qn,&queryHandle))", "Could not open a query."},
      [&](auto& c) {
        auto r = c.queryDefOpenRequest();
        r.setName(queryname);
        return r;
      },
      [&](auto& r) { queryHandle_ = r.getHandle(); });
}

void CTKSDaoQueryDef::QueryDefClose() {
  if (queryHandle_ == -1)
    return;
  db_->Server().call(
      {"SUCCEEDED((*pdb)->QueryDefClose(queryHandle))", "Could not close a query."},
      [&](auto& c) {
        auto r = c.queryDefCloseRequest();
        r.setHandle(queryHandle_);
        return r;
      },
      none);
  queryHandle_ = -1;
}

void CTKSDaoQueryDef::QueryDefAppend() {
  if (queryHandle_ == -1)
    return;
  db_->Server().call(
      {"SUCCEEDED((*pdb)->QueryDefAppend(queryHandle))", "Could not append a query."},
      [&](auto& c) {
        auto r = c.queryDefAppendRequest();
        r.setHandle(queryHandle_);
        return r;
      },
      none);
}

void CTKSDaoQueryDef::QueryDefExecute(std::int32_t options) {
  if (queryHandle_ == -1)
    return;
  db_->Server().call(
      {"SUCCEEDED((*pdb)->QueryDefExecute( queryHandle, nOptions))", "Could not execute a query."},
      [&](auto& c) {
        auto r = c.queryDefExecuteRequest();
        r.setHandle(queryHandle_);
        r.setOptions(options);
        return r;
      },
      none);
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
  db_->Server().call(
      {"SUCCEEDED((*pdb)->RecordSetTableOpen( (unsigned long)*tbl, nOpenType, nOptions, &recordSetHandle))",
       "Could not open a record set."},
      [&](auto& c) {
        auto r = c.recordSetTableOpenRequest();
        r.setTable(table);
        r.setOpenType(openType);
        r.setOptions(options);
        return r;
      },
      [&](auto& r) { recordSetHandle_ = r.getHandle(); });
}

void CTKSDaoRecordSet::RecordSetQueryDefOpen(const CTKSDaoQueryDef* qry, std::int32_t openType, std::int32_t options) {
  Check(qry != nullptr, "qry");
  RecordSetClose();
  auto query = qry->Handle();
  db_->Server().call(
      {"SUCCEEDED((*pdb)->RecordSetQueryDefOpen( (unsigned long)*qry, nOpenType, nOptions, &recordSetHandle))",
       "Could not open a record set."},
      [&](auto& c) {
        auto r = c.recordSetQueryDefOpenRequest();
        r.setQuery(query);
        r.setOpenType(openType);
        r.setOptions(options);
        return r;
      },
      [&](auto& r) { recordSetHandle_ = r.getHandle(); });
}

void CTKSDaoRecordSet::RecordSetClose() {
  if (recordSetHandle_ == -1)
    return;
  db_->Server().call(
      {"SUCCEEDED((*pdb)->RecordSetClose(recordSetHandle))", "Could not close a record set."},
      [&](auto& c) {
        auto r = c.recordSetCloseRequest();
        r.setHandle(recordSetHandle_);
        return r;
      },
      none);
  recordSetHandle_ = -1;
}

#define CV_RECORDSET_STEP(Name, request, text)                   \
  void CTKSDaoRecordSet::Name() {                                \
    Check(recordSetHandle_ != -1, "recordSetHandle != -1");      \
    db_->Server().call(                                          \
        {"SUCCEEDED((*pdb)->" #Name "(recordSetHandle))", text}, \
        [&](auto& c) {                                           \
          auto r = c.request();                                  \
          r.setHandle(recordSetHandle_);                         \
          return r;                                       \
        },                                                       \
        none);                                                   \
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
  db_->Server().call(
      {"SUCCEEDED((*pdb)->SetFieldValue( recordSetHandle, nOrdinal, (VARIANT)varValue))",
       "Could not set a field value in a record set."},
      [&](auto& c) {
        auto r = c.setFieldValueRequest();
        r.setHandle(recordSetHandle_);
        r.setOrdinal(ordinal);
        value.to(r.initValue());
        return r;
      },
      none);
}

void CTKSDaoRecordSet::SetFieldValueString(std::int32_t ordinal, const char* lpszValue) {
  Check(recordSetHandle_ != -1, "recordSetHandle != -1");
  Check(lpszValue != nullptr, "lpszValue");
  db_->Server().call(
      {"SUCCEEDED((*pdb)->SetFieldValueString( recordSetHandle, nOrdinal, value))",
       "Could not set a field value in a record set."},
      [&](auto& c) {
        auto r = c.setFieldValueStringRequest();
        r.setHandle(recordSetHandle_);
        r.setOrdinal(ordinal);
        r.setValue(lpszValue);
        return r;
      },
      none);
}

bool CTKSDaoRecordSet::IsBOF() {
  Check(recordSetHandle_ != -1, "recordSetHandle != -1");
  bool flag = false;
  db_->Server().call(
      {"SUCCEEDED((*pdb)->IsBOF(recordSetHandle,&flag))", "Could not get a position in a record set."},
      [&](auto& c) {
        auto r = c.isBOFRequest();
        r.setHandle(recordSetHandle_);
        return r;
      },
      [&](auto& r) { flag = r.getFlag(); });
  return flag;
}

bool CTKSDaoRecordSet::IsEOF() {
  Check(recordSetHandle_ != -1, "recordSetHandle != -1");
  bool flag = false;
  db_->Server().call(
      {"SUCCEEDED((*pdb)->IsEOF(recordSetHandle,&flag))", "Could not get a position in a record set."},
      [&](auto& c) {
        auto r = c.isEOFRequest();
        r.setHandle(recordSetHandle_);
        return r;
      },
      [&](auto& r) { flag = r.getFlag(); });
  return flag;
}

}  // namespace suite::common
