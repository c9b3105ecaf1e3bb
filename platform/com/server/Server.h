#pragma once
// What a component server program is made of: its classes and how each is created (the
// factory table), its command line, ServerMain, and the base of a component serving one interface.

#include <capnp/capability.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/common/ClassTable.h"
#include "platform/com/common/HResult.h"
#include "platform/com/server/ServerLoop.h"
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
  // The object's server, when it is served in this process: a lane calls it straight.
  capnp::Capability::Server* server = nullptr;
};

// One creatable class of a server: its registration and how to make one component for
// the interface `iid`.
struct FactoryEntry {
  ClassRegistration registration;
  std::function<Created(std::uint64_t iid)> create;
  // When set, used in place of `create`: a creation that waits (for a lock another process
  // holds) without blocking the loop; other calls are served meanwhile. Never rejects.
  std::function<kj::Promise<Created>(std::uint64_t iid)> createAsync = {};
};

// What a server program's command line asks of it.
struct ServerCommand {
  enum class Step { Register, Unregister };
  // Carried out in order; when there is any, the program ends after them.
  std::vector<Step> registration;
  // Started by a client: serve and end when idle. Otherwise started by hand: serve and
  // hold one lock until a close request.
  bool embedding = false;
  // End at once with this code (after --help, --version or a usage error, which the
  // command-line function printed itself).
  std::optional<int> exitCode;
};

// Reads a program's arguments (without the program's name) into what it asks.
using CommandLine = std::function<ServerCommand(const std::vector<std::string>& args)>;

// The standard command line: --help and --version; otherwise switches after '-' or '/',
// any letter case, walked in order: RegServer registers, UnregServer unregisters,
// Embedding (started by a client) ends the walk; other words are ignored.
ServerCommand standardCommandLine(const std::vector<std::string>& args);

// A server program: its application name (friendly name of its classes' AppID), its
// classes (the first class's id is the AppID of the server) and its command line.
struct ServerDescription {
  std::string applicationName;
  std::vector<FactoryEntry> classes;
  CommandLine commandLine = standardCommandLine;
  // A server whose registration script names an AppID of its own (not its first class):
  // that AppID, written as ClassTable::registerScriptAppId writes it. Empty: the first
  // class's id, written by ClassTable::registerAppIds.
  std::string scriptAppId;
  // Run on the loop once the server serves (to listen for registered messages, say); what
  // it answers is kept while the server serves and destroyed on the loop before it ends.
  std::function<std::shared_ptr<void>()> onServing = {};
};

// Exit codes of ServerMain besides 0 (ended in order), 1 (failed; the reason is logged)
// and 2 (usage): another instance already serves the installation (named on standard error
// with that instance's process id); a client's start of the server meets it while an ending
// instance still holds its lock.
inline constexpr int kExitAlreadyRunning = 3;

// The main of a server program. Its command line (the description's, by default the
// standard one) decides: registration steps write the classes to the class table or
// remove them, and the run then ends. Otherwise the server holds its instance lock,
// listens on its socket in the run directory and serves its classes on one loop; it ends
// when idle (no live component, no server lock, after the idle delay). Started by hand
// it holds one lock until a close request (SIGTERM, SIGINT).
int ServerMain(int argc, char** argv, const ServerDescription& description);

// Logs a failure that escaped a component's method; the caller receives it as E_FAIL
// with its text. A server never shows it on a screen.
void logEscapedFailure(const std::string& text);
// A dispatched call's promise whose failure is logged (logEscapedFailure) and then goes on to
// the caller. One function for every interface, out of line.
kj::Promise<void> logEscapedFailures(kj::Promise<void> promise);

// A component serving the one interface I (and Unknown): queryInterface answers those.
template <typename I>
class ComponentOf : public I::Server, public Component {
 public:
  capnp::Capability::Server::DispatchCallResult dispatchCall(
      std::uint64_t interfaceId, std::uint16_t methodId,
      capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer> context) override {
    try {
      auto result = I::Server::dispatchCall(interfaceId, methodId, context);
      result.promise = logEscapedFailures(kj::mv(result.promise));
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
  // Whether this component answers `iid`; a class serving more interfaces overrides it.
  virtual bool answersInterface(std::uint64_t iid) const { return answers(iid); }
  kj::Promise<void> queryInterface(typename schema::Unknown::Server::QueryInterfaceContext context) override {
    bool ok = answersInterface(context.getParams().getIid());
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
            c.server = impl.get();
            c.object = capnp::Capability::Client(kj::Own<capnp::Capability::Server>(kj::mv(impl)));
            c.code = S_OK;
            return c;
          }};
}

}  // namespace platform::com
