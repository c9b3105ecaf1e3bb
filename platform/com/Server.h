#pragma once

#include <capnp/capability.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ClassTable.h"
#include "platform/com/HResult.h"
#include "platform/com/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"

namespace platform::com {

// Fills a result's status: the code and, on failure, its text.
void setStatus(schema::Status::Builder status, HRESULT code, std::string_view errorText = {});

// What a factory hands out for one createInstance.
struct Created {
  HRESULT code = E_FAIL;
  std::string errorText;
  Component* component = nullptr;  // the new component, when code succeeded
  kj::Maybe<capnp::Capability::Client> object;
};

// One creatable class of a server: its registration and how to make one component for
// the interface `iid`.
struct FactoryEntry {
  ClassRegistration registration;
  std::function<Created(std::uint64_t iid)> create;
};

// A server program: its application name (friendly name of its classes' AppID) and its
// classes; the first class's id is the AppID of the server.
struct ServerDescription {
  std::string applicationName;
  std::vector<FactoryEntry> classes;
};

// Exit codes of ServerMain besides 0 (ended in order), 1 (failed; the reason is logged)
// and 2 (usage).
inline constexpr int kExitAlreadyRunning = 3;

// The main of a server program. The command line: switches after '-' or '/', any letter
// case, walked in order: RegServer writes the classes to the class table, UnregServer
// removes them, Embedding (started by a client) ends the walk; a registration run then
// ends. Otherwise the server holds its instance lock, listens on its socket in the run
// directory and serves its classes on one loop; it ends when idle (no live component,
// no server lock, after the idle delay). Started without Embedding it holds one lock
// until a close request (SIGTERM, SIGINT).
int ServerMain(int argc, char** argv, const ServerDescription& description);

// Logs a failure that escaped a component's method; the caller receives it as E_FAIL
// with its text. A server never shows it on a screen.
void logEscapedFailure(const std::string& text);

// A component serving the one interface I (and Unknown): queryInterface answers those.
template <typename I>
class ComponentOf : public I::Server, public Component {
 public:
  capnp::Capability::Server::DispatchCallResult dispatchCall(
      std::uint64_t interfaceId, std::uint16_t methodId,
      capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer> context) override {
    try {
      auto result = I::Server::dispatchCall(interfaceId, methodId, context);
      result.promise = result.promise.catch_([](kj::Exception&& e) {
        logEscapedFailure(e.getDescription().cStr());
        kj::throwFatalException(kj::mv(e));
      });
      return result;
    } catch (const kj::Exception& e) {
      logEscapedFailure(e.getDescription().cStr());
      throw;
    } catch (const std::exception& e) {
      logEscapedFailure(e.what());
      throw;
    }
  }

  static bool answers(std::uint64_t iid) {
    return iid == capnp::typeId<I>() || iid == capnp::typeId<schema::Unknown>();
  }
  kj::Promise<void> queryInterface(typename schema::Unknown::Server::QueryInterfaceContext context) override {
    bool ok = answers(context.getParams().getIid());
    setStatus(context.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
    return kj::READY_NOW;
  }
};

// The factory entry of a component class Impl (a ComponentOf<I>), made with `make()`.
template <typename Impl, typename Make>
FactoryEntry factoryEntry(ClassRegistration registration, Make make) {
  return {std::move(registration), [make](std::uint64_t iid) {
            Created c;
            if (!Impl::answers(iid)) {
              c.code = E_NOINTERFACE;
              c.errorText = "the class has no such interface";
              return c;
            }
            kj::Own<Impl> impl = make();
            c.component = impl.get();
            c.object = capnp::Capability::Client(kj::Own<capnp::Capability::Server>(kj::mv(impl)));
            c.code = S_OK;
            return c;
          }};
}

}  // namespace platform::com
