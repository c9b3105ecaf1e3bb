#pragma once
// What comtool's sources share (ComTool.cpp the commands, ComToolCalls.cpp calls by the test
// interface and subscriptions, ComToolServers.cpp the running servers, ComToolSchemas.cpp calls
// by the schema files and sessions): a command's options, a method found, the printing sink and
// the interruption of a wait for callbacks.

#include <capnp/dynamic.h>
#include <capnp/schema.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/Delivery.h"

namespace platform::com::comtool {

// The options a command takes, anywhere after it, and its other words.
struct Options {
  std::optional<std::filesystem::path> schemaPath;
  std::optional<std::string> sink;
  bool keep = false;
  std::optional<unsigned> count;
  std::optional<unsigned> fire;
  std::vector<std::string> words;
};

struct Method {
  capnp::InterfaceSchema interface;
  capnp::InterfaceSchema::Method method;
};

// Prints each call it receives: "method (params)".
class PrintingSink final : public capnp::DynamicCapability::Server {
 public:
  PrintingSink(capnp::InterfaceSchema schema, std::ostream& out, std::atomic<unsigned>& count)
      : capnp::DynamicCapability::Server(schema), out_(out), count_(count) {}
  kj::Promise<void> call(capnp::InterfaceSchema::Method method,
                         capnp::CallContext<capnp::DynamicStruct, capnp::DynamicStruct> context) override {
    if (method.getContainingInterface().getProto().getId() == capnp::typeId<schema::Unknown>()) {
      // A server asks the sink for its notify interface: it answers its own interface and
      // those it extends.
      auto iid = context.getParams().get("iid").as<std::uint64_t>();
      bool ok = getSchema().findSuperclass(iid) != nullptr;
      auto status = context.getResults().init("status").as<capnp::DynamicStruct>();
      status.set("code", ok ? S_OK : E_NOINTERFACE);
      if (!ok)
        status.set("errorText", "no such interface");
      return kj::READY_NOW;
    }
    std::string line = std::string(method.getProto().getName().cStr()) + " " + kj::str(context.getParams()).cStr();
    deliver([this, line] {
      out_ << line << std::endl;
      ++count_;
    });
    return kj::READY_NOW;
  }

 private:
  std::ostream& out_;
  std::atomic<unsigned>& count_;
};

// Set by SIGINT and SIGTERM once catchInterrupts() ran.
extern std::atomic<bool> interrupted;
// How long a wait for callbacks lasts before the interruption is looked at again; a callback
// that comes meanwhile ends the wait at once.
inline constexpr std::chrono::milliseconds kCallbackWait{50};

// The calls by the test interface (ComToolCalls.cpp).
std::optional<Method> findMethod(ComPtr<schema::Unknown>& object, const std::string& name);
// Sets the request's fields, in their order, from the arguments; false with a text for a
// missing, surplus or malformed argument.
bool fillParams(capnp::DynamicStruct::Builder params, const std::vector<std::string>& args, std::string& error);
std::string printed(capnp::DynamicValue::Reader value);
int callMethod(ComPtr<schema::Unknown>& object, const Method& m, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err);
int subscribe(ComPtr<schema::Unknown>& object, std::optional<unsigned> fire, std::ostream& out, std::ostream& err);
void catchInterrupts();
// Runs the callbacks that come, each as soon as it comes, until `done` holds or the run is
// interrupted.
void serveCallbacks(PostedQueue& queue, const std::function<bool()>& done);

// The running servers (ComToolServers.cpp).
int ps(std::ostream& out, std::ostream& err);
int stop(const std::string& name, std::ostream& out, std::ostream& err);
int runRegistration(const std::string& program, const char* flag, std::ostream& err);

// By the schema files (ComToolSchemas.cpp): call and subscribe by "Interface.method", and a session.
int schemaCommand(const std::string& cmd, const Options& o, std::ostream& out, std::ostream& err);
int session(const Options& o, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace platform::com::comtool
