#include "platform/com/ComSettings.h"

#include <cstdio>

#include "platform/com/HResult.h"
#include "platform/registry/SettingsStore.h"

namespace platform::com {

using platform::registry::Hive;

std::string hresultHex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

ComSettings ComSettings::read(const platform::registry::SettingsStore& store) {
  ComSettings s;
  auto key = store.tryOpen(Hive::LocalMachine, kKey);
  if (!key)
    return s;
  auto ms = [&](const char* name, std::chrono::milliseconds& out) {
    if (auto v = key->number(name))
      out = std::chrono::milliseconds(*v);
  };
  auto num = [&](const char* name, std::uint32_t& out) {
    if (auto v = key->number(name))
      out = *v;
  };
  auto text = [&](const char* name, std::string& out) {
    if (auto v = key->text(name))
      out = *v;
  };
  ms("Start Timeout", s.startTimeout);
  ms("Idle Delay", s.idleDelay);
  num("Outstanding Calls", s.outstandingCallLimit);
  text("Group", s.group);
  if (auto v = key->number("Remote Access"))
    s.remoteAccess = *v == 1;
  if (auto v = key->number("Port"); v && *v > 0 && *v < 65536)
    s.port = static_cast<std::uint16_t>(*v);
  text("Certificate File", s.certificateFile);
  text("Key File", s.keyFile);
  text("CA File", s.caFile);
  num("Message Limit", s.messageLimit);
  num("Connection Limit", s.connectionLimit);
  if (s.outstandingCallLimit == 0)
    s.outstandingCallLimit = 1;
  return s;
}

ComSettings ComSettings::read() {
  platform::registry::SettingsStore store;
  return read(store);
}

}  // namespace platform::com
