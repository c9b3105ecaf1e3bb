#pragma once
// The router status server's component: IRouterStatus over the status table that all
// components of the process share. The first component sizes the table from the
// configuration server's components, joins the router status groups and asks every board
// for the status of all outputs; the last drops the table and the socket. The datagram
// handler runs on the server's loop.

#include <cstdint>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/routerstat.capnp.h"

namespace suite::matrixstatus {

class RouterStatusComponent final : public suite::common::CvComponent<suite::schema::IRouterStatus> {
 public:
  RouterStatusComponent();
  ~RouterStatusComponent() override;

  kj::Promise<std::string> InitializeOnLoop() override;

  kj::Promise<void> getStatus(GetStatusContext context) override;
  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> adviseAll(AdviseAllContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;
  kj::Promise<void> unadviseAll(UnadviseAllContext context) override;
  kj::Promise<void> getNumOutputs(GetNumOutputsContext context) override;
  kj::Promise<void> getNumLevels(GetNumLevelsContext context) override;
  kj::Promise<void> requestPhysicalStatus(RequestPhysicalStatusContext context) override;
  kj::Promise<void> getTimeStamp(GetTimeStampContext context) override;
  kj::Promise<void> getFullStatus(GetFullStatusContext context) override;

 private:
  // Advise and AdviseAll: the IRouterNotify subscription, and the IRouterNotify3 one under
  // the same cookie when the client answers it.
  template <typename Context>
  kj::Promise<void> subscribe(Context context, bool all, std::uint16_t output, std::uint16_t level);

  std::uint32_t id_;
  bool counted_ = false;
};

}  // namespace suite::matrixstatus
