@0xa0331034e7398b29;
# The suite data server: databases by name, tables, record sets and query definitions by
# handle.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# A field value.
struct Variant {
  union {
    empty @0 :Void;
    int16 @1 :Int16;
    int32 @2 :Int32;
    double @3 :Float64;
    # A date: days since 1899-12-30 with the time of day as the fraction, local time.
    date @4 :Float64;
    text @5 :Text;
    bytes @6 :Data;
  }
}

interface ITKSDAO extends(ErrorInfo.ICvErrorInfo) {
  compactDatabase @0 (name :Text) -> (status :Com.Status);
  databaseExists @1 (name :Text) -> (status :Com.Status, exists :Bool);
  databaseCreate @2 (name :Text) -> (status :Com.Status);
  databaseOpen @3 (name :Text) -> (status :Com.Status);
  databaseClose @4 () -> (status :Com.Status);
  getTableDefCount @5 () -> (status :Com.Status, count :Int32);
  getTableDefName @6 (index :Int32) -> (status :Com.Status, name :Text);
  getQueryDefCount @7 () -> (status :Com.Status, count :Int32);
  getQueryDefName @8 (index :Int32) -> (status :Com.Status, name :Text);
  tableExists @9 (name :Text) -> (status :Com.Status, exists :Bool);
  tableOpen @10 (name :Text) -> (status :Com.Status, handle :Int32);
  tableCreate @11 (name :Text) -> (status :Com.Status, handle :Int32);
  tableClose @12 (handle :Int32) -> (status :Com.Status);
  createField @13 (handle :Int32, name :Text, type :Int16, size :Int32, attributes :Int32) -> (status :Com.Status);
  tableAppend @14 (handle :Int32) -> (status :Com.Status);
  recordSetTableOpen @15 (table :Int32, openType :Int32, options :Int32) -> (status :Com.Status, handle :Int32);
  recordSetQueryDefOpen @16 (query :Int32, openType :Int32, options :Int32) -> (status :Com.Status, handle :Int32);
  recordSetClose @17 (handle :Int32) -> (status :Com.Status);
  addNew @18 (handle :Int32) -> (status :Com.Status);
  update @19 (handle :Int32) -> (status :Com.Status);
  delete @20 (handle :Int32) -> (status :Com.Status);
  moveFirst @21 (handle :Int32) -> (status :Com.Status);
  moveLast @22 (handle :Int32) -> (status :Com.Status);
  moveNext @23 (handle :Int32) -> (status :Com.Status);
  movePrev @24 (handle :Int32) -> (status :Com.Status);
  setFieldValue @25 (handle :Int32, ordinal :Int32, value :Variant) -> (status :Com.Status);
  setFieldValueString @26 (handle :Int32, ordinal :Int32, value :Text) -> (status :Com.Status);
  isBOF @27 (handle :Int32) -> (status :Com.Status, flag :Bool);
  isEOF @28 (handle :Int32) -> (status :Com.Status, flag :Bool);
  queryDefExists @29 (name :Text) -> (status :Com.Status, exists :Bool);
  queryDefCreate @30 (name :Text, sql :Text) -> (status :Com.Status, handle :Int32);
  queryDefOpen @31 (name :Text) -> (status :Com.Status, handle :Int32);
  queryDefClose @32 (handle :Int32) -> (status :Com.Status);
  queryDefAppend @33 (handle :Int32) -> (status :Com.Status);
  queryDefExecute @34 (handle :Int32, options :Int32) -> (status :Com.Status);
}
