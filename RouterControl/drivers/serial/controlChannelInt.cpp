#include "RouterControl/drivers/serial/controlChannelInt.h"

#include "RouterControl/drivers/serial/serialChannelTask.h"

#include <atomic>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/util/subject.h"
#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/drivers/serial/serialCardSettings.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

std::atomic<ControlChannelInt*> current{nullptr};

void enableHook(long) { ControlChannelInt::AllTransmittersEnable(); }
void disableHook(long) { ControlChannelInt::AllTransmittersDisable(); }

// Front-panel code, the FATAL event of the same number, then control handed to the standby
// board. The event goes first: giving up control suspends the tasks at the rendezvous, the
// serial channel task among them when it is the caller, which would never log it.
void giveUpControl(int code, Effects effects, std::initializer_list<EventArg> args = {},
                   std::source_location where = std::source_location::current()) {
  bsp::kx7000DiagDisplayPost(code);
  logEvent(Severity::FATAL, Component::SERIAL, effects, static_cast<std::uint16_t>(code), args, where);
  bsp::kx7000AbdicateControl();
}

}  // namespace

ControlChannelInt* ControlChannelInt::Current() {
  return current.load();
}

ControlChannelInt::ControlChannelInt() {
  current = this;
  dpm_ = new DpmInterface(CONTROL_CHANNEL);
  portImage = serialCardSettings().Changes();
  if (portImage != nullptr) portImage->Attach(this);
  cardCount_ = bsp::serialNumOfCardsGet();
  bsp::kx7000ActiveHookAdd(&enableHook, 0);
  bsp::kx7000RelinquishControlHookAdd(&disableHook, 0);
  AllSerialReset();
  Restart(kCards);
  // From here on the board resets unless its work loops keep kicking the watchdog.
  bsp::kx7000WatchDogEnable();
}

ControlChannelInt::~ControlChannelInt() {
  ControlChannelInt* self = this;
  current.compare_exchange_strong(self, nullptr);
  bsp::kx7000ActiveHookRemove(&enableHook);
  bsp::kx7000RelinquishControlHookRemove(&disableHook);
  AllTransmittersDisable();
  if (portImage != nullptr) portImage->Detach(this);
  delete dpm_;
  bsp::kx7000WatchDogDisable();
  AllSerialReset();
}

void ControlChannelInt::Update(void*) {
  // With the serial channel task the ports are reopened in its task, not in the one that
  // swaps the set (which would wait there for the cards' answers).
  if (SerialChannelTask* task = SerialChannelTask::Existing()) {
    task->RequestProtocolChange();
    return;
  }
  SerialProtocolChange();
}

int ControlChannelInt::Restart(int card) {
  messagesReceived_ = 0;
  loaderStarted_ = protocolsStarted_ = false;
  if (cardCount_ == 0) return 0;  // no card to boot
  if (StartLoader(card) != 0) {
    for (int tick = 0; tick < 6; ++tick) serialTick();
    if (StartLoader(card) != 0) {
      giveUpControl(76, Effects::AIR);
      return -1;
    }
  }
  loaderStarted_ = true;
  InfoChannelTask::WaitReady();
  if (SerialTimeSync(card) != 0) {
    giveUpControl(77, Effects::NOTHING);
  }
  if (StartProtocols(card) == 0) {
    protocolsStarted_ = true;
    return 0;
  }
  giveUpControl(78, Effects::AIR);
  return -1;
}

std::uint32_t ControlChannelInt::GetImageCrc(const CardSource& image) {
  AttributeRecord record;
  return getImageAttributes(image.image, image.bytes, &record) ? record.crc : 0;
}

