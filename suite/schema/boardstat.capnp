@0xc1966a056770c239;
# The board status server: every board's hallo and the board information it asks each
# board for, per board and per kind; subscriptions per board or for all boards (-1).
# Times: 100-ns units since 1601-01-01 UTC; logical times: the board's own 64-bit clock.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients.
interface IBoardNotify extends(Com.Unknown) {
  # infoType: one kind bit (0x01 general, 0x02 memory, 0x04 CRC, 0x08 remap, 0x10 I/O set,
  # 0x20 hallo, 0x40 pending reboot); info: the stored information of that kind.
  onBoardInfo @0 (cookie :Int32, boardNum :Int16, infoType :UInt16, length :Int16, info :Data,
                  timeStamp :UInt64, logicalTime :UInt64) -> ();
}

interface IBoardStat extends(ErrorInfo.ICvErrorInfo) {
  advise @0 (notifyIface :Com.Unknown, boardNum :Int16, infoTypeMask :UInt16) -> (status :Com.Status, cookie :Int32);
  unadvise @1 (boardNum :Int16, cookie :Int32) -> (status :Com.Status);
  getNumBoards @2 () -> (status :Com.Status, numBoards :Int16);
  getGeneralInfo @3 (boardNum :Int16) -> (status :Com.Status, generalInfo :Data, timeStamp :UInt64, logicalTime :UInt64);
  getMemInfo @4 (boardNum :Int16) -> (status :Com.Status, memInfo :Data, timeStamp :UInt64, logicalTime :UInt64);
  getCrcInfo @5 (boardNum :Int16) -> (status :Com.Status, crcInfo :Data, timeStamp :UInt64, logicalTime :UInt64);
  getRemapInfo @6 (boardNum :Int16) -> (status :Com.Status, remapInfo :Data, timeStamp :UInt64, logicalTime :UInt64);
  getIOSetInfo @7 (boardNum :Int16) -> (status :Com.Status, iosetInfo :Data, timeStamp :UInt64, logicalTime :UInt64);
  getHelloInfo @8 (boardNum :Int16) -> (status :Com.Status, halloInfo :Data, timeStamp :UInt64);
  requestAllBoardInfo @9 () -> (status :Com.Status);
}

interface IBoardStat2 extends(ErrorInfo.ICvErrorInfo) {
  requestBoardInfo @0 (boardNum :Int16) -> (status :Com.Status);
  requestRemapInfo @1 (boardNum :Int16) -> (status :Com.Status);
  requestIOSetInfo @2 (boardNum :Int16) -> (status :Com.Status);
}

interface IBoardStat3 extends(ErrorInfo.ICvErrorInfo) {
  getPendingRebootInfo @0 (boardNum :Int16) -> (status :Com.Status, pendingRebootInfo :Data, timeStamp :UInt64,
                                                logicalTime :UInt64);
}

# The class BoardStatComponent serves all three.
interface BoardStatClass extends(IBoardStat, IBoardStat2, IBoardStat3) {}
