#include "RouterControl/system/routerControlSystem.h"

#include <memory>

#include "RouterControl/drivers/lanRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyRouterDriver.h"
#include "RouterControl/drivers/orvelRouterDriver.h"
#include "RouterControl/drivers/peerRouterDriver.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/modular/modularTask.h"
#include "RouterControl/protocols/modular/osdUMD.h"
#include "RouterControl/protocols/panels/cellCp.h"
#include "RouterControl/protocols/panels/webCp.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/routerSwitcher.h"
#include "RouterControl/routing/switching/switchProcessor.h"

namespace rc {

RouterControlSystem::RouterControlSystem() {
  // The routing engine reaches the drivers and the legacy link through the seams it declares.
  DriverFactory::Register(DriverFactory::ORVEL, &OrvelRouterDriver::Make);
  DriverFactory::Register(DriverFactory::PEER, &PeerRouterDriver::Make);
  DriverFactory::Register(DriverFactory::LEGACY, &LegacyRouterDriver::Make);
  DriverFactory::Register(DriverFactory::SERIAL, &SerialRouterDriver::Make);
  DriverFactory::Register(DriverFactory::LAN, &LanRouterDriver::Make);
  LegacyTaskInt::Register(&legacyTask);
  // Once the other boards' status is in (or no longer waited for) every translator starts over.
  LegacyTask::SetRestartHook(&ControlArbitrator::Restart);
  // The serial channel hands the cards' data messages to the serial ports' arbitrator.
  // A replaced arbitrator goes with the translators and serial router controls it built.
  SerialChannelTask::SetHandlerFactory([](BoundaryInt& boundary) -> SerialChannelTask::PortHandler {
    std::shared_ptr<ControlArbitrator> arbitrator(new ControlArbitrator(&boundary, ControlArbitrator::SERIAL),
                                                  [](ControlArbitrator* replaced) {
                                                    ControlArbitrator::DeleteDevices(true);
                                                    delete replaced;
                                                    ControlArbitrator::DeleteDevices(false);
                                                  });
    return {[arbitrator](BoundaryInt::BoundaryMessage& message) {
              arbitrator->ProcessMessage(&message, BoundaryInt::kHeaderBytes + message.length);
            },
            [arbitrator](bool verbose) { arbitrator->Show(verbose); }};
  });
  SerialChannelTask::SetTranslatorTable({&ControlArbitrator::GetTranslator, &ControlArbitrator::SetTranslator});
  SerialChannelTask::SetChangePartners(this);
  FRAME_STEP("RouterControlSystem constructed", 0);
}

void RouterControlSystem::StartSwap() {
  esLanTask.StartSwap();
  legacyTask.StartSwap();
  esLanControlTask.StartSwap();
  npLanTask.StartSwap();
}

void RouterControlSystem::InitConfig() {
  esLanTask.InitConfigES();
  if (npLanTask.Serving())
    npLanTask.InitConfigNP();
}

void RouterControlSystem::StopSwap() {
  esLanTask.StopSwap();
  legacyTask.StopSwap();
  esLanControlTask.StopSwap();
  npLanTask.StopSwap();
}

RouterControlSystem::~RouterControlSystem() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

RouterControlSystem* RouterControlSystem::Instance() {
  if (thisInstance == nullptr) {
    thisInstance = new RouterControlSystem;
  }
  return static_cast<RouterControlSystem*>(thisInstance);
}

void RouterControlSystem::Forget() {
  FrameProcessor::Forget();
  SerialChannelTask::Forget();
  SerialChannelTask::SetChangePartners(nullptr);
  LegacyTaskInt::Register(nullptr);
  LegacyTask::SetRestartHook(nullptr);
  LegacyTask::Forget();
  LegacyServer::Forget();
  SwitchProcessor::Forget();
  Refresher::Forget();
  StatusSync::Forget();
  DriverFactory::Forget();
  StatusFactory::Forget();
  OsdUMD::Forget();
  ModularTask::Forget();
  ModularFrame::Reset();
  CellCp::Forget();
  WebCp::Reset();
}

void RouterControlSystem::Engage() {
  FRAME_STEP("Engage RouterControlSystem", 0);
  FRAME_STEP("StatusFactor::GetStatus()", 0x20);
  Status* status = StatusFactory::GetStatus();
  if (status == nullptr) {
    FatalFailure(25, "Status");
  }
  FRAME_STEP("Status::Initialize()", 0);
  if (status->Initialize() != 0) {
    FatalFailure(25, "Status");
  }
  FRAME_STEP("SwitchProcessor::Initialize()", 0x28);
  if (SwitchProcessor::Initialize() != 0) {
    FatalFailure(25, "SwitchProcessor");
  }
  FRAME_STEP("RouterSwitcher::Initialize()", 0x30);
  if (RouterSwitcher::Initialize() != 0) {
    FatalFailure(25, "RouterSwitcher");
  }
  FRAME_STEP("RouterControlSystem engaged", 0);
  // From here a loss of this board hands the frame to its partner.
  bsp::kx7000FrameEngaged();
  OsdUMD::Instance();
  FrameProcessor::Engage();
}

void RouterControlSystem::Disengage() {
  FrameProcessor::Disengage();
  FRAME_STEP("RouterControlSystem disengaged", 0);
  FRAME_STEP("SerialChannelTask::Stop()", 0xEC);
  ControlChannelInt::AllSerialReset();
  FRAME_STEP("PersistentStatus::SyncAll()", 0xF0);
  PersistentStatus::Instance()->SyncAll();
  FRAME_STEP("SwitchLogManager::Stop()", 0xF4);
  SwitchLogManager::Instance()->Stop();
  FRAME_STEP("LoggerTask::StopLogging()", 0xF8);
  Logger().StopLogging();
  FRAME_STEP("LogManager::CloseLog()", 0xF8);
  LogManager::Instance()->CloseLog();
  FRAME_STEP("RouterControlSystem Disengaged", 0xFF);
}

}  // namespace rc
