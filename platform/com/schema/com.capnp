@0xdd75973c5e6c51ae;
# The layer's own interfaces: the class factory a server's socket serves and the
# base of every component interface.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("platform::com::schema");

# Carried by every result: the call's result code and, on failure, its text.
struct Status {
  code @0 :Int32;
  errorText @1 :Text;
}

interface Unknown {
  queryInterface @0 (iid :UInt64) -> (status :Status);
}

interface ClassFactory {
  createInstance @0 (clsid :Text, iid :UInt64) -> (status :Status, object :Capability);
  lockServer @1 (lock :Bool) -> (status :Status);
  # What `comtool ps` shows of a running server.
  serverInfo @2 () -> (status :Status, pid :Int32, connections :UInt32, components :UInt32,
                       subscriptions :UInt32, embedding :Bool);
}
