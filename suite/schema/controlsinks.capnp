@0xe0f4b6a37c15d982;
# The router status controls' one notify object: status changes and switch responses.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Router = import "/suite/schema/routerstat.capnp";

interface RouterStatusSink extends(Router.IRouterNotify, Router.IRouterNotify3) {}
