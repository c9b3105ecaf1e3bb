#include "RouterControl/protocols/modular/osdUMD.h"

#include <ctime>
#include <mutex>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/cpInput_8_SetImage.h"
#include "RouterControl/config/images/panels/cpOutputSetImage.h"
#include "RouterControl/config/images/panels/cpOutput_8_SetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/modular/modularTask.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

namespace {
constexpr std::uint16_t kOsdUMDModularFrameModel = 0xEEED;
OsdUMD* theOsd = nullptr;
rtos::Mutex osdMutex;
}  // namespace

OsdUMD* OsdUMD::Instance() {
  std::lock_guard lock(osdMutex);
  if (theOsd == nullptr)
    theOsd = new OsdUMD;
  return theOsd;
}

OsdUMD* OsdUMD::GetInstance() {
  std::lock_guard lock(osdMutex);
  return theOsd;
}

void OsdUMD::Forget() {
  std::lock_guard lock(osdMutex);
  if (theOsd != nullptr && theOsd->watchdog_ != nullptr)
    rtos::wdCancel(theOsd->watchdog_);
  theOsd = nullptr;
}

OsdUMD::OsdUMD() : StatusObserver(ROUTINE) {
  SetUpModNetworkFrame();
  SetName("OSD/UMD");
  if (LogicalStatus* status = StatusFactory::GetLogicalStatus())
    status->Attach(this);
  sent_ = 0;
  watchdog_ = rtos::wdCreate();
  rtos::wdStart(watchdog_, kTimeTicks, &OsdUMD::TimeWDogInt, reinterpret_cast<rtos::Arg>(this));
}

OsdUMD::~OsdUMD() {
  if (watchdog_ != nullptr) {
    rtos::wdCancel(watchdog_);
    rtos::wdDelete(watchdog_);
  }
}

void OsdUMD::SetUpModNetworkFrame() {
  BoardConfig& config = BoardConfig::Instance();
  const SwitcherCpSpecImage* spec = config.GetSwitcherCpSpecImage();
  const SwitcherOutputImage* outputs = config.GetSwitcherOutputImage();
  outputFrames_.assign(outputs != nullptr ? outputs->GetLogicalOutputCount() : 0, FrameEntry{});
  if (spec == nullptr)
    return;
  int osds = 0;
  for (std::uint16_t cp = 0; cp < spec->GetCurCpCount(); ++cp) {
    if (spec->GetCpModelNumber(cp) == kOsdUMDModularFrameModel)
      CreateFrame(frames_++, cp);
    if (spec->CpModel8Set(cp, SwitcherCpSpecImage::CURRENT_IMAGE))
      ++osds;
  }
  if (osds == 0)
    return;
  due_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(osds));
  int index = 0;
  for (std::uint16_t cp = 0; cp < spec->GetCurCpCount(); ++cp) {
    if (spec->CpModel8Set(cp, SwitcherCpSpecImage::CURRENT_IMAGE))
      CreateOsd(index++, cp);
  }
}

void OsdUMD::CreateFrame(int frame, std::uint16_t cp) {
  BoardConfig& config = BoardConfig::Instance();
  if (const auto* outputSet = static_cast<const CpOutputSetImage*>(config.GetPanelSetImage(1))) {
    const unsigned long n = outputSet->GetNumberOfSetOutputs(cp);
    for (unsigned long i = 0; i < n && i < 0xFFFF; ++i) {
      const std::uint16_t logical = outputSet->GetLogicalOutputFromRemoteIndex(cp, static_cast<std::uint16_t>(i));
      if (logical < outputFrames_.size()) {
        outputFrames_[logical] =
            FrameEntry{frame, static_cast<std::int32_t>(i / 4 + 1), static_cast<std::int32_t>(i % 4)};
      }
    }
  }
  char name[16] = {};
  config.GetSwitcherCpSpecImage()->GetLogicalCpName(cp, name);
  if (const NetworkDescriptionImage* network = config.GetNetworkDescriptionImage()) {
    const std::uint16_t board = network->GetBoardNoByName(name);
    if (board != 0xFFFF)
      ModularFrame::Instance().CreateTcpPort(board, frame);
  }
}

