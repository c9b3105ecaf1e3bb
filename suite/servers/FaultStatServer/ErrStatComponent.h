#pragma once
// The error status server's component: IErrStat, subscriptions of IErrNotify to the
// control network's error reports. The first component opens the socket on the
// communication port with the error filter and joins the group 0x8003; the last closes it.

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/com/server/NotificationList.h"
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/common/CUnknown.h"
#include "suite/lib/common/LoopTarget.h"
#include "suite/schema/errstat.capnp.h"

namespace suite::faultstat {

// What one server process shares between its components; lives on the loop.
struct ErrStatServer {
  suite::common::LoopSocket net;
  int liveComponents = 0;
  std::uint32_t nextComponentId = 0;
  std::uint64_t malformed = 0;  // datagrams dropped as malformed
  // The filter's packets taken together, whose notifications are still to be handled: one
  // take of the socket's filter lock for all of them.
  std::deque<std::unique_ptr<suite::socket::RawPacket>> taken;
  std::unique_ptr<platform::com::NotificationList<suite::schema::IErrNotify>> list;
  // The reports of the datagrams read together, built as each is taken and sent to the
  // subscribers with the last of them.
  using ReportParams = suite::schema::IErrNotify::OnErrorStatusParams;
  using Reports = platform::com::Notifications<suite::schema::IErrNotify, ReportParams>;
  std::unique_ptr<Reports> reports;
  std::size_t reportsRoom = 0;  // how many `reports` was made for
  // Sends the reports gathered to every subscriber.
  void SendReports();

  static ErrStatServer& Get();
};

class ErrStatComponent final : public suite::common::CvComponent<suite::schema::IErrStat> {
 public:
  ErrStatComponent();
  ~ErrStatComponent() override;

  // Opens the socket for the first component; throws the failure text when it cannot.
  platform::com::HRESULT Initialize() override;

  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;

  // Handles the filter's notification: takes one datagram and adds its report to those of the
  // datagrams read with it; with the last of them, calls every subscriber.
  static void OnErrStat(std::intptr_t filterId);

 private:
  std::uint32_t id_;
  bool counted_ = false;
};

}  // namespace suite::faultstat
