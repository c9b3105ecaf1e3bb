@0xb4ec41d835e68400;
# The error status server: subscriptions to the control network's error reports.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

# Implemented by clients.
interface IErrNotify extends(Com.Unknown) {
  # timeOfReceipt: 100-ns units since 1601-01-01 UTC.
  onErrorStatus @0 (cookie :Int32, boardNumber :Int16, errorMask :Int32, messageSize :Int16,
                    message :Data, timeOfReceipt :UInt64) -> ();
}

interface IErrStat extends(ErrorInfo.ICvErrorInfo) {
  # notifyIface must answer IErrNotify.
  advise @0 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  unadvise @1 (cookie :Int32) -> (status :Com.Status);
}
