// Whole Cap'n Proto RPC messages of any bytes on one end of a socket pair, the other end a party
// of the component layer. The first byte chooses which: even, a component server's connection
// (its guard in front of the RPC system, a class factory as its bootstrap) reading what a client
// sent; odd, a client's connection (as a program's runtime makes one) that asks the factory
// for an instance and the server's figures and reads what the server answered. Its next bit
// chooses the guard's form: clear, the messages of a local socket's stream, framed in its read
// buffer, with the connection's lane beside them (frames marked in their first word, the
// server's factory offered there); set, the byte stream of any other connection (as over TLS). The peer
// closes after its bytes, and the party must drop the connection. Each input runs again and
// again: the last connections may leave the heap hardly fuller than the ones before them left it
// (the allocator's own count of bytes in use), so a connection cannot cost its party memory for
// good; a leak checker, where there is one, holds each run to the same.
#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>
#include <malloc.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define COM_RPC_EXACT_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COM_RPC_EXACT_HEAP 1
#endif
#endif
#ifdef COM_RPC_EXACT_HEAP
// The sanitizer runtime's own count of the bytes allocated now (GCC's and clang's runtimes
// both have it; only clang ships the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/com/activation/ClientConnection.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/lane/Lane.h"
#include "platform/com/transport/RpcGuard.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/schema/com.capnp.h"
#include "fuzz/fuzzCheck.h"

namespace {

namespace schema = platform::com::schema;

// A server with no classes: every request is answered with a failure.
class NoClasses final : public schema::ClassFactory::Server {
 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    auto status = context.getResults().initStatus();
    status.setCode(static_cast<std::int32_t>(0x80040111));  // the class is not available
    status.setErrorText("this server has no class " + std::string(context.getParams().getClsid().cStr()));
    return kj::READY_NOW;
  }
  kj::Promise<void> lockServer(LockServerContext context) override {
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
  kj::Promise<void> serverInfo(ServerInfoContext context) override {
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
};

kj::AsyncIoContext& Io() {
  static kj::AsyncIoContext* io = new kj::AsyncIoContext(kj::setupAsyncIo());
  return *io;
}

// The bytes the program holds in blocks it has not freed. Under AddressSanitizer glibc's count
// sees none of them (its allocator takes every block), and the sanitizer's count is exact: a
// freed block is counted free at once, with no per-thread cache of freed blocks counted in use.
#ifdef COM_RPC_EXACT_HEAP
constexpr bool kExactHeapCount = true;
std::size_t ComRpcHeapInUse() {
  return __sanitizer_get_current_allocated_bytes();
}
#else
constexpr bool kExactHeapCount = false;
std::size_t ComRpcHeapInUse() {
  return ::mallinfo2().uordblks;
}
#endif

capnp::ReaderOptions Options() {
  capnp::ReaderOptions options;
  options.traversalLimitInWords = (8u << 20) / sizeof(capnp::word);
  return options;
}

// The peer writes its bytes and closes the connection, as a hostile client does; the party must
// then drop it (`done`); the bound only ends a wait that would never end, however loaded the machine.
void Exchange(kj::Own<kj::AsyncIoStream> peer, const std::uint8_t* data, std::size_t size, kj::Promise<void> done) {
  auto& io = Io();
  peer->write(data, size).catch_([](kj::Exception&&) {}).wait(io.waitScope);
  peer = nullptr;
  auto timeout = io.provider->getTimer().afterDelay(5 * kj::MINUTES).then([] {
    fuzz::Require(false, "the party ends the connection");
  });
  done.catch_([](kj::Exception&&) {}).exclusiveJoin(kj::mv(timeout)).wait(io.waitScope);
}

void Server(kj::Own<kj::AsyncIoStream> end, kj::Own<kj::AsyncIoStream> peer, const std::uint8_t* data, std::size_t size) {
  auto stream = platform::com::guardPeerMessages(kj::mv(end), Options(), [](kj::StringPtr) {});
  capnp::Capability::Client factory = kj::heap<NoClasses>();
  // Over a local socket the factory is offered on the lane too, as a server offers what it makes
  // (object 1): the peer's frames of the lane reach it there.
  KJ_IF_MAYBE (lane, platform::com::laneOf(*stream)) {
    lane->offer(factory);
  }
  capnp::TwoPartyVatNetwork network(*stream, capnp::rpc::twoparty::Side::SERVER, Options());
  auto rpc = capnp::makeRpcServer(network, kj::mv(factory));
  Exchange(kj::mv(peer), data, size, network.onDisconnect());
}

void Client(kj::Own<kj::AsyncIoStream> end, kj::Own<kj::AsyncIoStream> peer, const std::uint8_t* data, std::size_t size) {
  platform::com::detail::ClientConnection connection(kj::mv(end), Options(),
                                                     platform::com::ComSettings{}.outstandingCallLimit);
  auto factory = connection.factory();
  auto create = factory.createInstanceRequest();
  create.setClsid("{00000000-0000-0000-0000-000000000001}");
  create.setIid(1);
  auto created = create.send().then([](auto&& r) { (void)r.getStatus().getCode(); }).catch_([](kj::Exception&&) {});
  auto info = factory.serverInfoRequest().send().then([](auto&& r) { (void)r.getPid(); }).catch_([](kj::Exception&&) {});
  Exchange(kj::mv(peer), data, size, connection.network.onDisconnect());
}

void Connection(const std::uint8_t* data, std::size_t size) {
  auto& io = Io();
  int fds[2];
  fuzz::Require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "a socket pair");
  auto& low = io.lowLevelProvider;
  auto peer = low->wrapSocketFd(fds[0], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
  // The party's end is the stream that servers and clients use on a local socket, or another.
  auto end = data[0] & 2 ? low->wrapSocketFd(fds[1], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP)
                         : platform::com::socketStream(io.unixEventPort, fds[1]);
  if (data[0] & 1)
    Client(kj::mv(end), kj::mv(peer), data + 1, size - 1);
  else
    Server(kj::mv(end), kj::mv(peer), data + 1, size - 1);
  io.waitScope.poll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  // The first connections may leave what the library keeps for good (caches, pools grown once)
  // and what the allocator keeps at hand for reuse: glibc's per-thread cache holds up to 7 freed
  // blocks of each size, and counts them in use. Two more after them may leave no more than a
  // small part of what one connection takes. Where the count is exact (the sanitizer's), one
  // connection warms the caches and one after it is measured. A held acknowledgement leaves on
  // a 20-ms timer of the real clock, so a round the process was kept from running through may
  // end with one timer and its message still held: a leak fills every round, so three rounds
  // are given the chance.
  const int warming = kExactHeapCount ? 1 : 8, measured = kExactHeapCount ? 1 : 2;
  for (int i = 0; i < warming; ++i) Connection(data, size);
  bool held = false;
  for (int round = 0; round < 3 && !held; ++round) {
    const auto warm = ComRpcHeapInUse();
    for (int i = 0; i < measured; ++i) Connection(data, size);
    held = ComRpcHeapInUse() <= warm + 1024;
  }
  fuzz::Require(held, "connections leave their party no fuller than the one before them");
  return 0;
}
