#pragma once
// A client's connection to one server, on the RPC thread: the guarded message stream, its
// lane, and the RPC system whose bootstrap is the server's class factory.

#include <capnp/rpc-twoparty.h>

#include "platform/com/common/Log.h"
#include "platform/com/lane/Lane.h"
#include "platform/com/transport/RpcGuard.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/transport/Tls.h"
#include "platform/com/schema/com.capnp.h"

namespace platform::com::detail {

// One connection to a server, on the RPC thread.
struct ClientConnection {
  // Over a connected stream; messages larger than the options allow are refused, and so is a
  // server that resolves a promise to itself (see RpcGuard.h). The acknowledgements of the
  // notifications its sinks take by the lane wait past the turn, up to the unanswered calls a
  // server lets a subscriber leave (`outstandingCallLimit`, "Outstanding Calls"): the server only
  // counts them, and wakes for fewer (Lane::holdAcknowledgements); on a busy machine each wake
  // it is spared saves more than the frame it reads. It drops a subscriber only past that limit
  // after seconds without an answer, or past four times it: the wait (an acknowledgement's,
  // 200 ms at most once no more notifications come) keeps the first far off, and the hold keeps
  // the second so for any server whose limit is above a quarter of this one's.
  ClientConnection(kj::Own<kj::AsyncIoStream> s, capnp::ReaderOptions options, std::uint32_t outstandingCallLimit)
      : stream(guardPeerMessages(kj::mv(s), options,
                                 [](kj::StringPtr why) {
                                   logLine(std::string("ended the connection to a component server: ") + why.cStr());
                                 })),
        network(*stream, capnp::rpc::twoparty::Side::CLIENT, options),
        rpc(capnp::makeRpcClient(network)) {
    KJ_IF_MAYBE (lane, laneOf(*stream)) {
      lane->holdAcknowledgements(outstandingCallLimit);
    }
  }

  schema::ClassFactory::Client factory() {
    capnp::MallocMessageBuilder message(8);
    auto vatId = message.initRoot<capnp::rpc::twoparty::VatId>();
    vatId.setSide(capnp::rpc::twoparty::Side::SERVER);
    return rpc.bootstrap(vatId).castAs<schema::ClassFactory>();
  }

  kj::Own<TlsSetup> tls;  // for a connection to another PC; outlives its stream
  kj::Own<capnp::MessageStream> stream;
  capnp::TwoPartyVatNetwork network;
  capnp::RpcSystem<capnp::rpc::twoparty::VatId> rpc;
};

}  // namespace platform::com::detail

namespace platform::com {
// A client's connection to a server, as a link that keeps one holds it.
using ClientConnection = detail::ClientConnection;
}  // namespace platform::com
