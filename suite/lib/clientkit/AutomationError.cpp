#include "suite/lib/clientkit/AutomationError.h"

#include <cstdio>

namespace suite::clientkit {

std::string codeText(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(code));
  return text;
}

std::string systemMessage(std::int32_t code) {
  struct Known {
    std::uint32_t code;
    const char* text;
  };
  static constexpr Known known[] = {
      {0x80004005, "Unspecified error"},
      {0x8007000E, "Not enough storage is available to complete this operation."},
      {0x80004002, "No such interface supported"},
      {0x80070005, "Access is denied."},
      {0x80070057, "The parameter is incorrect."},
      {0x80040154, "Class not registered"},
      {0x80080005, "Server execution failed"},
      {0x80010108, "The object invoked has disconnected from its clients."},
      {0x800706BA, "The RPC server is unavailable."},
  };
  for (const auto& k : known)
    if (k.code == static_cast<std::uint32_t>(code))
      return k.text;
  return "Unknown error " + codeText(code);
}

}  // namespace suite::clientkit
