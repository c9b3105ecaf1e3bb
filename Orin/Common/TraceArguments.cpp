#include "Orin/Common/TraceArguments.h"

#include <cxxabi.h>

#include <cstdlib>

namespace orin::common {

std::string shortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
  if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

}  // namespace orin::common
