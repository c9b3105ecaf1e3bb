#include "suite/servers/SetupServer/CorvaneRegistry.h"

#include <arpa/inet.h>

#include "suite/lib/failure/Check.h"

namespace suite::setup {

using platform::registry::Hive;
using platform::registry::Key;
using suite::common::FailureText;

namespace {

Key openProductKey(const platform::registry::SettingsStore& store) {
  auto key = store.tryOpen(Hive::LocalMachine, CorvaneRegistry::kProductKey);
  if (!key)
    throw FailureText("Could not open a key in CorvaneRegistry::OpenKey");
  return *key;
}

// The key's path names its hive first ("HKEY_LOCAL_MACHINE\\..."); the reader's keys all
// lie in that hive.
std::string subkeyPath(const Key& key, std::string_view subkey) {
  const auto& path = key.path();
  const auto hive = path.find('\\');
  return (hive == std::string::npos ? std::string() : path.substr(hive + 1) + "\\") + std::string(subkey);
}

}  // namespace

CorvaneRegistry::CorvaneRegistry()
    : product_(openProductKey(store_)),
      network_(OpenKey(product_, "Network")),
      path_(OpenKey(product_, "Path")),
      commPort_(static_cast<std::uint16_t>(GetRegDword(network_, "Communication Port"))),
      rebootPort_(static_cast<std::uint16_t>(GetRegDword(network_, "Reboot Port"))),
      root_(GetRegString(path_, "Root")) {
  const auto base = GetRegString(network_, "Base IP Address");
  in_addr address{};
  // A text that is no dotted address reads as 255.255.255.255, as the address reader has it.
  baseAddress_ = ::inet_aton(base.c_str(), &address) ? ntohl(address.s_addr) : 0xFFFFFFFFu;
}

std::uint32_t CorvaneRegistry::GetRegDword(const Key& key, std::string_view name) {
  std::optional<std::uint32_t> value;
  try {
    value = key.number(name);
  } catch (const std::exception&) {
  }
  if (!value)
    throw FailureText("Could not get a value in CorvaneRegistry::GetRegDword");
  return *value;
}

std::string CorvaneRegistry::GetRegString(const Key& key, std::string_view name) {
  std::optional<std::string> value;
  try {
    value = key.text(name);
  } catch (const std::exception&) {
  }
  if (!value)
    throw FailureText("Could not get a value in CorvaneRegistry::GetRegString");
  return *value;
}

Key CorvaneRegistry::OpenKey(const Key& key, std::string_view subkey) const {
  std::optional<Key> opened;
  try {
    opened = store_.tryOpen(Hive::LocalMachine, subkeyPath(key, subkey));
  } catch (const std::exception&) {
  }
  if (!opened)
    throw FailureText("Could not open a key in CorvaneRegistry::OpenKey");
  return *opened;
}

Key CorvaneRegistry::CreateKey(const Key& key, std::string_view subkey) {
  try {
    return store_.create(Hive::LocalMachine, subkeyPath(key, subkey));
  } catch (const std::exception&) {
    throw FailureText("Could not create a key in CorvaneRegistry::CreateKey");
  }
}

void CorvaneRegistry::DeleteRegKey(const Key& key, std::string_view subkey) {
  CreateKey(key, subkey);
  try {
    store_.deleteTree(Hive::LocalMachine, subkeyPath(key, subkey));
  } catch (const std::exception&) {
    throw FailureText("Could not delete a key in CorvaneRegistry::DeleteRegKey");
  }
}

void CorvaneRegistry::RegisterServer(const platform::com::ClassRegistration& entry, const std::string& program,
                                     COMServerType type) {
  if (type != COMServerType::Local)
    throw FailureText("Unknown or unsupported COM Server type in CorvaneRegistry::RegisterServer.");
  platform::registry::SettingsStore store;
  platform::com::ClassTable(store).registerServer(entry, program);
}

void CorvaneRegistry::UnregisterServer(const platform::com::ClassRegistration& entry, COMServerType type) {
  if (type != COMServerType::Local)
    throw FailureText("Unknown or unsupported COM Server type in CorvaneRegistry::RegisterServer.");
  try {
    platform::registry::SettingsStore store;
    platform::com::ClassTable(store).unregisterServer(entry);
  } catch (const std::exception&) {
    throw FailureText("Could not delete a key in CorvaneRegistry::DeleteRegKey");
  }
}

std::string CorvaneRegistry::CLSIDtochar(const platform::com::ClassRegistration& entry, std::size_t bufferSize) {
  constexpr std::size_t kClsidStringSize = 39;  // the braced id and its NUL
  if (bufferSize < kClsidStringSize)
    throw FailureText("length < CLSID_STRING_SIZE in CLSIDtochar()");
  return entry.clsid;
}

std::uint32_t CorvaneRegistry::GetMulticastInterface() {
  if (!multicastInterface_) {
    try {
      multicastInterface_ = GetRegDword(network_, "Multicast Interface");
    } catch (const FailureText&) {
      multicastInterface_ = 0;
    }
  }
  return *multicastInterface_;
}

}  // namespace suite::setup