int ControlChannelInt::StartLoader(int card) {
  loader_ = serialCardSettings().Loader();
  application_ = serialCardSettings().Application();
  loaderCrc_ = GetImageCrc(loader_);
  appCrc_ = GetImageCrc(application_);
  if (loader_.image == nullptr || application_.image == nullptr) return -1;
  bool all = true;
  for (int c = First(card); c <= Last(card); ++c) {
    appAttrStatus_[c] = appStartStatus_[c] = appLoadStatus_[c] = 0;
    appErr_[c] = 0;
    std::memset(attrStatus_[c], 0, sizeof attrStatus_[c]);
    std::memset(loadStatus_[c], 0, sizeof loadStatus_[c]);
    std::memset(openStatus_[c], 0, sizeof openStatus_[c]);
    std::memset(portErr_[c], 0, sizeof portErr_[c]);
    const std::uint32_t window = bsp::serialDpramAddrsGet(c);
    if (window == 0) continue;
    if (!controlBootImage(window, loader_.image, loader_.bytes)) {
      bootErr_[c] = controlErrNo();
      all = false;
      continue;
    }
    bootErr_[c] = 0;
    TransmitterStateInit(c);
    std::uint16_t status = 0;
    if (controlStartApplication(window, application_, &status) && status == 0) continue;
    appStartStatus_[c] = status;
    appErr_[c] = controlErrNo();
    std::uint32_t handle = 0;
    status = 0;
    if (!controlSetFileAttributes(window, application_, &status, &handle) || status != 0) {
      appAttrStatus_[c] = status;
      appErr_[c] = controlErrNo();
      all = false;
      continue;
    }
    if (!controlLoadFile(window, handle, application_, &status) || status != 0) {
      appLoadStatus_[c] = status;
      appErr_[c] = controlErrNo();
      all = false;
      continue;
    }
    status = 0;
    if (!controlStartApplication(window, application_, &status) || status != 0) {
      appStartStatus_[c] = status;
      appErr_[c] = controlErrNo();
      all = false;
      continue;
    }
    appStartStatus_[c] = 0;
    appErr_[c] = 0;
  }
  return all ? 0 : -1;
}

int ControlChannelInt::StartProtocols(int card) {
  bool failed = false;
  for (int c = First(card); c <= Last(card); ++c) {
    if (bsp::serialDpramAddrsGet(c) == 0) continue;
    int started = 0;
    for (int port = 0; port < kPorts; ++port) started += StartProtocol(c, port) == 0;
    failed |= started < kPorts;
  }
  return failed ? -1 : 0;
}

int ControlChannelInt::StartProtocol(int card, int port) {
  if (card < 0 || card >= kCards || port < 0 || port >= kPorts) return -1;
  portCrc_[card][port] = baud_[card][port] = 0;
  first_[card][port] = second_[card][port] = 0;
  const SerialCardSettings::Port settings = serialCardSettings().PortSettings(card * kPorts + port);
  portImage_[card][port] = settings.protocol;
  if (settings.protocol.image == nullptr) return 0;
  auto fail = [&] {
    portErr_[card][port] = controlErrNo();
    return -1;
  };
  AttributeRecord record;
  if (!getImageAttributes(settings.protocol.image, settings.protocol.bytes, &record)) {
    attrStatus_[card][port] = 1;
    return fail();
  }
  portCrc_[card][port] = record.crc;
  const std::uint32_t window = bsp::serialDpramAddrsGet(card);
  auto open = [&](std::uint16_t& status) {
    status = 0;
    return controlOpenSerialPort(window, settings.protocol, port, settings.baud, settings.second, settings.first,
                                 settings.option1, settings.option2, &status);
  };
  auto opened = [&] {
    first_[card][port] = settings.first;
    second_[card][port] = settings.second;
    baud_[card][port] = settings.baud;
    return 0;
  };
  std::uint16_t status = 0;
  const int done = open(status);
  if (done && status == 0) return opened();
  if (done && (status == CONTROL_STATUS_FILE_NOT_FOUND || status == CONTROL_STATUS_FILE_SYSTEM_BUSY)) {
    std::uint32_t handle = 0;
    status = 0;
    if (!controlSetFileAttributes(window, settings.protocol, &status, &handle) || status != 0) {
      attrStatus_[card][port] = status;
      return fail();
    }
    if (!controlLoadFile(window, handle, settings.protocol, &status) || status != 0) {
      loadStatus_[card][port] = status;
      return fail();
    }
    if (!open(status) || status != 0) {
      openStatus_[card][port] = status;
      return fail();
    }
    return opened();
  }
  attrStatus_[card][port] = status;
  return fail();
}

