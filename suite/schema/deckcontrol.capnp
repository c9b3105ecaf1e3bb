@0xff8f4907d746f4da;
# The machine-control server: links panels to the machines of the active set's
# machine-control table (one link per machine), carries their transport commands and
# reads their time codes; the status of a linked machine goes to the notify objects of the
# component that holds its link. Machines are numbered as the machine-control table
# numbers its entries.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients. kind: 0 released, 1 linked, 3 time code (value1..4 hours,
# minutes, seconds, frames), 4 ready tally and 5 record tally (value2 1 lit), 6 wind
# direction (bit 7 of value2 set: rewind), 7 mode letter (value1 its character code,
# value2 0 while searching).
interface IDeckNotify extends(Com.Unknown) {
  onDeckStatus @0 (cookie :Int32, machineNum :Int16, value1 :Int16, value2 :Int16, value3 :Int16,
                   value4 :Int16, kind :Int16, timeStamp :UInt64) -> ();
}

interface IDeckControl extends(ErrorInfo.ICvErrorInfo) {
  advise @0 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  unadvise @1 (cookie :Int32) -> (status :Com.Status);
  link @2 (machineNum :Int16) -> (status :Com.Status);
  release @3 (machineNum :Int16) -> (status :Com.Status);
  # command: 2 play, 3 stop, 4 rewind, 5 fast forward, 6 shuttle (parameter the signed
  # speed, 2^24 per tenth of play speed), 8 mark, 9 search, 10 record, 11 record out,
  # 12 ready.
  command @4 (machineNum :Int16, command :Int16, parameter :Int32) -> (status :Com.Status);
  getTimeCode @5 (machineNum :Int16) -> (status :Com.Status, hours :Int16, minutes :Int16,
                                          seconds :Int16, frames :Int16, extra :Int16);
}

# The simulator's own driver: what it holds of a machine, and the faults it injects.
interface IDeckSimulator extends(ErrorInfo.ICvErrorInfo) {
  getMachine @0 (machineNum :Int16) -> (status :Com.Status, name :Text, linked :Bool,
                                         transport :Text, speed :Int32, timeCode :Text,
                                         failTimeCode :Bool, dropRelease :Bool);
  # fault: "fail-timecode" or "drop-release" of one machine.
  setFault @1 (machineNum :Int16, fault :Text, on :Bool) -> (status :Com.Status);
  setLinkageMaster @2 (on :Bool) -> (status :Com.Status);
  getLinkageMaster @3 () -> (status :Com.Status, on :Bool);
  # The transport commands the machines took, oldest first (the last 256).
  getCommands @4 () -> (status :Com.Status, commands :List(SentCommand));
}

struct SentCommand {
  machineNum @0 :Int16;
  command @1 :Int16;
  parameter @2 :Int32;
}
