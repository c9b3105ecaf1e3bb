@0xcc5b3af79adb2e7c;
# The machine status server: the state of every machine of the machine-control table with
# the time it changed; subscriptions per machine or for all machines (-1).
# Times: 100-ns units since 1601-01-01 UTC.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients.
interface IMachNotify extends(Com.Unknown) {
  onMachineStatus @0 (cookie :Int32, machineNum :Int16, state :UInt16, timeStamp :UInt64) -> ();
}

interface IMachStat extends(ErrorInfo.ICvErrorInfo) {
  getState @0 (machineNum :Int16) -> (status :Com.Status, state :UInt16);
  advise @1 (notifyIface :Com.Unknown, machineNum :Int16) -> (status :Com.Status, cookie :Int32);
  # machineNum is not used: the cookie names the subscription.
  unadvise @2 (machineNum :Int16, cookie :Int32) -> (status :Com.Status);
  getNumberOfMachines @3 () -> (status :Com.Status, numMachines :Int16);
  getStateAndTime @4 (machineNum :Int16) -> (status :Com.Status, state :UInt16, timeStamp :UInt64);
}
