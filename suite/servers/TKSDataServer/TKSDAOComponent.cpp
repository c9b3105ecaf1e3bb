#include "suite/servers/TKSDataServer/TKSDAOComponent.h"

namespace suite::tksdata {

using namespace platform::com;

namespace {

// Runs one operation: its failure answers E_FAIL with the server's text, recorded in
// the suite error table.
template <typename Context, typename Body>
kj::Promise<void> Do(Context& context, Body&& body) {
  auto results = context.getResults();
  try {
    body(context.getParams(), results);
    setStatus(results.initStatus(), S_OK);
  } catch (const std::exception& e) {
    setStatus(results.initStatus(), E_FAIL, e.what());
    suite::common::ReportFailure(e.what());
  }
  return kj::READY_NOW;
}

std::string text(capnp::Text::Reader t) {
  return std::string(t.cStr(), t.size());
}

}  // namespace

FieldValue ToFieldValue(suite::schema::Variant::Reader v) {
  FieldValue f;
  switch (v.which()) {
    case suite::schema::Variant::EMPTY:
      break;
    case suite::schema::Variant::INT16:
      f.kind = FieldValue::Kind::Integer;
      f.integer = v.getInt16();
      break;
    case suite::schema::Variant::INT32:
      f.kind = FieldValue::Kind::Integer;
      f.integer = v.getInt32();
      break;
    case suite::schema::Variant::DOUBLE:
      f.kind = FieldValue::Kind::Real;
      f.real = v.getDouble();
      break;
    case suite::schema::Variant::DATE:
      f.kind = FieldValue::Kind::Text;
      f.bytes = DateText(v.getDate());
      break;
    case suite::schema::Variant::TEXT:
      f.kind = FieldValue::Kind::Text;
      f.bytes = text(v.getText());
      break;
    case suite::schema::Variant::BYTES: {
      auto b = v.getBytes();
      f.kind = FieldValue::Kind::Blob;
      f.bytes.assign(reinterpret_cast<const char*>(b.begin()), b.size());
      break;
    }
  }
  return f;
}

kj::Promise<void> TKSDAOComponent::compactDatabase(CompactDatabaseContext c) {
  return Do(c, [&](auto p, auto) { store_.CompactDatabase(text(p.getName())); });
}
kj::Promise<void> TKSDAOComponent::databaseExists(DatabaseExistsContext c) {
  return Do(c, [&](auto p, auto r) { r.setExists(store_.DatabaseExists(text(p.getName()))); });
}
kj::Promise<void> TKSDAOComponent::databaseCreate(DatabaseCreateContext c) {
  return Do(c, [&](auto p, auto) { store_.DatabaseCreate(text(p.getName())); });
}
kj::Promise<void> TKSDAOComponent::databaseOpen(DatabaseOpenContext c) {
  return Do(c, [&](auto p, auto) { store_.DatabaseOpen(text(p.getName())); });
}
kj::Promise<void> TKSDAOComponent::databaseClose(DatabaseCloseContext c) {
  return Do(c, [&](auto, auto) { store_.DatabaseClose(); });
}
kj::Promise<void> TKSDAOComponent::getTableDefCount(GetTableDefCountContext c) {
  return Do(c, [&](auto, auto r) { r.setCount(store_.GetTableDefCount()); });
}
kj::Promise<void> TKSDAOComponent::getTableDefName(GetTableDefNameContext c) {
  return Do(c, [&](auto p, auto r) { r.setName(store_.GetTableDefName(p.getIndex())); });
}
kj::Promise<void> TKSDAOComponent::getQueryDefCount(GetQueryDefCountContext c) {
  return Do(c, [&](auto, auto r) { r.setCount(store_.GetQueryDefCount()); });
}
kj::Promise<void> TKSDAOComponent::getQueryDefName(GetQueryDefNameContext c) {
  return Do(c, [&](auto p, auto r) { r.setName(store_.GetQueryDefName(p.getIndex())); });
}
kj::Promise<void> TKSDAOComponent::tableExists(TableExistsContext c) {
  return Do(c, [&](auto p, auto r) { r.setExists(store_.TableExists(text(p.getName()))); });
}
kj::Promise<void> TKSDAOComponent::tableOpen(TableOpenContext c) {
  return Do(c, [&](auto p, auto r) { r.setHandle(store_.TableOpen(text(p.getName()))); });
}
kj::Promise<void> TKSDAOComponent::tableCreate(TableCreateContext c) {
  return Do(c, [&](auto p, auto r) { r.setHandle(store_.TableCreate(text(p.getName()))); });
}
kj::Promise<void> TKSDAOComponent::tableClose(TableCloseContext c) {
  return Do(c, [&](auto p, auto) { store_.TableClose(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::createField(CreateFieldContext c) {
  return Do(c, [&](auto p, auto) {
    store_.CreateField(p.getHandle(), text(p.getName()), p.getType(), p.getSize(), p.getAttributes());
  });
}
kj::Promise<void> TKSDAOComponent::tableAppend(TableAppendContext c) {
  return Do(c, [&](auto p, auto) { store_.TableAppend(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::recordSetTableOpen(RecordSetTableOpenContext c) {
  return Do(c, [&](auto p, auto r) {
    r.setHandle(store_.RecordSetTableOpen(p.getTable(), p.getOpenType(), p.getOptions()));
  });
}
kj::Promise<void> TKSDAOComponent::recordSetQueryDefOpen(RecordSetQueryDefOpenContext c) {
  return Do(c, [&](auto p, auto r) {
    r.setHandle(store_.RecordSetQueryDefOpen(p.getQuery(), p.getOpenType(), p.getOptions()));
  });
}
kj::Promise<void> TKSDAOComponent::recordSetClose(RecordSetCloseContext c) {
  return Do(c, [&](auto p, auto) { store_.RecordSetClose(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::addNew(AddNewContext c) {
  return Do(c, [&](auto p, auto) { store_.AddNew(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::update(UpdateContext c) {
  return Do(c, [&](auto p, auto) { store_.Update(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::delete_(DeleteContext c) {
  return Do(c, [&](auto p, auto) { store_.Delete(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::moveFirst(MoveFirstContext c) {
  return Do(c, [&](auto p, auto) { store_.MoveFirst(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::moveLast(MoveLastContext c) {
  return Do(c, [&](auto p, auto) { store_.MoveLast(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::moveNext(MoveNextContext c) {
  return Do(c, [&](auto p, auto) { store_.MoveNext(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::movePrev(MovePrevContext c) {
  return Do(c, [&](auto p, auto) { store_.MovePrev(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::setFieldValue(SetFieldValueContext c) {
  return Do(c, [&](auto p, auto) { store_.SetFieldValue(p.getHandle(), p.getOrdinal(), ToFieldValue(p.getValue())); });
}
kj::Promise<void> TKSDAOComponent::setFieldValueString(SetFieldValueStringContext c) {
  return Do(c, [&](auto p, auto) {
    FieldValue v;
    v.kind = FieldValue::Kind::Text;
    v.bytes = text(p.getValue());
    store_.SetFieldValue(p.getHandle(), p.getOrdinal(), std::move(v));
  });
}
kj::Promise<void> TKSDAOComponent::isBOF(IsBOFContext c) {
  return Do(c, [&](auto p, auto r) { r.setFlag(store_.IsBOF(p.getHandle())); });
}
kj::Promise<void> TKSDAOComponent::isEOF(IsEOFContext c) {
  return Do(c, [&](auto p, auto r) { r.setFlag(store_.IsEOF(p.getHandle())); });
}
kj::Promise<void> TKSDAOComponent::queryDefExists(QueryDefExistsContext c) {
  return Do(c, [&](auto p, auto r) { r.setExists(store_.QueryDefExists(text(p.getName()))); });
}
kj::Promise<void> TKSDAOComponent::queryDefCreate(QueryDefCreateContext c) {
  return Do(c, [&](auto p, auto r) { r.setHandle(store_.QueryDefCreate(text(p.getName()), text(p.getSql()))); });
}
kj::Promise<void> TKSDAOComponent::queryDefOpen(QueryDefOpenContext c) {
  return Do(c, [&](auto p, auto r) { r.setHandle(store_.QueryDefOpen(text(p.getName()))); });
}
kj::Promise<void> TKSDAOComponent::queryDefClose(QueryDefCloseContext c) {
  return Do(c, [&](auto p, auto) { store_.QueryDefClose(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::queryDefAppend(QueryDefAppendContext c) {
  return Do(c, [&](auto p, auto) { store_.QueryDefAppend(p.getHandle()); });
}
kj::Promise<void> TKSDAOComponent::queryDefExecute(QueryDefExecuteContext c) {
  return Do(c, [&](auto p, auto) { store_.QueryDefExecute(p.getHandle(), p.getOptions()); });
}

}  // namespace suite::tksdata
