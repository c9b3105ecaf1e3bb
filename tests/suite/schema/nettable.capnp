@0xb3c1f0a2d4e59687;
# A table class of the configuration server's pattern over the list "networkd", built into a
# test copy of the server only.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::testing::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/common/schema/errorinfo.capnp";

interface ITestNetTable extends(ErrorInfo.ICvErrorInfo) {
  getNumBoards @0 () -> (status :Com.Status, numBoards :UInt16);
  getBoardName @1 (boardNum :UInt16) -> (status :Com.Status, nameLen :UInt16, boardName :Text);
  # How many table objects of the class exist (one per composite file in use).
  tableObjects @2 () -> (status :Com.Status, count :UInt32);
}
