@0xdf14ab3a2242a8d3;
# The master-control information server: per board, the 18 slot values of each channel it
# serves (16 bus sources, KEY 1, KEY 2; each an entry number of the channel's input set,
# -1 none), and the delegation state of master-control panels 0 to 14. The values are
# what the server was last told by its driver; a change is announced to every subscriber.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients.
interface IVantorInfoNotify extends(Com.Unknown) {
  # A panel's delegation changed. time: days since 1899-12-30 (local time).
  onDelegationChanged @0 (cookie :Int32, time :Float64) -> ();
  # The slots of a board's channels changed.
  onSourcesChanged @1 (board :Int16, cookie :Int32, time :Float64) -> ();
}

interface IVantorInfo extends(ErrorInfo.ICvErrorInfo) {
  # notifyIface must answer IVantorInfoNotify.
  advise @0 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  unadvise @1 (cookie :Int32) -> (status :Com.Status);
  # The board's 18 slot values; -1 in each for a board never told.
  getSlots @2 (board :Int16) -> (status :Com.Status, slots :List(Int16));
  # The delegation states of panels 0 to 14; 0 for a panel never told.
  getDelegations @3 () -> (status :Com.Status, states :List(Int16));
  # Accepted; does nothing.
  firstPassDone @4 () -> (status :Com.Status);
  # The driver's side: a board's 18 slot values, announced as a change of the board.
  setSlots @5 (board :Int16, slots :List(Int16)) -> (status :Com.Status);
  # A panel's delegation state (panel 0 to 14), announced as a delegation change.
  setDelegation @6 (panel :Int16, state :Int16) -> (status :Com.Status);
}
