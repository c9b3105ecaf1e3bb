@0xbdbbe371e51439b5;
# The log server: logging into the event-log database on and off, errors of the client's
# own, the log flags and the purge setting. The log component also answers the control
# center's ICommandDeckNotify, through which a set change closes and reopens logging.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";
using CommandDeck = import "/suite/schema/commanddeck.capnp";

interface IJournalServer extends(ErrorInfo.ICvErrorInfo) {
  # 1 while a database is open, else 0.
  isLogging @0 () -> (status :Com.Status, isLogging :UInt8);
  # errorsOnly: non-zero logs the error table alone.
  startLogging @1 (errorsOnly :UInt8) -> (status :Com.Status);
  stopLogging @2 () -> (status :Com.Status);
  # text: read up to its first NUL, never beyond length bytes.
  logError @3 (length :Int16, text :Data) -> (status :Com.Status);
}

interface IJournalServer2 extends(ErrorInfo.ICvErrorInfo) {
  # One bit per log flag: 0x001 router status, 0x002 machine status, 0x004 board general,
  # 0x008 board memory, 0x010 board CRC, 0x020 board remap, 0x040 board I/O set,
  # 0x080 board hallo, 0x100 errors, 0x200 board status (CardWatch).
  setLogFlags @0 (flags :UInt16) -> (status :Com.Status);
  getLogFlags @1 () -> (status :Com.Status, flags :UInt16);
  # purgeType: 1 hours, 2 days, 3 weeks.
  setPurge @2 (purgeType :UInt16, purgeCount :Int16) -> (status :Com.Status);
  getPurge @3 () -> (status :Com.Status, purgeType :UInt16, purgeCount :Int16);
}

# What the log component serves.
interface LogComponentClass extends(IJournalServer, IJournalServer2, CommandDeck.ICommandDeckNotify) {}
