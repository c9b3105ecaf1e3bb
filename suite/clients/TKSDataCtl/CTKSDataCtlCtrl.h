#pragma once
// The database control: a script's or client program's way into the suite database
// through the suite data server. One database object per control, made on first use;
// tables, record sets and query definitions stay open between calls under handles, which
// are entries of the control's own table (non-zero numbers, each with its kind), so a
// handle that is 0, unknown, closed or of another kind is refused before the server sees
// it. Every failure raises AutomationError 0x800A017C with its text, except InitializeCtrl,
// which answers a status. Handles still open when the control goes are closed, the last
// opened first. Shows nothing and raises no events. Used on one thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/TKSDaoClasses.h"

namespace suite::tksdatactl {

class CTKSDataCtlCtrl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "TKSDataCtl.TKSDataCtlCtrl.1";
  static constexpr const char* kClassId = ids::kTKSDataCtl.text();

  CTKSDataCtlCtrl();
  ~CTKSDataCtlCtrl() override;
  CTKSDataCtlCtrl(const CTKSDataCtlCtrl&) = delete;
  CTKSDataCtlCtrl& operator=(const CTKSDataCtlCtrl&) = delete;

  std::int16_t TableDefCount();
  void DatabaseCreate(const std::string& dbname);
  void DatabaseOpen(const std::string& dbname);
  void DatabaseClose();
  std::int32_t TableOpen(const std::string& TableName);
  std::int32_t TableCreate(const std::string& TableName);
  void TableClose(std::int32_t tableHandle);
  void CreateField(std::int32_t tableHandle, const std::string& fieldname, std::int16_t fieldtype,
                   std::int32_t fieldsize, std::int32_t fieldattributes);
  void TableAppend(std::int32_t tableHandle);
  std::int32_t RecordSetOpenTable(std::int32_t tableHandle, std::int32_t nOpenType, std::int32_t nOptions);
  std::int32_t RecordSetOpenQuery(std::int32_t queryHandle, std::int32_t nOpenType, std::int32_t nOptions);
  void RecordSetClose(std::int32_t recordSetHandle);
  void AddNew(std::int32_t recordSetHandle);
  void Delete(std::int32_t recordSetHandle);
  void MoveFirst(std::int32_t recordSetHandle);
  void MoveLast(std::int32_t recordSetHandle);
  void MoveNext(std::int32_t recordSetHandle);
  void MovePrev(std::int32_t recordSetHandle);
  // Runs the caller's SQL on the open database: the server is reached by local,
  // authenticated callers only, and keeps its databases in its own folder.
  std::int32_t QueryDefCreate(const std::string& queryName, const std::string& sqlstring);
  std::int32_t QueryDefOpen(const std::string& queryName);
  void QueryDefClose(std::int32_t queryHandle);
  void QueryDefAppend(std::int32_t queryHandle);
  void QueryDefExecute(std::int32_t queryHandle, std::int32_t nOptions);
  void SetFieldValue(std::int32_t recordSetHandle, std::int32_t nOrdinal, const clientkit::Variant& varValue);
  // On a data server object of its own; the control's database object is neither used nor made.
  void CompactDatabase(const std::string& dbname);
  void Update(std::int32_t recordSetHandle);
  // 0, or 0x80004005 when the database object could not be made.
  std::int32_t InitializeCtrl();
  bool DatabaseExists(const std::string& dbname);
  std::string TableName(std::int16_t tableIndex);
  bool TableExists(const std::string& TableName);
  bool QueryDefExists(const std::string& queryName);
  // The properties BOF and EOF.
  bool IsBOF(std::int32_t recordSetHandle);
  bool IsEOF(std::int32_t recordSetHandle);

  clientkit::Dispatch dispatch() override;

  // How many handles are open (tests).
  std::size_t openHandles() const { return handles_.size(); }

 private:
  enum class Kind { Table, RecordSet, Query };
  struct Entry {
    Kind kind;
    std::unique_ptr<common::CTKSDaoTable> table;
    std::unique_ptr<common::CTKSDaoRecordSet> recordSet;
    std::unique_ptr<common::CTKSDaoQueryDef> query;
  };

  // Makes the database object when there is none: 0, or 0x80004005 with the creation text.
  std::int32_t ensure(std::string& failure);
  common::CTKSDaoDatabase& database();
  // The object behind a handle of that kind; the condition text naming `argument` otherwise.
  Entry& entry(std::int32_t handle, Kind kind, const char* argument);
  std::int32_t keep(Entry e);
  // A record-set operation that takes nothing and answers nothing.
  void move(std::int32_t recordSetHandle, void (common::CTKSDaoRecordSet::*operation)());
  template <typename F>
  auto guarded(F&& body) -> decltype(body());

  std::unique_ptr<common::CTKSDaoDatabase> database_;
  std::map<std::int32_t, Entry> handles_;
  std::int32_t lastHandle_ = 0;
};

}  // namespace suite::tksdatactl
