@0xb3c1f0a2d4e59687;
# A table class of the configuration server's pattern over the list "networkd", built into a
# test copy of the server only.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::testing::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

interface ITestNetTable extends(ErrorInfo.ICvErrorInfo) {
  getNumBoards @0 () -> (status :Com.Status, numBoards :UInt16);
  getBoardName @1 (boardNum :UInt16) -> (status :Com.Status, nameLen :UInt16, boardName :Text);
  # How many table objects of the class exist (one per composite file in use).
  tableObjects @2 () -> (status :Com.Status, count :UInt32);
  getBoardAddress @3 (boardNum :UInt16) -> (status :Com.Status, addrLen :UInt16, addr :Data);
  getBoardType @4 (boardNum :UInt16) -> (status :Com.Status, boardType :UInt8);
  isRedundant @5 (boardNum :UInt16) -> (status :Com.Status, isRedundant :UInt8);
  # The board's type as a number; -1 is written before the checks, and the range is
  # checked by the accessor rather than by the list.
  getBoardTypeChecked @6 (boardNum :UInt16) -> (status :Com.Status, boardType :Int32);
}
