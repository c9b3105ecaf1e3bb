#pragma once
// The data class clsTKS_ClientInfo: twelve properties that keep what is put and do nothing
// more; no program of the suite creates it, but it stays creatable.

#include <cstdint>
#include <string>

#include "platform/com/server/Server.h"
#include "suite/schema/tksserver.capnp.h"

namespace suite::tksserver {

class clsTKS_ClientInfo final : public platform::com::ComponentOf<schema::ClsTKSClientInfo> {
 protected:
  kj::Promise<void> getIndex(GetIndexContext context) override;
  kj::Promise<void> letIndex(LetIndexContext context) override;
  kj::Promise<void> getAppVersionRevision(GetAppVersionRevisionContext context) override;
  kj::Promise<void> letAppVersionRevision(LetAppVersionRevisionContext context) override;
  kj::Promise<void> getAppVersionMinor(GetAppVersionMinorContext context) override;
  kj::Promise<void> letAppVersionMinor(LetAppVersionMinorContext context) override;
  kj::Promise<void> getAppVersionMajor(GetAppVersionMajorContext context) override;
  kj::Promise<void> letAppVersionMajor(LetAppVersionMajorContext context) override;
  kj::Promise<void> getAppName(GetAppNameContext context) override;
  kj::Promise<void> letAppName(LetAppNameContext context) override;
  kj::Promise<void> getStatus(GetStatusContext context) override;
  kj::Promise<void> letStatus(LetStatusContext context) override;
  kj::Promise<void> getOSType(GetOSTypeContext context) override;
  kj::Promise<void> letOSType(LetOSTypeContext context) override;
  kj::Promise<void> getOSVersionRevision(GetOSVersionRevisionContext context) override;
  kj::Promise<void> letOSVersionRevision(LetOSVersionRevisionContext context) override;
  kj::Promise<void> getOSVersionMinor(GetOSVersionMinorContext context) override;
  kj::Promise<void> letOSVersionMinor(LetOSVersionMinorContext context) override;
  kj::Promise<void> getOSVersionMajor(GetOSVersionMajorContext context) override;
  kj::Promise<void> letOSVersionMajor(LetOSVersionMajorContext context) override;
  kj::Promise<void> getIPAddress(GetIPAddressContext context) override;
  kj::Promise<void> letIPAddress(LetIPAddressContext context) override;
  kj::Promise<void> getComputerName(GetComputerNameContext context) override;
  kj::Promise<void> letComputerName(LetComputerNameContext context) override;

 private:
  std::int16_t index_ = 0;
  std::int16_t appVersionRevision_ = 0;
  std::int16_t appVersionMinor_ = 0;
  std::int16_t appVersionMajor_ = 0;
  std::string appName_;
  std::int16_t status_ = 0;
  std::int16_t oSType_ = 0;
  std::int16_t oSVersionRevision_ = 0;
  std::int16_t oSVersionMinor_ = 0;
  std::int16_t oSVersionMajor_ = 0;
  std::string iPAddress_;
  std::string computerName_;
};

}  // namespace suite::tksserver
