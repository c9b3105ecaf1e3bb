#include "platform/com/common/ComSettings.h"

#include <charconv>
#include <cstdio>
#include <variant>

#include "platform/com/common/HResult.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/Value.h"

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
  // A number stored as a number or as its decimal text; one that is neither, or out of
  // [min, max], keeps the default and is noted with its name. The value is looked up once,
  // whatever its kind: a creation reads these settings each time it begins.
  auto number = [&](const char* name, std::uint32_t min, std::uint32_t max) -> std::optional<std::uint32_t> {
    std::string shown;
    const auto value = key->value(name);
    if (!value)
      return std::nullopt;
    if (platform::registry::isNumber(*value)) {
      const auto v = std::get<std::uint32_t>(*value);
      if (v >= min && v <= max)
        return v;
      shown = std::to_string(v);
    } else if (platform::registry::isText(*value)) {
      const auto* t = &std::get<std::string>(*value);
      std::uint32_t parsed = 0;
      auto [end, ec] = std::from_chars(t->data(), t->data() + t->size(), parsed);
      if (ec == std::errc() && end == t->data() + t->size() && !t->empty() && parsed >= min && parsed <= max)
        return parsed;
      shown = "\"" + *t + "\"";
    } else {
      return std::nullopt;
    }
    s.refused.push_back("the setting \"" + std::string(name) + "\" is " + shown + ", not a number from " +
                        std::to_string(min) + " to " + std::to_string(max));
    return std::nullopt;
  };
  auto ms = [&](const char* name, std::chrono::milliseconds& out) {
    if (auto v = number(name, 0, UINT32_MAX))
      out = std::chrono::milliseconds(*v);
  };
  auto num = [&](const char* name, std::uint32_t& out) {
    if (auto v = number(name, 0, UINT32_MAX))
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
  if (auto v = number("Remote Access", 0, 1))
    s.remoteAccess = *v == 1;
  if (auto v = number("Port", 1, 65535))
    s.port = static_cast<std::uint16_t>(*v);
  text("Certificate File", s.certificateFile);
  text("Key File", s.keyFile);
  text("CA File", s.caFile);
  num("Message Limit", s.messageLimit);
  num("Connection Limit", s.connectionLimit);
  if (auto v = number("Peer Connection Limit", 1, UINT32_MAX))
    s.peerConnectionLimit = *v;
  if (auto v = number("Peer Connections Per Minute", 1, UINT32_MAX))
    s.peerConnectionsPerMinute = *v;
  if (auto v = number("First Call Timeout", 1, UINT32_MAX))
    s.firstCallTimeout = std::chrono::milliseconds(*v);
  if (auto v = number("Quiet Time", 0, UINT32_MAX))
    s.quietTime = std::chrono::milliseconds(*v);
  if (s.outstandingCallLimit == 0)
    s.outstandingCallLimit = 1;
  return s;
}

void ComSettings::requireUsable(std::initializer_list<const char*> names) const {
  for (const char* name : names)
    for (const auto& text : refused)
      if (text.find("\"" + std::string(name) + "\"") != std::string::npos)
        throw ComError(E_INVALIDARG, text + " (" + std::string("HKLM\\") + kKey + ")");
}

ComSettings ComSettings::read() {
  platform::registry::SettingsStore store;
  return read(store);
}

}  // namespace platform::com
