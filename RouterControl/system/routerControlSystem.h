#pragma once
// The application object: a frame processor that also builds the tasks of the drivers,
// the control protocols and the routing engine, and that engages and disengages the
// routing engine.

#include "RouterControl/core/frameProcessor.h"
#include "RouterControl/core/log/switchlog/switchLogger.h"
#include "RouterControl/drivers/lan/esLanControlTask.h"
#include "RouterControl/drivers/lan/lawoLanControlTask.h"
#include "RouterControl/drivers/lan/npLanControlTask.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/drivers/legacy/legacyServer.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/drivers/serial/serialChannelTask.h"
#include "RouterControl/protocols/es/esLanTask.h"
#include "RouterControl/protocols/tnp/npLanTask.h"
#include "RouterControl/routing/status/feedbackHandler.h"
#include "RouterControl/routing/status/refresher.h"
#include "RouterControl/routing/status/statusSync.h"

namespace rc {

class RouterControlSystem : public FrameProcessor, private SerialChannelTask::ChangePartners {
 public:
  RouterControlSystem();
  ~RouterControlSystem() override;

  void Engage() override;
  void Disengage() override;

  static RouterControlSystem* Instance();
  // Forgets the application (a board restarted within one process).
  static void Forget();

 private:
  // A rebuild of the serial side suspends, reconfigures and resumes the LAN and legacy tasks.
  void StartSwap() override;
  void InitConfig() override;
  void StopSwap() override;

  LegacyTask legacyTask;
  LegacyBkgd legacyBkgd;
  LegacyServer legacyServer;
  SerialChannelTask serialChannelTask;
  EsLanTask esLanTask;
  NpLanTask npLanTask;
  SwitchLogger switchLogger;
  Refresher refresher;
  StatusSync statusSync;
  FeedbackHandler feedbackHandler;
  EsLanControlTask esLanControlTask;
  NpLanControlTask npLanControlTask;
  LawoLanControlTask lawoLanControlTask;
};

}  // namespace rc
