#pragma once
// The boot line: "dev(unit,proc)host:file e=ip:mask b=ip h=ip g=ip u=user pw=password
// f=flags tn=name s=script o=other". The password never appears in show().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtos {

struct BootParams {
  std::string bootDev;  // "ata", "fei", ...
  int unitNum = 0;
  int procNum = 0;
  std::string hostName;
  std::string bootFile;
  std::string ead;  // Ethernet address, with ":ffffff00" mask when given
  std::string bad;  // backplane address
  std::string had;  // host address
  std::string gad;  // gateway address
  std::string usr;
  std::string passwd;
  int flags = 0;
  std::string targetName;
  std::string startupScript;
  std::string other;
};

class BootLine {
 public:
  // Empty, with `error` set to a reason, on malformed text.
  static std::optional<BootParams> parse(std::string_view text, std::string* error = nullptr);
  // The parameters as the boot prompt shows them, one per line; the password masked.
  static std::string show(const BootParams& params);
};

}  // namespace rtos
