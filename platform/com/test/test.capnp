@0xae4b5e0b97a1a6d5;
# The test server's interface family.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("platform::com::test");
using Com = import "/platform/com/schema/com.capnp";

interface ITestEvents {
  notify @0 (n :UInt32) -> ();
}

# Reports alike for every subscriber but its cookie.
interface ITestReports {
  plain @0 (value :UInt64, cookie :UInt32, flags :UInt16) -> ();
  withText @1 (value :UInt64, text :Text, cookie :Int32) -> ();
}

interface ITest extends(Com.Unknown) {
  echo @0 (text :Text) -> (status :Com.Status, text :Text);
  fail @1 (text :Text) -> (status :Com.Status);
  advise @2 (sink :ITestEvents) -> (status :Com.Status, cookie :UInt32);
  unadvise @3 (cookie :UInt32) -> (status :Com.Status);
  fire @4 (count :UInt32) -> (status :Com.Status);
  subscriberCount @5 () -> (status :Com.Status, count :UInt32);
  sleep @6 (milliseconds :UInt32) -> (status :Com.Status);
  # Calls the sink `count` times before it answers.
  callBack @7 (sink :ITestEvents, count :UInt32) -> (status :Com.Status);
  processId @8 () -> (status :Com.Status, pid :Int32);
  # Throws `text` out of the method, as a fault in a server would.
  raise @9 (text :Text) -> (status :Com.Status);
  # The bytes the server's heap holds in use, by the allocator's own count.
  heapInUse @10 () -> (status :Com.Status, bytes :UInt64);
  # The calls to the live subscribers still unanswered, all subscribers together.
  unanswered @11 () -> (status :Com.Status, count :UInt64);
}
