#include "RouterControl/drivers/serial/serialChannelTask.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/KX7000_BSP/sync/timestamp.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/drivers/serialRouterDriverInt.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/status/refresher.h"
#include "RouterControl/routing/status/status.h"
#include "formats/littleEndian.h"

namespace rc {

namespace {
SerialChannelTask* thisInstance = nullptr;
SerialChannelTask::HandlerFactory handlerFactory;
SerialChannelTask::ChangePartners* changePartners = nullptr;
SerialChannelTask::TranslatorTable translatorTable;

Subject* panelSpecImage() {
  return BoardConfig::Instance().GetSwitcherCpSpecImage();
}
}  // namespace

void SerialChannelTask::SetChangePartners(ChangePartners* partners) {
  changePartners = partners;
}

void SerialChannelTask::SetTranslatorTable(TranslatorTable table) {
  translatorTable = table;
}

const SerialChannelTask::TranslatorTable& SerialChannelTask::Translators() {
  return translatorTable;
}

void SerialChannelTask::SetHandlerFactory(HandlerFactory factory) {
  handlerFactory = std::move(factory);
}

DataAreaWalk walkDataArea(std::uint8_t* area, std::size_t length,
                          const std::function<void(BoundaryInt::BoundaryMessage&)>& each) {
  DataAreaWalk walk;
  std::size_t at = 0;
  while (at < length) {
    if (length - at < BoundaryInt::kHeaderBytes) {
      walk.overrun = true;
      break;
    }
    const std::size_t body = formats::readLittleEndian16(area + at + 4);
    if (body > length - at - BoundaryInt::kHeaderBytes) {
      walk.overrun = true;
      break;
    }
    each(*reinterpret_cast<BoundaryInt::BoundaryMessage*>(area + at));
    ++walk.messages;
    at += BoundaryInt::kHeaderBytes + body;
  }
  return walk;
}

const RealtimeTask::TaskParameters SerialChannelTask::taskParams = {"tSerial", 10,  rtos::TASK_SHARES_CARRIER,
                                                                    16384,     500, 0};

SerialChannelTask::SerialChannelTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  InfoChannelTask::Instance();
  panelSpec_ = panelSpecImage();
  if (panelSpec_ != nullptr)
    panelSpec_->Attach(this);
  Release();
}

SerialChannelTask* SerialChannelTask::Instance() {
  if (thisInstance == nullptr) {
    new SerialChannelTask;
  }
  return thisInstance;
}

SerialChannelTask* SerialChannelTask::Existing() {
  return thisInstance;
}

void SerialChannelTask::Forget() {
  if (thisInstance != nullptr && thisInstance->panelSpec_ != nullptr) {
    thisInstance->panelSpec_->Detach(thisInstance);
    thisInstance->panelSpec_ = nullptr;
  }
  thisInstance = nullptr;
  InfoChannelTask::Forget();
  DpmInterface::Reset();
}

int SerialChannelTask::DependInit() {
  SerialInterruptTargets targets;
  targets.serialTask = &SerialChannelTask::SignalTask;
  targets.infoTask = &InfoChannelTask::SignalTask;
  serialInterruptTargetsSet(targets);
  dpm_ = new DpmInterface(SERIAL_CHANNEL);
  const int cards = std::min(bsp::serialNumOfCardsGet(), ControlChannelInt::kCards);
  for (int card = 0; card < cards; ++card) {
    writers_[card] = new DpmInterface(SERIAL_CHANNEL);
    writers_[card]->SetWindow(bsp::serialDpramAddrsGet(card));
  }
  if (handlerFactory) {
    PortHandler made = handlerFactory(*this);
    handler_ = std::move(made.process);
    handlerShow_ = std::move(made.show);
  }
  controlChannel_ = new ControlChannelInt;
  // The serial router driver asked its routers for their state when the routing engine
  // engaged, before this task made the ports' controls: that pass reached no port. Asked
  // again now that the controls exist, as after every configuration change.
  SerialRouterDriverInt::Instance()->InitSerialPortDrivers();
  return 0;
}