void OsdUMD::CreateOsd(int index, std::uint16_t cp) {
  BoardConfig& config = BoardConfig::Instance();
  const auto* outputs8 = static_cast<const CpOutput_8_SetImage*>(config.GetPanelSetImage(3));
  OsdEntry entry;
  entry.panel = cp;
  if (outputs8 != nullptr) {
    entry.output = outputs8->GetLogOutputFromIndex(cp, 0);
    entry.level = outputs8->GetLogLevelFromIndex(cp, 0);
    char name[16] = {};
    outputs8->GetOutputName(cp, entry.output, name);
    entry.timeEnabled = std::string(name) == kTimeEnable;
  }
  osds_.push_back(entry);
  due_[static_cast<std::size_t>(index)] = entry.timeEnabled;
  ModularTask::Instance().AddOsdDevice(static_cast<std::uint16_t>(index));
  for (const auto& pair : observed_) {
    if (pair.first == entry.output && pair.second == entry.level)
      return;
  }
  if (observed_.size() >= static_cast<std::size_t>(kObservedOutputs))
    return;
  observed_.emplace_back(entry.output, entry.level);
  initial_.push_back(index);
}

void OsdUMD::SendInitialCaptions() {
  if (initialSent_.exchange(true))
    return;
  for (const int index : initial_) {
    SendTimeDate(index);
    SendOsdMessage(kUnconfirm, osds_[static_cast<std::size_t>(index)].output);
  }
}

FrameEntry OsdUMD::OutputFrame(std::uint16_t output) const {
  return output < outputFrames_.size() ? outputFrames_[output] : FrameEntry{};
}

void OsdUMD::Action() {
  // What the lists' outcome is answered or sent from reads the status table: under its entries
  // lock, taken before the observer's own. Every observer of lists is scheduled each period
  // that finished a list, its own or not: one with none queued takes neither lock.
  if (debug_)
    rtos::shellPrintf("\nOsdUMD::Action()");
  if (!HasLists())
    return;
  rtos::LockGuard entries(Status::EntriesLock());
  while (RouterStatusList* list = GetList()) {
    OsdUpdate(static_cast<RCDataList&>(*list));
    list->DoneWithList();
  }
}

void OsdUMD::OsdUpdate(RCDataList& list) {
  if (debug_)
    rtos::shellPrintf("\nOsdUMD::OsdUpdate(0) list count %d", list.listCount);
  LogicalStatus* status = StatusFactory::GetLogicalStatus();
  const auto* inputs8 = static_cast<const CpInput_8_SetImage*>(BoardConfig::Instance().GetPanelSetImage(2));
  const int count = list.listCount < 0 ? 0 : std::min<int>(list.listCount, RCDataList::kMaxEntries);
  for (int r = 0; r < count; ++r) {
    const std::uint16_t o = list.rcData[r].GetOutput();
    for (std::size_t i = 0; i < osds_.size(); ++i) {
      const OsdEntry& e = osds_[i];
      if (e.output != o)
        continue;  // any level of the output refreshes the device
      RCData query;
      query.SetLevel(e.level);
      query.SetOutput(e.output);
      if (status != nullptr && status->GetLogicalOutputStatus(query, true) == 0) {
        std::string caption = kUnconfirm;
        if ((query.GetStatus() & Status::UNCONFIRM) == 0) {
          char name[16] = {};
          if (inputs8 != nullptr)
            inputs8->GetInputName(e.panel, query.GetInput(), name);
          caption = name;
        }
        SendOsdMessage(caption, o);
      }
      if (e.timeEnabled && due_[i].exchange(false))
        SendTimeDate(static_cast<int>(i));
    }
  }
}

void OsdUMD::SendOsdMessage(const std::string& caption, std::uint16_t output) {
  const FrameEntry f = OutputFrame(output);
  if (debug_) {
    rtos::shellPrintf("\nOsdUMD::SendOsdMessage logOut = %d", output);
    rtos::shellPrintf("\nmodule %d channel %d frame %d", f.module, f.channel, f.frame);
  }
  const std::string text =
      modular::SetCommand(f.module, modular::kCaptionParm, f.channel, modular::CaptionValue(caption_, caption));
  if (debug_)
    rtos::shellPrintf("\nMsg = %s", text.c_str());
  ModularFrame::Instance().SendMessage(text, f.frame);
  ++sent_;
}

