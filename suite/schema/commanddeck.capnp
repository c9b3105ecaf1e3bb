@0x85daf828ec2a206c;
# The control-center server: the compiled sets, the selection of one as the active set and
# the restoration of the backup, the set-change handshake with the registered clients,
# board commands and the BOOTP server's messages.
#
# Each method keeps the control center's own name; the name its clients' control uses
# stands beside it, with the same arguments and results.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients.
interface ICommandDeckNotify extends(Com.Unknown) {
  # success: 1 succeeded, 0 failed (the text through GetErrorInfo of the component called).
  selectSetComplete @0 (success :UInt8) -> ();
  restoreSetComplete @1 (success :UInt8) -> ();
  allClientsReady @2 () -> ();
  # The descriptions of the clients that were not ready, joined by ", "; length counts the NUL.
  clientTimedOut @3 (length :UInt16, text :Text) -> ();
  configChangeStarted @4 () -> ();
  configChangeCompleted @5 () -> ();
}

# Implemented by clients. length counts the NUL.
interface IBootpNotify extends(Com.Unknown) {
  fatal @0 (length :UInt16, text :Text) -> ();
  nonFatal @1 (length :UInt16, text :Text) -> ();
  info @2 (length :UInt16, text :Text) -> ();
}

interface ICommandDeck extends(ErrorInfo.ICvErrorInfo) {
  # GetSetList. names: each name and a NUL, then one more NUL; offsets[i] where name i
  # starts; size the size of names. No compiled set: count 0, size 0, both empty.
  getConfigFiles @0 () -> (status :Com.Status, count :UInt16, offsets :List(UInt16), size :UInt16, names :Data);
  # SelectSet. nameSize counts the NUL; setName a plain name of 1 to 8 characters.
  selectSet @1 (nameSize :UInt16, setName :Text, notifyIface :Com.Unknown) -> (status :Com.Status);
  # RestoreBackup.
  restoreBackup @2 (notifyIface :Com.Unknown) -> (status :Com.Status);
  # BackupExists.
  backupExists @3 () -> (status :Com.Status, exists :UInt8);
  # SendCommand. command: one of 1, 2, 4, 8, 16, 32, 64.
  sendCommand @4 (command :Int32, count :UInt16, boardNumbers :List(UInt16)) -> (status :Com.Status);
  # SetClientTimeout.
  setClientTimeout @5 (seconds :UInt16) -> (status :Com.Status);
  # IsSetChanging.
  isSetChanging @6 () -> (status :Com.Status, changing :UInt8);
  # Advise. descriptionSize counts the NUL.
  startNotify @7 (notifyIface :Com.Unknown, descriptionSize :UInt16, description :Text)
      -> (status :Com.Status, cookie :Int32);
  # Unadvise.
  stopNotify @8 (cookie :Int32) -> (status :Com.Status);
  # ReadyForConfigChange.
  readyForConfigChange @9 (cookie :Int32) -> (status :Com.Status);
  # GetActiveSetName. size: the length of the ACTSET text + 1.
  activeSetName @10 () -> (status :Com.Status, size :UInt16, name :Text);
  # GetBackupSetName.
  backupSetName @11 () -> (status :Com.Status, size :UInt16, name :Text);
  # ActiveSetExists.
  activeSetExists @12 () -> (status :Com.Status, exists :UInt8);
}

interface ICommandDeck2 extends(Com.Unknown) {
  # AdviseBootp.
  startBootpNotify @0 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  # UnadviseBootp.
  stopBootpNotify @1 (cookie :Int32) -> (status :Com.Status);
  # SelectSet, and once the set is active the command that has the boards take it up, sent
  # to every board of the set before the outcome goes to the requester: `rebootCode` 1
  # reboots every board; another code has the set decide (reboot when a board must reboot for
  # a new set, else activate when a board is of type B, else engage).
  selectAndReboot @2 (nameSize :UInt16, setName :Text, notifyIface :Com.Unknown, rebootCode :Int32)
      -> (status :Com.Status);
}

# What the control-center class serves: both interfaces.
interface CommandDeckClass extends(ICommandDeck, ICommandDeck2) {}
