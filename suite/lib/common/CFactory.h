#pragma once
// The factory-data table of a suite server: its creatable classes, the console component
// first, turned into the description that platform::com::ServerMain serves; the
// registration steps over the class table.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/com/server/Server.h"
#include "suite/lib/common/CUnknown.h"

namespace suite::common {

// One creatable class. `create` makes a component (throwing a failure text when it
// cannot); `answers` tells the interfaces its components serve.
struct FactoryData {
  platform::com::ClassRegistration registration;
  std::function<kj::Own<capnp::Capability::Server>(CUnknown*& component)> create;
  std::function<bool(std::uint64_t iid)> answers;
  // A class whose components may be made inside another component of the same server (its
  // outer object): makes one with that outer object. Unset: such a creation makes a plain one.
  std::function<kj::Own<capnp::Capability::Server>(CUnknown*& component, CUnknown* outer)> createInner = {};
};

// The factory data of a component class Impl (a CvComponent or one with `answers`), made
// by `make()`, or by `make(outer)` for a class that serves an outer object.
template <typename Impl, typename Make>
FactoryData Factory(platform::com::ClassRegistration registration, Make make) {
  FactoryData data{std::move(registration), nullptr, [](std::uint64_t iid) { return Impl::answers(iid); }};
  if constexpr (std::is_invocable_v<Make, CUnknown*>) {
    data.createInner = [make](CUnknown*& component, CUnknown* outer) -> kj::Own<capnp::Capability::Server> {
      kj::Own<Impl> impl = make(outer);
      component = impl.get();
      return kj::mv(impl);
    };
    data.create = [inner = data.createInner](CUnknown*& component) { return inner(component, nullptr); };
  } else {
    data.create = [make](CUnknown*& component) -> kj::Own<capnp::Capability::Server> {
      kj::Own<Impl> impl = make();
      component = impl.get();
      return kj::mv(impl);
    };
  }
  return data;
}

// The console component of a server: answers Unknown and ICvErrorInfo, nothing more.
class TKSConsoleComponent final : public CvComponent<schema::ICvErrorInfo> {};

class CFactory {
 public:
  // Creates a component of `entry` for interface `iid`: CLASS_E_NOAGGREGATION for an outer
  // object with another IID than Unknown (the create function is not called); a create
  // function, Initialize or query that throws ends with E_FAIL and its text, written as an
  // error record ("Caught an unknown exception in CFactory::CreateInstance" for anything
  // that is not a text).
  static platform::com::Created CreateInstance(const FactoryData& entry, const void* outer, std::uint64_t iid);
  // The same on the server's loop, waiting for the component's InitializeOnLoop; `outer`, a
  // component of this server, is handed to the class's createInner. Never rejects.
  static kj::Promise<platform::com::Created> CreateInstanceOnLoop(const FactoryData& entry, CUnknown* outer,
                                                                  std::uint64_t iid);

  // The description ServerMain serves: entry 0 is the console component, whose class id
  // is the server's AppID.
  static platform::com::ServerDescription Describe(std::string applicationName, std::vector<FactoryData> table,
                                                   platform::com::CommandLine commandLine = {});

  // The registration steps, as `-RegServer` and `-UnregServer` run them (program: the
  // server's executable).
  static void RegisterAll(const std::vector<FactoryData>& table, const std::string& program);
  static void RegisterAppIDs(const std::vector<FactoryData>& table, const std::string& applicationName,
                             const std::string& program);
  static void UnregisterAll(const std::vector<FactoryData>& table, const std::string& program);
  static void UnregisterAppID(const FactoryData& entry, const std::string& program);
  // The braced text of a class id, as the table holds it.
  static std::string CLSIDtochar(const FactoryData& entry) { return entry.registration.clsid; }
};

// The console component's factory data of a server.
FactoryData ConsoleFactory(std::string clsid, std::string friendlyName, std::string progId,
                           std::string versionIndependentProgId);

}  // namespace suite::common
