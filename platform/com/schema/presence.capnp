@0xada244e6e53c1241;
# What a running program publishes of itself: its name and its top-level windows, which
# other programs of the same user (or group) find by caption, raise and ask to close.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("platform::com::schema");

enum WindowState {
  normal @0;
  minimized @1;
  maximized @2;
}

struct Window {
  caption @0 :Text;
  state @1 :WindowState;
}

interface Presence {
  # `started` counts the programs of the run directory in the order they began to publish.
  programName @0 () -> (name :Text, pid :Int32, started :UInt64);
  # The captions of the program's top-level windows, as its user interface last gave them.
  windows @1 () -> (windows :List(Window));
  # Restores and raises the window of this caption; false when the program has none.
  raise @2 (caption :Text) -> (found :Bool);
  # Closes the window of this caption as its user would (the program may refuse);
  # false when the program has none.
  close @3 (caption :Text) -> (found :Bool);
}
