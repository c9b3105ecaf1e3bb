@0x8578f31f4085ac90;
# The file-transfer server: the boards' TFTP transfers reported to subscribed clients, and
# the uploads a client arms for a board.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients. client: the board's IPv4 address in network byte order;
# transfer: the transfer's number, the same in each event of one transfer.
interface IFileXferNotify extends(Com.Unknown) {
  # path: below the server's root, with "/" separators; size in bytes (a write: 0).
  transferStarted @0 (client :UInt32, transfer :UInt16, path :Text, size :UInt32, write :Bool) -> ();
  # blocks of 512 bytes done and the bytes they hold.
  transferProgress @1 (client :UInt32, transfer :UInt16, blocks :UInt32, bytes :UInt32) -> ();
  # status: 2 succeeded, 3 failed (text: why), 4 a packet timed out and was sent again
  # (timeouts: the transfer's count so far).
  transferStatus @2 (client :UInt32, transfer :UInt16, status :UInt16, timeouts :UInt32, text :Text) -> ();
}

interface IFileXfer extends(ErrorInfo.ICvErrorInfo) {
  advise @0 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  unadvise @1 (cookie :Int32) -> (status :Com.Status);
  # Lets the board (IPv4 address, network byte order) write the names (plain names
  # separated by blanks) into the upload folder for `seconds`; replaces its earlier arming.
  armUpload @2 (board :UInt32, names :Text, seconds :UInt32) -> (status :Com.Status);
  disarm @3 (board :UInt32) -> (status :Com.Status);
}