void SerialChannelTask::SignalTask(std::uint16_t reason, std::uint32_t window) {
  SerialChannelTask* self = thisInstance;
  if (self == nullptr)
    return;
  const int card = bsp::serialCardNumGet(window);
  if (card >= ControlChannelInt::kCards) {
    self->strays_.fetch_add(1);
  } else {
    self->pending_[card].fetch_or(reason);
  }
  self->Post();
}

void SerialChannelTask::SetMessageHandler(MessageHandler handler) {
  handler_ = std::move(handler);
}

void SerialChannelTask::TimeProcessing(std::int32_t ticks) {
  processTimes_[processNext_] = ticks;
  processNext_ = (processNext_ + 1) % kProcessTimes;
  ++processCount_;
  processTotal_ += ticks;
  if (ticks > processMax_)
    processMax_ = ticks;
}

void SerialChannelTask::ProcessDataArea(std::uint8_t* area, std::size_t length) {
  if (length == 0)
    return;
  const DataAreaWalk walk = walkDataArea(area, length, [this](BoundaryMessage& message) {
    if (swap_ || !handler_)
      return;  // read and dropped
    bsp::TimestampTag start, end;
    bsp::timestampLogTime(&start);
    handler_(message);
    bsp::timestampLogTime(&end);
    TimeProcessing(bsp::timestampTickDelta(&end, &start));
  });
  if (walk.messages > 1)
    ++multiplePackets_;
  if (walk.overrun) {
    ++overruns_;
    rtos::logMsg("tSerial: a data message runs past the end of its %u-byte area; the rest is dropped\n",
                 static_cast<unsigned>(length));
  }
}

ProtocolTranslator* SerialChannelTask::SetTranslator(int port, ProtocolTranslator* translator) {
  return translatorTable.set ? translatorTable.set(port, translator) : nullptr;
}

void SerialChannelTask::Update(void*) {
  ++imageUpdates_;
  swap_ = true;
  changePending_ = true;
  Post();
}

void SerialChannelTask::SerialChannelChange() {
  InfoChannelTask* info = InfoChannelTask::Instance();
  info->StartSwap();
  if (changePartners != nullptr)
    changePartners->StartSwap();
  refreshStop();
  // The serial ports' arbitrator of the new set (the old one goes with its devices).
  handler_ = nullptr;
  handlerShow_ = nullptr;
  if (handlerFactory) {
    PortHandler made = handlerFactory(*this);
    handler_ = std::move(made.process);
    handlerShow_ = std::move(made.show);
  }
  if (changePartners != nullptr)
    changePartners->InitConfig();
  swap_ = false;
  if (changePartners != nullptr)
    changePartners->StopSwap();
  // Every card reset, booted and started again with the new set.
  delete controlChannel_.exchange(nullptr);
  controlChannel_ = new ControlChannelInt;
  info->StopSwap();
  // What the cards raised while the side was rebuilt is history.
  for (int card = 0; card < ControlChannelInt::kCards; ++card) {
    pending_[card] = 0;
    if (writers_[card] != nullptr)
      dpmRelease(bsp::serialDpramAddrsGet(card), SERIAL_CHANNEL);
  }
  SerialRouterDriverInt::Instance()->InitSerialPortDrivers();
  refreshStart();
}

void SerialChannelTask::RequestProtocolChange() {
  portChangePending_ = true;
  Post();
}

