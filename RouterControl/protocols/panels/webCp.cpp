#include "RouterControl/protocols/panels/webCp.h"

#include <cstdio>
#include <cstring>

#include "RouterControl/config/webConfig.h"
#include "RouterControl/host/shell.h"

namespace rc {

namespace {
WebCp* thisInstance = nullptr;
}

WebCp& WebCp::Instance() {
  if (thisInstance == nullptr) thisInstance = new WebCp();
  return *thisInstance;
}

void WebCp::Reset() {
  delete thisInstance;
  thisInstance = nullptr;
}

int WebCp::Find(const char* ipAddress) const {
  for (int k = 0; k < kSlots; ++k) {
    if (slots_[k].cpid != 0 && std::strncmp(slots_[k].ipAddress, ipAddress, 16) == 0) return k;
  }
  return -1;
}

int WebCp::Login(const char* name, const char* password, const char* ipAddress) {
  WebConfig& config = WebConfig::Instance();
  if (config.Level() == 0xFFFF) {
    lastLoginError_ = "No web level in the configuration";
    return -1;
  }
  if (const int k = Find(ipAddress); k >= 0) {
    // The address holds a slot: only that slot's panel and password log in again.
    Slot& slot = slots_[k];
    if (std::strncmp(slot.name, name, 8) != 0) {
      lastLoginError_ = "Control panel is in use";
      return -1;
    }
    if (!config.PasswordMatches(slot.name, password)) {
      lastLoginError_ = "Wrong password";
      return -1;
    }
    lastLoginError_ = nullptr;
    return 0;
  }
  int free = -1;
  for (int k = 0; k < kSlots; ++k) {
    if (slots_[k].cpid == 0) free = k;
  }
  if (free < 0) {
    rtos::shellPrintf(" no slots\n");
    lastLoginError_ = "No free web panel slot";
    return -1;
  }
  const std::uint16_t cpid = config.GetCpid(name, password);
  lastLoginError_ = config.LastLoginError();
  if (cpid == 0) return -1;
  Slot& slot = slots_[free];
  slot = Slot{};
  slot.cpid = cpid;
  std::snprintf(slot.ipAddress, sizeof slot.ipAddress, "%.16s", ipAddress);
  std::snprintf(slot.name, sizeof slot.name, "%.8s", name);
  for (int k = 0; k < kDisplays; ++k) {
    slot.displays[k] = Display{0, -1, static_cast<std::uint16_t>(k), config.Level(), k};
  }
  return 0;
}

void WebCp::Logoff(const char* ipAddress) {
  const int k = Find(ipAddress);
  if (k < 0) return;
  WebConfig::Instance().ReleaseCpid(slots_[k].name);
  slots_[k] = Slot{};
}

std::optional<WebCp::Slot> WebCp::GetThisCp(const char* ipAddress) const {
  const int k = Find(ipAddress);
  if (k < 0) return std::nullopt;
  return slots_[k];
}

}  // namespace rc
