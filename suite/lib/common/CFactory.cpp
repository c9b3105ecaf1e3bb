// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/lib/common/CFactory.h"

#include "platform/com/common/ClassTable.h"
#include "platform/registry/SettingsStore.h"

namespace suite::common {

using namespace platform::com;

namespace {

Created failed(std::string text) {
  ReportFailure(text);
  Created c;
  c.code = E_FAIL;
  c.errorText = std::move(text);
  return c;
}

// The steps before a component serves: an outer object is refused for another interface
// than Unknown (the create function is not called), then the component is made (inside
// `inner` when the class offers it), initialised and asked for the interface. S_OK with
// `server` and `component` set, or the refusal. Throws what the create function throws.
Created make(const FactoryData& entry, const void* outer, CUnknown* inner, std::uint64_t iid,
             kj::Own<capnp::Capability::Server>& server, CUnknown*& component) {
  Created c;
  if (outer && iid != capnp::typeId<platform::com::schema::Unknown>()) {
    c.code = CLASS_E_NOAGGREGATION;
    c.errorText = "Aggregation is offered for IUnknown only";
    return c;
  }
  server = inner && entry.createInner ? entry.createInner(component, inner) : entry.create(component);
  HRESULT hr = component->Initialize();
  if (FAILED(hr)) {
    c.code = hr;
    c.errorText = "The component could not be initialised";
    return c;
  }
  if (!entry.answers(iid)) {
    c.code = E_NOINTERFACE;
    c.errorText = "the class has no such interface";
    return c;
  }
  c.code = S_OK;
  return c;
}

Created made(CUnknown* component, kj::Own<capnp::Capability::Server> server) {
  Created c;
  c.component = dynamic_cast<Component*>(component);
  c.server = server.get();
  c.object = capnp::Capability::Client(kj::mv(server));
  c.code = S_OK;
  return c;
}

constexpr const char* kUnknownException = "Caught an unknown exception in CFactory::CreateInstance";

}  // namespace

Created CFactory::CreateInstance(const FactoryData& entry, const void* outer, std::uint64_t iid) {
  try {
    kj::Own<capnp::Capability::Server> server;
    CUnknown* component = nullptr;
    auto c = make(entry, outer, nullptr, iid, server, component);
    if (FAILED(c.code))
      return c;
    return made(component, kj::mv(server));
  } catch (const std::exception& e) {
    return failed(e.what());
  } catch (...) {
    return failed(kUnknownException);
  }
}

kj::Promise<Created> CFactory::CreateInstanceOnLoop(const FactoryData& entry, CUnknown* outer, std::uint64_t iid) {
  try {
    kj::Own<capnp::Capability::Server> server;
    CUnknown* component = nullptr;
    auto c = make(entry, outer, outer, iid, server, component);
    if (FAILED(c.code))
      return c;
    auto ready = component->InitializeOnLoop();
    return ready.then(
        [component, server = kj::mv(server)](std::string failure) mutable -> Created {
          // A failed component goes with its server object.
          if (!failure.empty())
            return failed(std::move(failure));
          return made(component, kj::mv(server));
        },
        [](kj::Exception&& e) { return failed(e.getDescription().cStr()); });
  } catch (const std::exception& e) {
    return failed(e.what());
  } catch (...) {
    return failed(kUnknownException);
  }
}

ServerDescription CFactory::Describe(std::string applicationName, std::vector<FactoryData> table,
                                     CommandLine commandLine) {
  ServerDescription d;
  d.applicationName = std::move(applicationName);
  for (auto& entry : table)
    d.classes.push_back({entry.registration, [entry](std::uint64_t iid) { return CreateInstance(entry, nullptr, iid); },
                         [entry](std::uint64_t iid) { return CreateInstanceOnLoop(entry, nullptr, iid); }});
  if (commandLine)
    d.commandLine = std::move(commandLine);
  return d;
}

void CFactory::RegisterAll(const std::vector<FactoryData>& table, const std::string& program) {
  platform::registry::SettingsStore store;
  ClassTable classes(store);
  for (const auto& entry : table) classes.registerServer(entry.registration, program);
}

void CFactory::RegisterAppIDs(const std::vector<FactoryData>& table, const std::string& applicationName,
                              const std::string& program) {
  platform::registry::SettingsStore store;
  std::vector<ClassRegistration> registrations;
  for (const auto& entry : table) registrations.push_back(entry.registration);
  ClassTable(store).registerAppIds(registrations, applicationName, program);
}

void CFactory::UnregisterAll(const std::vector<FactoryData>& table, const std::string& program) {
  platform::registry::SettingsStore store;
  ClassTable classes(store);
  for (const auto& entry : table) {
    classes.unregisterAppId(entry.registration.clsid, program);
    classes.unregisterServer(entry.registration);
  }
}

void CFactory::UnregisterAppID(const FactoryData& entry, const std::string& program) {
  platform::registry::SettingsStore store;
  ClassTable(store).unregisterAppId(entry.registration.clsid, program);
}

FactoryData ConsoleFactory(std::string clsid, std::string friendlyName, std::string progId,
                           std::string versionIndependentProgId) {
  return Factory<TKSConsoleComponent>(
      {std::move(clsid), std::move(friendlyName), std::move(progId), std::move(versionIndependentProgId), {}, false},
      [] { return kj::heap<TKSConsoleComponent>(); });
}

}  // namespace suite::common
