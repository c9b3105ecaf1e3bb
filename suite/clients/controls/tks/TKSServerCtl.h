#pragma once
// The suite server's instance (clsTKS_Server) as a program reaches it: the table of the
// suite's servers with their start and stop, what the server tells of its PC, the registered
// clients, and the instance's two events. The instance is made with the control, on this PC
// or on another, and its events are subscribed until the control goes; they come on the loop
// of the UI services after the call that brought them has returned. A failure raises the
// server's text and result code (ServerLink). UI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Event.h"
#include "suite/clients/controls/shared/ServerLink.h"
#include "suite/lib/clientkit/SinkCapability.h"
#include "suite/schema/tksserver.capnp.h"

namespace suite::controls {

class TKSServerCtl {
 public:
  static constexpr const char* kProgId = "TKS_Server.clsTKS_Server";

  // Makes the instance (on `host` when given) and subscribes its events; raises the failure
  // of either.
  explicit TKSServerCtl(const std::optional<std::string>& host = std::nullopt);
  // Ends the subscription; on a broken connection quietly.
  ~TKSServerCtl();
  TKSServerCtl(const TKSServerCtl&) = delete;
  TKSServerCtl& operator=(const TKSServerCtl&) = delete;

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
  // Days since 1899-12-30, the fraction the time of day (the server's local time).
  double GetServerInfo_Time();
  std::string GetTKSServerName(std::int16_t idx);
  std::int32_t GetTKSServerStatus(std::int16_t idx);
  std::int32_t ReqTKSServerStart(std::int16_t idx);
  std::int32_t ReqTKSServerStop(std::int16_t idx);

  struct Events {
    platform::ui::Event<std::int16_t> TKSServerChange;  // idxServer
    // intMessage, intVar, strVar
    platform::ui::Event<std::int16_t, std::int16_t, const std::string&> TKSMessage;
  } on;

  // What the events' sink shares with the control: the events, while the control lives.
  struct Shared;

 private:
  template <typename Value, typename Send>
  Value ask(Send&& send);

  ServerLink<schema::ClsTKSServer> server_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<clientkit::SinkCapability> sink_;
  std::uint32_t cookie_ = 0;
};

}  // namespace suite::controls
