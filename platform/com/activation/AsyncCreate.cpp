// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <kj/io.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/com/activation/Activation.h"
#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/lane/Lane.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/DetachedThread.h"

namespace platform::com::detail {

namespace {

LoopInstance failed(HRESULT code, std::string text) {
  LoopInstance made;
  made.code = code;
  made.errorText = std::move(text);
  return made;
}

}  // namespace

namespace {

// A server ends the moment it has gone idle; a connection it took just before closes without an
// answer, and a new connection then reaches a new server (see createInstance).
constexpr int kAttempts = 4;

std::atomic<std::size_t> connecting{0};

// What every attempt of one creation uses: the class as the table held it when the creation
// began, and the settings read then.
struct Creation {
  std::uint64_t iid = 0;
  ClassEntry entry;
  ComSettings settings;
  std::string what;
  std::string remotePeer;
};

kj::Promise<LoopInstance> createAttempt(std::shared_ptr<const Creation> creation, int attempt);

}  // namespace

std::size_t creationsConnecting() {
  return connecting.load();
}

kj::Promise<LoopInstance> createOnLoop(std::string clsidOrProgId, std::uint64_t iid, std::string remotePeer) {
  auto& loop = ServerLoop::current();
  auto entry = loop.classes().find(clsidOrProgId);
  if (!entry)
    return failed(REGDB_E_CLASSNOTREG, "class " + clsidOrProgId + " is not in the class table");
  auto creation = std::make_shared<Creation>();
  creation->what = describeLocal(*entry);
  creation->settings = ComSettings::read(loop.store());
  creation->entry = std::move(*entry);
  creation->iid = iid;
  creation->remotePeer = std::move(remotePeer);
  return createAttempt(std::move(creation), 1);
}

namespace {

kj::Promise<LoopInstance> createAttempt(std::shared_ptr<const Creation> creation, int attempt) {
  auto& loop = ServerLoop::current();
  // The connection travels as an owned descriptor: a creation dropped while it connects (its
  // client went, or a kept component was given up) closes it, wherever it is on its way.
  auto paf = kj::newPromiseAndFulfiller<kj::AutoCloseFd>();
  auto fulfiller = std::make_shared<kj::Own<kj::PromiseFulfiller<kj::AutoCloseFd>>>(kj::mv(paf.fulfiller));
  auto error = std::make_shared<std::optional<ComError>>();
  // The fulfiller belongs to the loop's thread, as every kj object does: the connecting thread
  // hands its only reference over with the work it posts and keeps none, so the last
  // reference always goes on the loop (a copy kept here could be the last one dropped, on
  // this thread, against a promise the loop is destroying). The thread reaches the loop by its
  // mailbox, since the server may end while it connects.
  ++connecting;
  struct Handed {
    ~Handed() { --connecting; }
  };
  auto handed = std::make_shared<Handed>();
  platform::sys::StartDetached([mailbox = loop.mailbox(), creation, fulfiller = std::move(fulfiller), error,
                                handed = std::move(handed)]() mutable {
    int fd = -1;
    std::optional<ComError> failure;
    try {
      fd = connectOrStart(creation->entry, creation->settings, creation->what);
    } catch (const ComError& e) {
      failure = e;
    } catch (const std::exception& e) {
      failure = ComError(CO_E_SERVER_EXEC_FAILURE, creation->what + ": " + e.what());
    }
    mailbox->post([fulfiller = std::move(fulfiller), fd, failure = std::move(failure), error = std::move(error)] {
      *error = failure;
      (*fulfiller)->fulfill(kj::AutoCloseFd(fd));
    });
    handed.reset();
  });
  return paf.promise.then(
      [&loop, error, creation = std::move(creation), attempt](kj::AutoCloseFd fd) mutable -> kj::Promise<LoopInstance> {
        if (*error)
          return failed((*error)->code(), (*error)->what());
        capnp::ReaderOptions options;
        options.traversalLimitInWords = creation->settings.messageLimit / sizeof(capnp::word);
        auto connection = kj::heap<ClientConnection>(socketStream(loop.io().unixEventPort, fd.release()), options,
                                                     creation->settings.outstandingCallLimit);
        auto req = connection->factory().createInstanceRequest();
        req.setClsid(creation->entry.clsid);
        req.setIid(creation->iid);
        req.setUseLane(laneOf(*connection->stream) != nullptr);
        if (!creation->remotePeer.empty())
          req.setRemotePeer(creation->remotePeer);
        return req.send()
            .then([connection = kj::mv(connection)](auto&& response) mutable {
              LoopInstance made;
              made.code = response.getStatus().getCode();
              if (FAILED(made.code)) {
                made.errorText = response.getStatus().getErrorText();
              } else {
                capnp::Capability::Client object = response.getObject();
                // A local server offers the component on the connection's lane too, as to a client
                // program's proxy (createOver): the sinks passed in its calls are offered there, and
                // its notifications come by the lane.
                KJ_IF_MAYBE (lane, laneOf(*connection->stream)) {
                  if (response.getLane() != 0 && lane->open())
                    object = Lane::client(kj::addRef(*lane), response.getLane(), kj::mv(object));
                }
                made.object = kj::mv(object);
              }
              made.connection = kj::mv(connection);
              return made;
            })
            .catch_([creation = std::move(creation), attempt](kj::Exception&& e) mutable -> kj::Promise<LoopInstance> {
              if (attempt < kAttempts)
                return createAttempt(std::move(creation), attempt + 1);
              return failed(RPC_S_SERVER_UNAVAILABLE, creation->what + ": " + e.getDescription().cStr());
            });
      });
}

}  // namespace

}  // namespace platform::com::detail
