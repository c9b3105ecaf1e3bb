#pragma once
// The suite data server's component: ITKSDAO over its own DaoStore, so that the handles
// a client opened end with its component.

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/tksdao.capnp.h"
#include "suite/servers/TKSDataServer/DaoStore.h"

namespace suite::tksdata {

class TKSDAOComponent final : public suite::common::CvComponent<suite::schema::ITKSDAO> {
 public:
  kj::Promise<void> compactDatabase(CompactDatabaseContext context) override;
  kj::Promise<void> databaseExists(DatabaseExistsContext context) override;
  kj::Promise<void> databaseCreate(DatabaseCreateContext context) override;
  kj::Promise<void> databaseOpen(DatabaseOpenContext context) override;
  kj::Promise<void> databaseClose(DatabaseCloseContext context) override;
  kj::Promise<void> getTableDefCount(GetTableDefCountContext context) override;
  kj::Promise<void> getTableDefName(GetTableDefNameContext context) override;
  kj::Promise<void> getQueryDefCount(GetQueryDefCountContext context) override;
  kj::Promise<void> getQueryDefName(GetQueryDefNameContext context) override;
  kj::Promise<void> tableExists(TableExistsContext context) override;
  kj::Promise<void> tableOpen(TableOpenContext context) override;
  kj::Promise<void> tableCreate(TableCreateContext context) override;
  kj::Promise<void> tableClose(TableCloseContext context) override;
  kj::Promise<void> createField(CreateFieldContext context) override;
  kj::Promise<void> tableAppend(TableAppendContext context) override;
  kj::Promise<void> recordSetTableOpen(RecordSetTableOpenContext context) override;
  kj::Promise<void> recordSetQueryDefOpen(RecordSetQueryDefOpenContext context) override;
  kj::Promise<void> recordSetClose(RecordSetCloseContext context) override;
  kj::Promise<void> addNew(AddNewContext context) override;
  kj::Promise<void> update(UpdateContext context) override;
  kj::Promise<void> delete_(DeleteContext context) override;
  kj::Promise<void> moveFirst(MoveFirstContext context) override;
  kj::Promise<void> moveLast(MoveLastContext context) override;
  kj::Promise<void> moveNext(MoveNextContext context) override;
  kj::Promise<void> movePrev(MovePrevContext context) override;
  kj::Promise<void> setFieldValue(SetFieldValueContext context) override;
  kj::Promise<void> setFieldValueString(SetFieldValueStringContext context) override;
  kj::Promise<void> isBOF(IsBOFContext context) override;
  kj::Promise<void> isEOF(IsEOFContext context) override;
  kj::Promise<void> queryDefExists(QueryDefExistsContext context) override;
  kj::Promise<void> queryDefCreate(QueryDefCreateContext context) override;
  kj::Promise<void> queryDefOpen(QueryDefOpenContext context) override;
  kj::Promise<void> queryDefClose(QueryDefCloseContext context) override;
  kj::Promise<void> queryDefAppend(QueryDefAppendContext context) override;
  kj::Promise<void> queryDefExecute(QueryDefExecuteContext context) override;

 private:
  DaoStore store_;
};

// A field value of the interface as the store takes it.
FieldValue ToFieldValue(suite::schema::Variant::Reader v);

}  // namespace suite::tksdata