int ControlChannelInt::SerialTimeSync(int card) {
  const unsigned frameRate = bsp::syncFrameRateGet();
  const unsigned fields = frameRate != 0 ? bsp::syncRateGet() / frameRate : 0;
  bool all = true;
  for (int c = First(card); c <= Last(card); ++c) {
    bsp::VideoFrameTime now;
    bsp::syncVideoTimeGet(&now);
    const std::uint32_t window = bsp::serialDpramAddrsGet(c);
    if (window == 0) {
      all = false;
      continue;
    }
    const std::tm local = LocalTime::Broken(static_cast<std::time_t>(now.seconds));
    std::uint16_t status = 0;
    if (!controlSynchronizeTime(window, local.tm_hour, local.tm_min, local.tm_sec, now.frame, 0, 24, frameRate,
                                fields, &status) ||
        status != 0) {
      all = false;
    }
  }
  return all ? 0 : -1;
}

bool ControlChannelInt::LoaderOrAppChanged() const {
  const std::uint32_t loader = GetImageCrc(serialCardSettings().Loader());
  const std::uint32_t app = GetImageCrc(serialCardSettings().Application());
  return loader == 0 || app == 0 || loader != loaderCrc_ || app != appCrc_;
}

void ControlChannelInt::SerialProtocolChange() {
  for (int sys = 0; sys < kCards * kPorts; ++sys) {
    const int card = SYS_PORT_TO_CARD_NUM(sys);
    if (card >= cardCount_) break;
    const std::uint32_t window = bsp::serialDpramAddrsGet(card);
    if (window == 0) continue;
    if (LoaderOrAppChanged()) {
      Restart(kCards);
      return;
    }
    std::uint16_t status = 0;
    controlCloseSerialPort(window, SYS_PORT_TO_CARD_PORT(sys), &status);
    StartProtocol(card, SYS_PORT_TO_CARD_PORT(sys));
  }
}

void ControlChannelInt::ProcessMessage() {
  ++messagesReceived_;
  if (debugFilterPasses(static_cast<std::uint32_t>(Component::SERIAL))) {
    exlogDebug("ControlChannelInt::ProcessMessage()");
  }
}

void ControlChannelInt::ProcessWatchdog(std::uint32_t window) {
  const int card = bsp::serialCardNumGet(window);
  if (card >= cardCount_) {
    rtos::logMsg("tSerial: a watchdog interrupt from a window of no card; ignored\n");
    return;
  }
  const std::uint32_t ioBase = bsp::serialIoAddrsGet(card);
  giveUpControl(79, Effects::AIR, {card});
  bsp::serialWatchDogDisable(ioBase);
  bsp::serialIntReasonGet(ioBase);
  Restart(card);
}

int ControlChannelInt::AllSerialReset() {
  int failed = 0;
  for (int card = 0; card < bsp::serialNumOfCardsGet(); ++card) {
    const std::uint32_t ioBase = bsp::serialIoAddrsGet(card);
    bsp::serialWatchDogDisable(ioBase);
    failed += bsp::serialReset(ioBase, 1) != 0;
  }
  return failed;
}

int ControlChannelInt::AllTransmittersEnable() {
  int failed = 0;
  for (int card = 0; card < bsp::serialNumOfCardsGet(); ++card) {
    failed += bsp::serialTransmitterStateSet(bsp::serialIoAddrsGet(card), 0) != 0;
  }
  return failed;
}

int ControlChannelInt::AllTransmittersDisable() {
  int failed = 0;
  for (int card = 0; card < bsp::serialNumOfCardsGet(); ++card) {
    failed += bsp::serialTransmitterStateSet(bsp::serialIoAddrsGet(card), 1) != 0;
  }
  return failed;
}

void ControlChannelInt::TransmitterStateInit(int card) {
  const int off = bsp::kx7000IsActiveBoard() ? 0 : 1;
  if (bsp::serialTransmitterStateSet(bsp::serialIoAddrsGet(card), off) != 0) ++transmitterFailures_;
}

int imageHeaderShow(const CardSource& image, int column) {
  AttributeRecord record;
  if (!getImageAttributes(image.image, image.bytes, &record)) {
    rtos::shellPrintf("\n");
    return 0;
  }
  if (column >= 20) {
    rtos::shellPrintf("\n%20s", "");
  } else {
    rtos::shellPrintf("%*s", 20 - column, "");
  }
  rtos::shellPrintf("%s%-12s %9ld 0x%08lx %-16s\n", "", record.name, static_cast<long>(record.size),
                    static_cast<unsigned long>(record.crc), record.text);
  return 0;
}

