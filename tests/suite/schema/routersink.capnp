@0x8369b2655f8c03e1;
# A client's notify object of the router status server that answers both of its notify
# interfaces.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::testing::schema");
using RouterStat = import "/suite/schema/routerstat.capnp";

interface RouterNotifyBoth extends(RouterStat.IRouterNotify, RouterStat.IRouterNotify3) {}
