@0xc4f1a9e2b7d35a61;
# The time-synchronisation server: while a client's session lives, the boards of the active
# set are sent the PC's time at a period.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

interface IClockSync extends(ErrorInfo.ICvErrorInfo) {
  # Starts this component's session: the boards are sent the time at once and then at
  # every period, until the component is released.
  startSync @0 () -> (status :Com.Status);
}