int ControlChannelInt::Show() {
  rtos::shellPrintf("\nControl Channel Interface  --------------------------");
  rtos::shellPrintf("\nNumber of messages received = %lu\nloader started              = %s %d\nprotocols started           = %s \n",
                    static_cast<unsigned long>(messagesReceived_), loaderStarted_ ? "yes" : "no", loaderStarted_ ? 1 : 0,
                    protocolsStarted_ ? "yes" : "no");
  rtos::shellPrintf("\nLoader Image at 0x%08lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(loader_.image)));
  imageHeaderShow(loader_, 26);
  rtos::shellPrintf("Serial Application Image at 0x%08lx",
                    static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(application_.image)));
  imageHeaderShow(application_, 38);
  rtos::shellPrintf("Port Image at:\n");
  for (int c = 0; c < cardCount_; ++c) {
    for (int p = 0; p < kPorts; ++p) {
      rtos::shellPrintf("  %d: 0x%08lx", c * kPorts + p + 1,
                        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(portImage_[c][p].image)));
      imageHeaderShow(portImage_[c][p], 15);
    }
  }
  for (int c = 0; c < cardCount_; ++c) {
    if (bootErr_[c] == 0) {
      std::uint8_t t[5] = {};
      std::uint16_t status = 0;
      if (controlGetSerialTime(bsp::serialDpramAddrsGet(c), t, &status) && status == 0) {
        rtos::shellPrintf("\nSerial card %d time: %02d:%02d:%02d:%02d %02d\n", c, t[0], t[1], t[2], t[3], t[4]);
      }
    } else {
      rtos::shellPrintf("\n Card %d boot failed. ErrNo: %d\n", c, bootErr_[c]);
    }
  }
  for (int c = 0; c < cardCount_; ++c) {
    if (!appAttrStatus_[c] && !appLoadStatus_[c] && !appStartStatus_[c] && !appErr_[c]) continue;
    rtos::shellPrintf("  Card %d. (status, errNo):\n", c);
    if (appAttrStatus_[c]) rtos::shellPrintf("    Set attributes failed. (%d, %d)\n", appAttrStatus_[c], appErr_[c]);
    if (appLoadStatus_[c]) rtos::shellPrintf("    Load image failed. (%d, %d)\n", appLoadStatus_[c], appErr_[c]);
    if (appStartStatus_[c]) rtos::shellPrintf("    Start app failed. (%d, %d)\n", appStartStatus_[c], appErr_[c]);
    if (!appAttrStatus_[c] && !appLoadStatus_[c] && !appStartStatus_[c]) rtos::shellPrintf("          (0, %d)\n", appErr_[c]);
  }
  bool any = false;
  for (int c = 0; c < cardCount_; ++c) {
    for (int p = 0; p < kPorts; ++p) any |= attrStatus_[c][p] || loadStatus_[c][p] || openStatus_[c][p] || portErr_[c][p];
  }
  if (controlBadResponses() != 0) {
    rtos::shellPrintf("\n Responses dropped, too short for their command: %lu\n",
                      static_cast<unsigned long>(controlBadResponses()));
  }
  if (!any) {
    rtos::shellPrintf("\n No Protocol Load Errors.\n");
    return 0;
  }
  rtos::shellPrintf("\n Error Status Values:\n");
  for (int c = 0; c < cardCount_; ++c) {
    rtos::shellPrintf("Card %d:  Attribute     Load     Open    errNo\n  Port   --------- -------- -------- --------\n", c);
    for (int p = 0; p < kPorts; ++p) {
      if (attrStatus_[c][p] || loadStatus_[c][p] || openStatus_[c][p] || portErr_[c][p]) {
        rtos::shellPrintf("    %2d:   %8hd %8hd %8hd %8d\n", p, static_cast<short>(attrStatus_[c][p]),
                          static_cast<short>(loadStatus_[c][p]), static_cast<short>(openStatus_[c][p]), portErr_[c][p]);
      }
    }
  }
  return 0;
}

}  // namespace rc
