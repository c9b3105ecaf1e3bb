#pragma once
// The suite server's public class: every client creates its own instance, connects its
// event sink to it and registers it; all instances share the process-wide state of ModMain.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/com/server/Server.h"
#include "suite/schema/tksserver.capnp.h"

namespace suite::tksserver {

class clsTKS_Server final : public platform::com::ComponentOf<schema::ClsTKSServer> {
 public:
  clsTKS_Server();
  ~clsTKS_Server() override;

  // Brings intClientCount up to date, then raises EventTKSServerChange to the sinks
  // connected to this instance; settles once each answered or failed (failures ignored).
  kj::Promise<void> FireEventTKSServerChange(std::int16_t idxServer);
  // Raises EventTKSMessage likewise; intClientCount is not touched.
  kj::Promise<void> FireEventTKSMessage(std::int16_t intMessage, std::int16_t intVar, const std::string& strVar);

  schema::ClsTKSServer::Client Self() { return thisCap(); }
  // Unique in the process: compares instances without touching one that may be gone.
  std::uint64_t Serial() const { return serial_; }

  void onDisconnect() override;

 protected:
  kj::Promise<void> getIntTest(GetIntTestContext context) override;
  kj::Promise<void> letIntTest(LetIntTestContext context) override;
  kj::Promise<void> setIntTest(SetIntTestContext context) override;
  kj::Promise<void> getIntClientCount(GetIntClientCountContext context) override;
  kj::Promise<void> letIntClientCount(LetIntClientCountContext context) override;
  kj::Promise<void> getServerInfoActiveSet(GetServerInfoActiveSetContext context) override;
  kj::Promise<void> clientUnRegister(ClientUnRegisterContext context) override;
  kj::Promise<void> clientRegister(ClientRegisterContext context) override;
  kj::Promise<void> fireEventTKSServerChange(FireEventTKSServerChangeContext context) override;
  kj::Promise<void> fireEventTKSMessage(FireEventTKSMessageContext context) override;
  kj::Promise<void> getTKSServerGUID(GetTKSServerGUIDContext context) override;
  kj::Promise<void> getTKSServerName(GetTKSServerNameContext context) override;
  kj::Promise<void> initialize(InitializeContext context) override;
  kj::Promise<void> getTKSServerStatus(GetTKSServerStatusContext context) override;
  kj::Promise<void> reqTKSServerStop(ReqTKSServerStopContext context) override;
  kj::Promise<void> reqTKSServerStart(ReqTKSServerStartContext context) override;
  kj::Promise<void> getServerInfoAppVersionRevision(GetServerInfoAppVersionRevisionContext context) override;
  kj::Promise<void> getServerInfoAppVersionMinor(GetServerInfoAppVersionMinorContext context) override;
  kj::Promise<void> getServerInfoAppRevisionMajor(GetServerInfoAppRevisionMajorContext context) override;
  kj::Promise<void> getServerInfoAppName(GetServerInfoAppNameContext context) override;
  kj::Promise<void> setClientInfoAppVersionRevision(SetClientInfoAppVersionRevisionContext context) override;
  kj::Promise<void> setClientInfoAppVersionMinor(SetClientInfoAppVersionMinorContext context) override;
  kj::Promise<void> setClientInfoAppVersionMajor(SetClientInfoAppVersionMajorContext context) override;
  kj::Promise<void> setClientInfoAppName(SetClientInfoAppNameContext context) override;
  kj::Promise<void> getClientInfoStatus(GetClientInfoStatusContext context) override;
  kj::Promise<void> reqClientDisconnect(ReqClientDisconnectContext context) override;
  kj::Promise<void> reqClientConnect(ReqClientConnectContext context) override;
  kj::Promise<void> setClientInfoOSVersionBuild(SetClientInfoOSVersionBuildContext context) override;
  kj::Promise<void> setClientInfoOSVersionMinor(SetClientInfoOSVersionMinorContext context) override;
  kj::Promise<void> setClientInfoOSVersionMajor(SetClientInfoOSVersionMajorContext context) override;
  kj::Promise<void> setClientInfoOSPlatform(SetClientInfoOSPlatformContext context) override;
  kj::Promise<void> setClientInfoIPAddress(SetClientInfoIPAddressContext context) override;
  kj::Promise<void> setClientInfoComputerName(SetClientInfoComputerNameContext context) override;
  kj::Promise<void> getClientInfoComputerName(GetClientInfoComputerNameContext context) override;
  kj::Promise<void> getServerInfoOSPlatform(GetServerInfoOSPlatformContext context) override;
  kj::Promise<void> getClientInfoClients(GetClientInfoClientsContext context) override;
  kj::Promise<void> getServerInfoTime(GetServerInfoTimeContext context) override;
  kj::Promise<void> getServerInfoIPAddress(GetServerInfoIPAddressContext context) override;
  kj::Promise<void> getServerInfoOSVersionBuild(GetServerInfoOSVersionBuildContext context) override;
  kj::Promise<void> getServerInfoOSVersionMinor(GetServerInfoOSVersionMinorContext context) override;
  kj::Promise<void> getServerInfoOSVersionMajor(GetServerInfoOSVersionMajorContext context) override;
  kj::Promise<void> getServerInfoComputerName(GetServerInfoComputerNameContext context) override;
  kj::Promise<void> getServerInfoAppReleaseVersion(GetServerInfoAppReleaseVersionContext context) override;
  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;

 private:
  using IntTestValue = std::variant<std::monostate, std::int32_t, double, std::string, capnp::Capability::Client>;

  IntTestValue intTest_;
  std::int16_t intClientCount_ = 0;
  std::int16_t intClientIndex_ = 0;
  std::uint64_t serial_;
  std::map<std::uint32_t, schema::ClsTKSServerEvents::Client> sinks_;
  std::uint32_t nextCookie_ = 1;
};

}  // namespace suite::tksserver
