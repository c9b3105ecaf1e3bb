#include "RouterControl/core/coreServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rc {

namespace {

CoreServices WithDefaults(CoreServices services) {
  if (!services.videoTime)
    services.videoTime = [] { return VideoStamp{}; };
  if (!services.calendarSeconds)
    services.calendarSeconds = [] { return std::int64_t{0}; };
  if (!services.timestamp)
    services.timestamp = [] { return std::uint64_t{0}; };
  if (services.timestampRate == 0)
    services.timestampRate = 1'000'000;
  if (!services.taskId)
    services.taskId = [] { return std::uint32_t{0}; };
  if (!services.assertionFailed) {
    services.assertionFailed = [](const char* expression, const char* file, int line) {
      std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
      std::abort();
    };
  }
  return services;
}

// Made at its first use; every later use finds it through detail::madeCoreServices.
CoreServices& Installed() {
  static CoreServices* const services = [] {
    static CoreServices made = WithDefaults({});
    detail::madeCoreServices.store(&made, std::memory_order_release);
    return &made;
  }();
  return *services;
}

}  // namespace

void installCoreServices(CoreServices services) {
  Installed() = WithDefaults(std::move(services));
}

const CoreServices& detail::FirstCoreServices() {
  return Installed();
}

void assertionFailed(const char* expression, std::source_location where) {
  coreServices().assertionFailed(expression, sourceBaseName(where.file_name()), static_cast<int>(where.line()));
}

const char* sourceBaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace rc
