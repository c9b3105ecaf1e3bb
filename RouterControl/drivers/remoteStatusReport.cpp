#include "RouterControl/drivers/remoteStatusReport.h"

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/routing/status/routerObserver.h"

namespace rc {

RCData RemoteStatusRecord(const Status::PhysicalStatusStruct& entry, std::uint16_t level, std::uint16_t output,
                          std::uint16_t cpid) {
  RCData record;
  record.SetInput(entry.logicalInput);
  record.SetOutput(output);
  record.SetLevel(level);
  record.SetResponseCpid(cpid);
  record.SetStatus(entry.status);
  record.SetResponse(E_OK);
  return record;
}

void ReportRemoteStatus(const Status::PhysicalStatusStruct& entry, std::uint16_t level, std::uint16_t output,
                        std::uint16_t cpid) {
  RCData record = RemoteStatusRecord(entry, level, output, cpid);
  if (LegacyBkgd* legacy = LegacyBkgd::Find())
    legacy->SendRemoteStatusChanged(record);
  RouterObserver& observer = RouterObserver::Instance();
  observer.RemoteStatusUpdate(record, true);
  observer.RemoteClose();
}

}  // namespace rc
