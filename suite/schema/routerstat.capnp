@0xccbc9676e37a9a3b;
# The router status server: the routed input of every output on every level of the active
# set, per output and level or for all outputs, refused switches, and the physical status of
# one output asked of its board. Outputs, levels and the other 16-bit values are unsigned.
# Times: 100-ns units since 1601-01-01 UTC.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients.
interface IRouterNotify extends(Com.Unknown) {
  onStatusChange @0 (cookie :Int32, output :UInt16, input :UInt16, level :UInt16, flags :UInt16, panel :UInt16,
                     rsp :UInt16, timeStamp :UInt64) -> ();
}

# Implemented by clients; never called by the server.
interface IRouterNotify2 extends(Com.Unknown) {
  onStatusChange2 @0 (cookie :Int32, a :UInt16, b :UInt16, c :UInt16, d :UInt16, e :UInt16, f :UInt16, g :UInt16,
                      timeStamp :UInt64) -> ();
}

# Implemented by clients that want refused switches.
interface IRouterNotify3 extends(Com.Unknown) {
  onSwitchResponse @0 (cookie :Int32, output :UInt16, input :UInt16, level :UInt16, word2 :UInt16, panel :UInt16,
                       rsp :UInt16, word7 :UInt16, timeStamp :UInt64) -> ();
}

interface IRouterStatus extends(ErrorInfo.ICvErrorInfo) {
  getStatus @0 (output :UInt16, level :UInt16) -> (status :Com.Status, input :UInt16, flags :UInt16);
  advise @1 (notifyIface :Com.Unknown, output :UInt16, level :UInt16) -> (status :Com.Status, cookie :Int32);
  adviseAll @2 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  unadvise @3 (output :UInt16, level :UInt16, cookie :Int32) -> (status :Com.Status);
  unadviseAll @4 (cookie :Int32) -> (status :Com.Status);
  getNumOutputs @5 () -> (status :Com.Status, numOutputs :UInt16);
  getNumLevels @6 () -> (status :Com.Status, numLevels :UInt16);
  requestPhysicalStatus @7 (notifyIface :Com.Unknown, output :UInt16, level :UInt16) -> (status :Com.Status, cookie :Int32);
  getTimeStamp @8 (output :UInt16, level :UInt16) -> (status :Com.Status, timeStamp :UInt64);
  getFullStatus @9 (output :UInt16, level :UInt16) -> (status :Com.Status, input :UInt16, flags :UInt16, panel :UInt16,
                                                       rsp :UInt16, timeStamp :UInt64);
}
