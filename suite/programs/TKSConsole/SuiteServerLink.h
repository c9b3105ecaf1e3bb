#pragma once
// One connection of the console to a suite server: an instance of clsTKS_Server, created on
// this PC or on the file server, with the console's event sink advised on it. Its two events
// run on the loop of the UI services, after the call that brought them has returned.
// UI thread only; every member that asks the suite server throws platform::com::ComError
// when the call fails (the console skips that step).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/ComPtr.h"

namespace suite::console {

class SuiteServerLink {
 public:
  using ServerChange = std::function<void(std::int16_t idxServer)>;
  using Message = std::function<void(std::int16_t intMessage, std::int16_t intVar, const std::string& strVar)>;

  // Creates the instance ("TKS_Server.clsTKS_Server"; on `host` when given) and advises the
  // sink. Throws ComError.
  static std::shared_ptr<SuiteServerLink> Create(const std::optional<std::string>& host, ServerChange onChange,
                                                 Message onMessage);
  ~SuiteServerLink();
  SuiteServerLink(const SuiteServerLink&) = delete;
  SuiteServerLink& operator=(const SuiteServerLink&) = delete;

  std::int16_t ClientRegister(const std::string& clientName);
  std::int16_t ClientUnRegister();
  std::int16_t intClientCount();
  std::string GetServerInfo_ActiveSet();
  std::string GetServerInfo_ComputerName();
  std::int16_t GetServerInfo_OSPlatform();
  std::int16_t GetServerInfo_OSVersionMajor();
  std::int16_t GetServerInfo_OSVersionMinor();
  std::int16_t GetServerInfo_OSVersionBuild();
  std::string GetServerInfo_AppReleaseVersion();
  // Days since 1899-12-30, the fraction the time of day (the file server's local time).
  double GetServerInfo_Time();
  std::string GetTKSServerName(std::int16_t idx);
  std::int32_t GetTKSServerStatus(std::int16_t idx);
  std::int32_t ReqTKSServerStart(std::int16_t idx);
  std::int32_t ReqTKSServerStop(std::int16_t idx);

  struct Shared;

 private:
  SuiteServerLink() = default;
  template <typename Value, typename Send>
  Value ask(Send&& send);

  std::shared_ptr<Shared> shared_;
  std::uint32_t cookie_ = 0;
};

// The console's number of a failure of the component layer: 70 access denied; 429 a class
// that is not registered, a server that cannot be started or reached; 91 a broken
// connection; 5 an invalid argument (a name that is no host); any other code as itself, a
// negative number.
int ConsoleErrorNumber(std::int32_t hresult);

}  // namespace suite::console