int SerialChannelTask::EventWork() {
  if (changePending_.exchange(false)) {
    portChangePending_ = false;  // the rebuild reopens every port
    SerialChannelChange();
    rtos::taskDelay(1);
  }
  ControlChannelInt* channel = controlChannel_;
  if (portChangePending_.exchange(false) && channel != nullptr) {
    channel->SerialProtocolChange();
  }
  bsp::TimestampTag start, end;
  bsp::timestampLogTime(&start);
  // The panels' requests and the routers' status that the cards bring read and change the status
  // table: under its entries lock, taken before the channels' and the translators' locks.
  rtos::LockGuard entries(Status::EntriesLock());
  if (strays_.exchange(0) != 0) {
    rtos::logMsg("tSerial: a card interrupt from a window of no card; ignored\n");
  }
  for (int card = 0; card < ControlChannelInt::kCards; ++card) {
    const std::uint16_t reasons = pending_[card].exchange(0);
    if (reasons == 0)
      continue;
    const std::uint32_t window = bsp::serialDpramAddrsGet(card);
    if ((reasons & kReasonData) && dpm_ != nullptr) {
      ++messagesReceived_;
      dpm_->SetWindow(window);
      std::uint8_t* area = nullptr;
      std::uint16_t length = 0;
      if (dpm_->ReadMessage(&area, &length) == 0) {
        ProcessDataArea(area, length);
        dpmRelease(window, SERIAL_CHANNEL);
      }
    }
    if (channel == nullptr)
      continue;
    if ((reasons & kReasonWatchdog) && !swap_)
      channel->ProcessWatchdog(window);
    if (reasons & kReasonControl)
      channel->ProcessMessage();
  }
  bsp::timestampLogTime(&end);
  workTimes_[workNext_] = bsp::timestampTickDelta(&end, &start);
  workNext_ = (workNext_ + 1) % kWorkTimes;
  return 0;
}

int SerialChannelTask::SendMessage(BoundaryMessage* message) {
  if (swap_ || message == nullptr)
    return -1;
  const int card = ControlChannelInt::SYS_PORT_TO_CARD_NUM(message->port);
  if (card >= ControlChannelInt::kCards || writers_[card] == nullptr)
    return -1;
  writers_[card]->WriteMessage(static_cast<std::uint16_t>(message->length + BoundaryInt::kHeaderBytes),
                               reinterpret_cast<const std::uint8_t*>(message));
  return 0;
}

int SerialChannelTask::Stop() {
  return ControlChannelInt::AllSerialReset();
}

int SerialChannelTask::Restart(int card) {
  ControlChannelInt* channel = controlChannel_;
  if (channel == nullptr)
    return -1;
  return channel->Restart(card < 0 ? ControlChannelInt::kCards : card);
}

int SerialChannelTask::Show(bool verbose) {
  rtos::shellPrintf(
      "\nSerialChannel Task -------------------------\n\nSerial Received Messages  %lu\nMultiple message packets  "
      "%lu\nImage updates %lu\nOverrun data areas        %lu\nSwap flag                 %s\n",
      static_cast<unsigned long>(messagesReceived_), static_cast<unsigned long>(multiplePackets_),
      static_cast<unsigned long>(imageUpdates_.load()), static_cast<unsigned long>(overruns_), swap_ ? "set" : "clear");
  if (dpm_ != nullptr)
    dpm_->Show();
  if (ControlChannelInt* channel = controlChannel_; channel != nullptr)
    channel->Show();
  if (handlerShow_)
    handlerShow_(verbose);
  return 0;
}

int SerialChannelTask::TickDeltaShow() {
  const double perMicrosecond = bsp::timestampTicksPerMicrosecond();
  const auto micro = [&](double ticks) { return perMicrosecond > 0 ? ticks / perMicrosecond : 0.0; };
  rtos::shellPrintf("\nTick Delta Show --------------------------------\nDelta     Time\n-----------------------");
  for (int i = 0; i < kWorkTimes; ++i) {
    rtos::shellPrintf("\n%08d  %5.1f uS", workTimes_[i], micro(workTimes_[i]));
    if (i == workNext_)
      rtos::shellPrintf("  < -------- dIndex");
  }
  rtos::shellPrintf(
      "\ncontrolArbitrator->ProcessMessage Times ------------------------\nDelta     Time\n-----------------------");
  for (int i = 0; i < kProcessTimes; ++i) {
    rtos::shellPrintf("\n%08d  %5.1f uS", processTimes_[i], micro(processTimes_[i]));
    if (i == processNext_)
      rtos::shellPrintf("  < -------- dI");
  }
  rtos::shellPrintf("\n%08d   < count", static_cast<int>(processCount_));
  rtos::shellPrintf("\n%08d   < total", static_cast<int>(processTotal_));
  rtos::shellPrintf("\n%08d %5.1f uS  < max", processMax_, micro(processMax_));
  rtos::shellPrintf("\n         %5.1f uS  < average\n",
                    processCount_ ? micro(static_cast<double>(processTotal_) / processCount_) : 0.0);
  return 0;
}

}  // namespace rc
