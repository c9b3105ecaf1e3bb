// BOOTP replies and the reply saved as BOOTP.DAT: the values taken from the reply and its
// vendor extensions. A refused reply leaves every value as it was.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/bootpMessage.h"
#include "fuzz/fuzzBoard.h"

namespace {

std::string Values(const rc::BootpInfo& info) {
  return std::to_string(info.CommPort()) + "|" + std::to_string(info.RebootPort()) + "|" +
         std::to_string(info.AppCrc()) + "|" + std::to_string(info.ConfigCrc()) + "|" +
         std::to_string(info.SubnetMask()) + "|" + info.GatewayText() + "|" + info.ServerText() + "|" +
         info.BoardIpText() + "|" + info.AppPath() + "|" + info.ConfigPath();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Board();
  rc::bootp_msg reply{};
  std::memcpy(&reply, data, std::min(size, sizeof reply));
  rc::BootpInfo::Reset();
  rc::BootpInfo& info = rc::BootpInfo::Instance();
  const std::string before = Values(info);
  if (info.ExtractInfo(reply) != 0) fuzz::Require(Values(info) == before, "a refused reply changes nothing");

  rc::BootpInfo::Reset();
  rc::BootpInfo& saved = rc::BootpInfo::Instance();
  fuzz::WriteFile(rc::HostPath(rc::BootNames::Instance().bootpName), std::span(data, size));
  const std::string fresh = Values(saved);
  if (saved.SetFromSavedDefaults() != 0) fuzz::Require(Values(saved) == fresh, "a refused file changes nothing");
  return 0;
}
