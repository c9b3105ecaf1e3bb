#include "suite/servers/TKSServer/clsTKS_ClientInfo.h"

namespace suite::tksserver {

namespace {
template <typename Context, typename T>
kj::Promise<void> give(Context& context, const T& value) {
  auto results = context.getResults();
  platform::com::setStatus(results.initStatus(), platform::com::S_OK);
  results.setValue(value);
  return kj::READY_NOW;
}
template <typename Context>
kj::Promise<void> kept(Context& context) {
  platform::com::setStatus(context.getResults().initStatus(), platform::com::S_OK);
  return kj::READY_NOW;
}
}  // namespace

kj::Promise<void> clsTKS_ClientInfo::getIndex(GetIndexContext context) {
  return give(context, index_);
}
kj::Promise<void> clsTKS_ClientInfo::letIndex(LetIndexContext context) {
  index_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getAppVersionRevision(GetAppVersionRevisionContext context) {
  return give(context, appVersionRevision_);
}
kj::Promise<void> clsTKS_ClientInfo::letAppVersionRevision(LetAppVersionRevisionContext context) {
  appVersionRevision_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getAppVersionMinor(GetAppVersionMinorContext context) {
  return give(context, appVersionMinor_);
}
kj::Promise<void> clsTKS_ClientInfo::letAppVersionMinor(LetAppVersionMinorContext context) {
  appVersionMinor_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getAppVersionMajor(GetAppVersionMajorContext context) {
  return give(context, appVersionMajor_);
}
kj::Promise<void> clsTKS_ClientInfo::letAppVersionMajor(LetAppVersionMajorContext context) {
  appVersionMajor_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getAppName(GetAppNameContext context) {
  return give(context, appName_.c_str());
}
kj::Promise<void> clsTKS_ClientInfo::letAppName(LetAppNameContext context) {
  appName_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getStatus(GetStatusContext context) {
  return give(context, status_);
}
kj::Promise<void> clsTKS_ClientInfo::letStatus(LetStatusContext context) {
  status_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getOSType(GetOSTypeContext context) {
  return give(context, oSType_);
}
kj::Promise<void> clsTKS_ClientInfo::letOSType(LetOSTypeContext context) {
  oSType_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getOSVersionRevision(GetOSVersionRevisionContext context) {
  return give(context, oSVersionRevision_);
}
kj::Promise<void> clsTKS_ClientInfo::letOSVersionRevision(LetOSVersionRevisionContext context) {
  oSVersionRevision_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getOSVersionMinor(GetOSVersionMinorContext context) {
  return give(context, oSVersionMinor_);
}
kj::Promise<void> clsTKS_ClientInfo::letOSVersionMinor(LetOSVersionMinorContext context) {
  oSVersionMinor_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getOSVersionMajor(GetOSVersionMajorContext context) {
  return give(context, oSVersionMajor_);
}
kj::Promise<void> clsTKS_ClientInfo::letOSVersionMajor(LetOSVersionMajorContext context) {
  oSVersionMajor_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getIPAddress(GetIPAddressContext context) {
  return give(context, iPAddress_.c_str());
}
kj::Promise<void> clsTKS_ClientInfo::letIPAddress(LetIPAddressContext context) {
  iPAddress_ = context.getParams().getValue();
  return kept(context);
}
kj::Promise<void> clsTKS_ClientInfo::getComputerName(GetComputerNameContext context) {
  return give(context, computerName_.c_str());
}
kj::Promise<void> clsTKS_ClientInfo::letComputerName(LetComputerNameContext context) {
  computerName_ = context.getParams().getValue();
  return kept(context);
}

}  // namespace suite::tksserver
