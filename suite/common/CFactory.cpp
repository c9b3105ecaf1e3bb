// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/common/CFactory.h"

#include "platform/com/ClassTable.h"
#include "platform/registry/SettingsStore.h"

namespace suite::common {

using namespace platform::com;

Created CFactory::CreateInstance(const FactoryData& entry, const void* outer, std::uint64_t iid) {
  Created c;
  if (outer && iid != capnp::typeId<platform::com::schema::Unknown>()) {
    c.code = CLASS_E_NOAGGREGATION;
    c.errorText = "Aggregation is offered for IUnknown only";
    return c;
  }
  std::string text;
  try {
    CUnknown* component = nullptr;
    auto server = entry.create(component);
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
    c.component = dynamic_cast<Component*>(component);
    c.object = capnp::Capability::Client(kj::mv(server));
    c.code = S_OK;
    return c;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "Caught an unknown exception in CFactory::CreateInstance";
  }
  ReportFailure(text);
  c.code = E_FAIL;
  c.errorText = text;
  return c;
}

kj::Promise<Created> CFactory::CreateInstanceOnLoop(const FactoryData& entry, CUnknown* outer, std::uint64_t iid) {
  Created c;
  if (outer && iid != capnp::typeId<platform::com::schema::Unknown>()) {
    c.code = CLASS_E_NOAGGREGATION;
    c.errorText = "Aggregation is offered for IUnknown only";
    return c;
  }
  auto fail = [](std::string text) {
    ReportFailure(text);
    Created failed;
    failed.code = E_FAIL;
    failed.errorText = std::move(text);
    return failed;
  };
  try {
    CUnknown* component = nullptr;
    auto server = outer && entry.createInner ? entry.createInner(component, outer) : entry.create(component);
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
    auto ready = component->InitializeOnLoop();
    return ready.then(
        [component, fail, server = kj::mv(server)](std::string failure) mutable -> Created {
          if (!failure.empty())
            return fail(std::move(failure));  // the component goes with its server object
          Created made;
          made.component = dynamic_cast<Component*>(component);
          made.object = capnp::Capability::Client(kj::mv(server));
          made.code = S_OK;
          return made;
        },
        [fail](kj::Exception&& e) { return fail(e.getDescription().cStr()); });
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("Caught an unknown exception in CFactory::CreateInstance");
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
