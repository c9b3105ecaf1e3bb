#include "suite/servers/TKSServer/ServerInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/registry/SettingsStore.h"

namespace suite::tksserver {

OsVersion OsVersionFromRelease(const std::string& release) {
  OsVersion v;
  v.platform = 2;
  std::int64_t* fields[] = {&v.major, &v.minor, &v.build};
  std::size_t at = 0;
  for (auto* field : fields) {
    std::int64_t n = 0;
    bool any = false;
    while (at < release.size() && release[at] >= '0' && release[at] <= '9' && n < (std::int64_t{1} << 40)) {
      n = n * 10 + (release[at++] - '0');
      any = true;
    }
    if (!any)
      break;
    *field = n;
    if (at >= release.size() || release[at] != '.')
      break;
    ++at;
  }
  return v;
}

std::optional<OsVersion> QueryOsVersion() {
  struct utsname name {};
  if (::uname(&name) != 0)
    return std::nullopt;
  return OsVersionFromRelease(name.release);
}

std::string ComputerName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0)
    return "Not Available";
  std::string name(host);
  if (name.empty() || name.size() >= 32)
    return "Not Available";
  return name;
}

double AutomationDateNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&t, &local);
  // Days from 1899-12-30 to the local date (civil-from-days inverse).
  int y = local.tm_year + 1900;
  unsigned m = static_cast<unsigned>(local.tm_mon + 1);
  unsigned d = static_cast<unsigned>(local.tm_mday);
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long daysSince1970 = static_cast<long>(era) * 146097 + static_cast<long>(doe) - 719468;
  const long daysSince1899 = daysSince1970 + 25569;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  return static_cast<double>(daysSince1899) + seconds / 86400.0;
}

RegistryResult ReadRegistryValue(platform::registry::Hive root, const std::string& keyPath,
                                 const std::string& valueName, int kind, const RegistryResult& fallback) {
  platform::registry::SettingsStore store;
  const auto stored = store.bytes(root, keyPath, valueName);
  if (!stored)
    return fallback;
  const std::string& bytes = *stored;
  switch (kind) {
    case 1:
      if (bytes.size() > 1024)
        return fallback;
      if (bytes.empty())
        throw RegistryReadError{};
      return bytes.substr(0, bytes.size() - 1);
    case 3:
      if (bytes.size() > 4096)
        return fallback;
      return platform::registry::Bytes(bytes.begin(), bytes.end());
    case 4: {
      if (bytes.size() > 4)
        return fallback;
      return static_cast<std::int32_t>(platform::registry::littleEndianNumber(bytes));
    }
    default:
      return fallback;
  }
}

}  // namespace suite::tksserver
