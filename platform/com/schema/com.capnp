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
  # `useLane`: the client calls the object through the connection's lane too (see LaneFrame);
  # `lane` is then the object's id there, 0 when the connection has none. `remotePeer`: the
  # client PC the activator creates for over this connection, which then counts against that
  # PC's limits rather than the activator's; empty for a local client.
  createInstance @0 (clsid :Text, iid :UInt64, useLane :Bool, remotePeer :Text)
      -> (status :Status, object :Capability, lane :UInt32);
  lockServer @1 (lock :Bool) -> (status :Status);
  # What `comtool ps` shows of a running server.
  serverInfo @2 () -> (status :Status, pid :Int32, connections :UInt32, components :UInt32,
                       subscriptions :UInt32, embedding :Bool);
}

# The lane of a local connection: calls whose parameters and results carry no capability,
# between the layer's own processes, beside the RPC system's messages on the same socket (a
# frame of the lane has the top bit of its first word set). A client calls an object the server
# offered at its creation; the server answers each call once; a client that lets an object go
# drops it.
# Either side may offer an object of its own on the lane: a client offers a notify sink it
# passed to the server through the RPC system when the server asks for it (LaneOffer), so that
# the server's notifications reach the sink by the lane.
struct LaneFrame {
  union {
    call @0 :LaneCall;
    answer @1 :LaneAnswer;
    drop @2 :UInt32;
    offered @3 :LaneOffered;
    answers @4 :LaneAnswers;
    calls @5 :LaneCalls;
  }
}

# The calls of the questions `first` to `first + n - 1`, in turn, of the object `object` by one
# method, each with its parameters (a struct of data alone) in `params`, a list of n structs:
# sent only to a peer that reads them (LaneOffered's `callsInRuns`), one frame for a run of a
# sink's notifications in place of a frame each. At most 4096 calls. To a peer that reads them
# too (LaneOffered's `listCallsInRuns`), the structs may hold pointers, each null or to a list of
# data (text, data, numbers) in the frame's one segment, as a call of its own would hold them.
struct LaneCalls {
  first @0 :UInt32;
  object @1 :UInt32;
  interfaceId @2 :UInt64;
  methodId @3 :UInt16;
  params @4 :AnyPointer;
}

# The answers, with empty results, of the questions `first` to `first + count - 1`: sent only to
# a peer that asked for them (LaneOffer.offer's `answersInRuns`), one frame for a run of a
# sink's acknowledgements in place of a frame each.
struct LaneAnswers {
  first @0 :UInt32;
  count @1 :UInt32;
}

# The object `object` of the sender's lane is the one whose LaneOffer.offer was called with
# `token`. `callsInRuns`: the sender reads LaneCalls frames on this lane; `listCallsInRuns`: and
# those whose parameters hold lists of data.
struct LaneOffered {
  token @0 :UInt64;
  object @1 :UInt32;
  callsInRuns @2 :Bool;
  listCallsInRuns @3 :Bool;
}

# Answered by a capability a client passed through a connection with a lane: it offers the
# object on that lane (a LaneOffered frame, sent before the answer) and answers.
interface LaneOffer {
  # `answersInRuns`: the asker reads LaneAnswers frames on this lane.
  offer @0 (token :UInt64, answersInRuns :Bool) -> ();
}

struct LaneCall {
  question @0 :UInt32;
  object @1 :UInt32;
  interfaceId @2 :UInt64;
  methodId @3 :UInt16;
  params @4 :AnyPointer;
}

struct LaneAnswer {
  question @0 :UInt32;
  union {
    results @1 :AnyPointer;
    failure @2 :LaneFailure;
  }
}

struct LaneFailure {
  type @0 :UInt8;  # kj's exception type
  description @1 :Text;
}