void OsdUMD::SendTimeDate(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= osds_.size())
    return;
  const OsdEntry& e = osds_[static_cast<std::size_t>(index)];
  if (e.output >= outputFrames_.size())
    return;
  const FrameEntry f = outputFrames_[e.output];
  modular::Attributes a = time_;
  a.display = e.timeEnabled ? 1 : 0;
  const std::uint32_t smpte = TimeKeeper::SmpteTime();
  const std::time_t now = rtos::BoardClock::seconds();
  const std::tm local = LocalTime::Broken(now);  // the board's zone, not the host's
  const std::string value = modular::TimeDateValue(
      a, BCDToBIN(static_cast<std::uint8_t>(smpte >> 24)), BCDToBIN(static_cast<std::uint8_t>(smpte >> 16)),
      BCDToBIN(static_cast<std::uint8_t>(smpte >> 8)), local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  const std::string text = modular::SetCommand(f.module, modular::kTimeDateParm, f.channel, value);
  if (debug_) {
    rtos::shellPrintf("\nModularDevice::SetTimeDate() transmitBuffer len = %ld\nmessage = \"%s\"",
                      static_cast<long>(text.size()), text.c_str());
  }
  ModularFrame::Instance().SendMessage(text, f.frame);
}

void OsdUMD::PollOsd(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= osds_.size())
    return;
  const OsdEntry& e = osds_[static_cast<std::size_t>(index)];
  if (e.output >= outputFrames_.size())
    return;
  const FrameEntry f = outputFrames_[e.output];
  ModularFrame::Instance().SendMessage(modular::GetCommand(f.module, modular::kCaptionParm, f.channel), f.frame);
}

void OsdUMD::TimeWDogInt(rtos::Arg self) {
  auto* osd = reinterpret_cast<OsdUMD*>(self);
  for (std::size_t i = 0; i < osd->osds_.size(); ++i) {
    if (osd->osds_[i].timeEnabled)
      osd->due_[i] = true;
  }
  rtos::wdStart(osd->watchdog_, kTimeTicks, &OsdUMD::TimeWDogInt, self);
}

void OsdUMD::Show() {
  rtos::shellPrintf("\nOsd -----------------------------------");
  rtos::shellPrintf("\nNumber of osd's %d", NumberOfOsds());
  rtos::shellPrintf("\nNumber of mnf's %d", frames_);
  rtos::shellPrintf("\nNumber of observed outputs %d", ObservedOutputs());
  rtos::shellPrintf("\nIndex  logOut");
  rtos::shellPrintf("\n-------------");
  for (std::size_t i = 0; i < observed_.size(); ++i) {
    rtos::shellPrintf("\n%d       %d", static_cast<int>(i), observed_[i].first);
  }
  rtos::shellPrintf("\nOsd Info");
  rtos::shellPrintf("\nInd  Osd  lOut lLev tEn  sFlg");
  rtos::shellPrintf("\n-----------------------------");
  for (std::size_t i = 0; i < osds_.size(); ++i) {
    const OsdEntry& e = osds_[i];
    rtos::shellPrintf("\n%04d %04d %04d %04d %04d %04d", static_cast<int>(i), e.panel, e.output, e.level,
                      e.timeEnabled ? 1 : 0, due_[i].load() ? 1 : 0);
  }
  rtos::shellPrintf("\nModular Frame Info");
  rtos::shellPrintf("\n-------------------------------");
  rtos::shellPrintf("\nIndx Fram Mod. Cha.");
  for (std::size_t o = 0; o < outputFrames_.size(); ++o) {
    const FrameEntry& f = outputFrames_[o];
    if (f.frame != -1)
      rtos::shellPrintf("\n%04d %04d %04d %04d", static_cast<int>(o), f.frame, f.module, f.channel);
  }
  rtos::shellPrintf("\nMessages sent ------------------ %lu", static_cast<unsigned long>(sent_.load()));
  rtos::shellPrintf("\n");
}

int osdShow() {
  if (OsdUMD* osd = OsdUMD::GetInstance())
    osd->Show();
  return 0;
}

namespace {
int osdDebugOn() {
  if (OsdUMD* osd = OsdUMD::GetInstance())
    osd->DebugOn();
  return 0;
}
int osdDebugOff() {
  if (OsdUMD* osd = OsdUMD::GetInstance())
    osd->DebugOff();
  return 0;
}
}  // namespace

void osdCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("osdShow", "the OSD devices, their outputs and frames", &osdShow);
  shell.addFunction("osdDebugOn", "debug lines of the OSD captions", &osdDebugOn);
  shell.addFunction("osdDebugOff", "no debug lines of the OSD captions", &osdDebugOff);
}

}  // namespace rc
