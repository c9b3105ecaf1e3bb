#pragma once
// The client classes of the suite data server: a workspace, a database, and the tables,
// record sets and query definitions over a database, each keeping the server's handle
// (-1 while nothing is open). Every failure throws a FailureText: the operation's message
// and condition, followed directly by the server's own text, cut to 511 characters.
// Synchronous: not for a server's loop. An object is used by one thread at a time.

#include <cstdint>
#include <string>
#include <variant>

#include "suite/lib/clientkit/ServerLink.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/tksdao.capnp.h"

namespace suite::common {

// The suite data server's main class ("Corvane TKS DAO Server") and its console class.
inline constexpr const char* kTksDaoClsid = ids::kTksDaoServer.capitals();
inline constexpr const char* kTksDaoConsoleClsid = ids::kTksDaoConsole.capitals();

// A field value as the record set takes it.
struct Variant {
  enum class Kind { Empty, Int16, Int32, Double, Date, Text, Bytes };
  Kind kind = Kind::Empty;
  std::int32_t integer = 0;
  double number = 0;
  std::string text;  // Text and Bytes

  static Variant Int16(std::int16_t v) { return {Kind::Int16, v, 0, {}}; }
  static Variant Int32(std::int32_t v) { return {Kind::Int32, v, 0, {}}; }
  static Variant Double(double v) { return {Kind::Double, 0, v, {}}; }
  // Days since 1899-12-30, the time of day as the fraction, local time.
  static Variant Date(double v) { return {Kind::Date, 0, v, {}}; }
  static Variant Text(std::string v) { return {Kind::Text, 0, 0, std::move(v)}; }
  static Variant Bytes(std::string v) { return {Kind::Bytes, 0, 0, std::move(v)}; }

  void to(schema::Variant::Builder out) const;
};

// The data server's object, its failures raised as RaiseWithServerText does.
using DaoLink = clientkit::ServerLink<schema::ITKSDAO, RaiseWithServerText>;

class CTKSDaoWorkspace {
 public:
  // Creates its own data server object; "Failed to initialize a database workspace."
  CTKSDaoWorkspace();
  void CompactDatabase(const char* dbname);

 private:
  DaoLink dao_;
};

class CTKSDaoDatabase {
 public:
  // Creates its own data server object; "Failed to initialize a database object."
  CTKSDaoDatabase();
  ~CTKSDaoDatabase();
  CTKSDaoDatabase(const CTKSDaoDatabase&) = delete;
  CTKSDaoDatabase& operator=(const CTKSDaoDatabase&) = delete;

  bool DatabaseExists(const char* dbname);
  // Both close the open database first.
  void DatabaseCreate(const char* dbname);
  void DatabaseOpen(const char* dbname);
  // Nothing when no database is open.
  void DatabaseClose();
  std::int16_t GetTableDefCount();
  std::string GetTableDefName(std::int16_t index);
  std::int16_t GetQueryDefCount();
  std::string GetQueryDefName(std::int16_t index);
  bool IsOpen() const { return open_; }

  // The server, for the table, record-set and query classes: "Database is not initialized."
  DaoLink& Server();

 private:
  DaoLink dao_;
  bool open_ = false;
};

class CTKSDaoTable {
 public:
  explicit CTKSDaoTable(CTKSDaoDatabase* db);
  ~CTKSDaoTable();
  CTKSDaoTable(const CTKSDaoTable&) = delete;
  CTKSDaoTable& operator=(const CTKSDaoTable&) = delete;

  bool TableExists(const char* tablename);
  // Both close the open table first.
  void TableOpen(const char* tablename);
  void TableCreate(const char* tablename);
  // Nothing when no table is open; the handle becomes -1 only after success.
  void TableClose();
  void CreateField(const char* fieldname, std::int16_t type, std::int32_t size, std::int32_t attributes);
  void TableAppend();
  // The open table's handle; the check "tableHandle != -1" when none is open.
  std::int32_t Handle() const;

 private:
  CTKSDaoDatabase* db_;
  std::int32_t tableHandle_ = -1;
};

class CTKSDaoQueryDef {
 public:
  explicit CTKSDaoQueryDef(CTKSDaoDatabase* db);
  ~CTKSDaoQueryDef();
  CTKSDaoQueryDef(const CTKSDaoQueryDef&) = delete;
  CTKSDaoQueryDef& operator=(const CTKSDaoQueryDef&) = delete;

  bool QueryDefExists(const char* queryname);
  void QueryDefCreate(const char* queryname, const char* sqlstring);
  void QueryDefOpen(const char* queryname);
  void QueryDefClose();
  void QueryDefAppend();
  void QueryDefExecute(std::int32_t options);
  std::int32_t Handle() const;

 private:
  CTKSDaoDatabase* db_;
  std::int32_t queryHandle_ = -1;
};

class CTKSDaoRecordSet {
 public:
  explicit CTKSDaoRecordSet(CTKSDaoDatabase* db);
  ~CTKSDaoRecordSet();
  CTKSDaoRecordSet(const CTKSDaoRecordSet&) = delete;
  CTKSDaoRecordSet& operator=(const CTKSDaoRecordSet&) = delete;

  // Both close the open record set first.
  void RecordSetTableOpen(const CTKSDaoTable* tbl, std::int32_t openType, std::int32_t options);
  void RecordSetQueryDefOpen(const CTKSDaoQueryDef* qry, std::int32_t openType, std::int32_t options);
  void RecordSetClose();
  void AddNew();
  void Update();
  void Delete();
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrev();
  void SetFieldValue(std::int32_t ordinal, const Variant& value);
  void SetFieldValueString(std::int32_t ordinal, const char* lpszValue);
  bool IsBOF();
  bool IsEOF();

 private:
  CTKSDaoDatabase* db_;
  std::int32_t recordSetHandle_ = -1;
};

}  // namespace suite::common
