@0xd3c6f0a1b2e4975b;
# The router control server: switch, physical switch, security and restore requests from
# this PC to the control processors of the active set. Lists carry one element per entry and
# are all of one length; levels, inputs, outputs, panels and codes are 16-bit words.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

interface IMatrixControl extends(ErrorInfo.ICvErrorInfo) {
  # The server's 16-bit property: kept and handed back, changing nothing else.
  getProperty @0 () -> (status :Com.Status, value :Int16);
  putProperty @1 (value :Int16) -> (status :Com.Status);
  # One logical switch list (at most 18 entries); modes empty: every entry a plain take. The
  # request carries `panel`, or the server's own setting when it is -1.
  switchList @2 (levels :List(UInt16), inputs :List(UInt16), outputs :List(UInt16), modes :List(UInt16),
                 panel :Int16 = -1) -> (status :Com.Status);
  # One physical switch list: the switcher level, physical inputs and outputs.
  physicalSwitch @3 (levels :List(UInt16), inputs :List(UInt16), outputs :List(UInt16)) -> (status :Com.Status);
  # One lock/protect request (at most 21 entries): codes 1 lock, 2 unlock, 3 protect,
  # 4 unprotect, 5 release whatever panel holds it.
  securityRequests @4 (codes :List(UInt16), levels :List(UInt16), outputs :List(UInt16)) -> (status :Com.Status);
  # A restore list (at most 18 entries): one switch list with one panel per entry, then one
  # lock/protect request for the entries whose code is not 0 (1 lock, 3 protect) held for
  # their panels.
  restoreList @5 (levels :List(UInt16), inputs :List(UInt16), outputs :List(UInt16), codes :List(UInt16),
                  panels :List(UInt16)) -> (status :Com.Status);
}
