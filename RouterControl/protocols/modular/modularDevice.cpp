#include "RouterControl/protocols/modular/modularDevice.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/cpInputSetImage.h"
#include "RouterControl/config/images/panels/cpOutputSetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/modular/modularTask.h"
#include "RouterControl/protocols/modular/modularText.h"
#include "RouterControl/protocols/response.h"

namespace rc {

namespace {

constexpr std::uint16_t kModularFrameModel = 0xEEED;

rtos::Mutex tableMutex;  // guards mds and entered
std::array<ModularDevice*, ModularDevice::kDevices> mds{};
int entered = 0;

std::uint16_t Be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The bytes each sub-command needs after its sub-command byte (the caption's text not counted).
std::size_t NeededBytes(std::uint8_t sub) {
  switch (sub) {
    case ModularDevice::SET_CAPTION:
      return 10;
    case ModularDevice::SET_TIME_DATE:
      return 16;
    case ModularDevice::GET_CAPTION:
    case ModularDevice::GET_TIME_DATE:
      return 2;
    case ModularDevice::ENABLE_CAPTION:
    case ModularDevice::ENABLE_TIME_DATE:
      return 3;
    default:
      return 0;
  }
}

ModularDevice* Entered(int number) {
  return number >= 1 && number <= ModularDevice::kDevices ? mds[static_cast<std::size_t>(number - 1)] : nullptr;
}

}  // namespace

ModularDevice::ModularDevice(ProtocolTranslator* translator, Response* response, std::uint16_t esLanAddress)
    : translator_(translator), response_(response), address_(esLanAddress) {
  {
    std::lock_guard lock(tableMutex);
    if (entered == 0)
      mds.fill(nullptr);
    if (entered < kDevices)
      mds[static_cast<std::size_t>(entered++)] = this;
  }
  ModularTask& task = ModularTask::Instance();
  ModuleFrameInit();
  task.AddEsDevice(address_);
}

ModularDevice::~ModularDevice() {
  if (ModularTask* task = ModularTask::GetInstance()) {
    task->ClearEsDevices();
    task->ClearOsdDevices();
  }
  std::lock_guard lock(tableMutex);
  // The table keeps no pointer to a destroyed device.
  for (ModularDevice*& entry : mds) {
    if (entry == this)
      entry = nullptr;
  }
  entered = 0;
}

int ModularDevice::EnteredDevices() {
  std::lock_guard lock(tableMutex);
  return entered;
}

void ModularDevice::ModuleFrameInit() {
  BoardConfig& config = BoardConfig::Instance();
  const SwitcherCpSpecImage* spec = config.GetSwitcherCpSpecImage();
  const SwitcherInputImage* inputs = config.GetSwitcherInputImage();
  const SwitcherOutputImage* outputs = config.GetSwitcherOutputImage();
  if (spec == nullptr)
    return;
  panel_ = spec->GetLogCpNoForEslan(address_);
  inputFrames_.assign(inputs != nullptr ? inputs->GetLogicalInputCount() : 0, FrameEntry{});
  outputFrames_.assign(outputs != nullptr ? outputs->GetLogicalOutputCount() : 0, FrameEntry{});
  frames_ = 0;
  for (std::uint16_t cp = 0; cp < spec->GetCurCpCount(); ++cp) {
    if (spec->GetCpModelNumber(cp) == kModularFrameModel)
      CreateFrame(frames_++, cp);
  }
}

void ModularDevice::CreateFrame(int frame, std::uint16_t cp) {
  BoardConfig& config = BoardConfig::Instance();
  const auto* inputSet = static_cast<const CpInputSetImage*>(config.GetPanelSetImage(0));
  const auto* outputSet = static_cast<const CpOutputSetImage*>(config.GetPanelSetImage(1));
  const auto entry = [frame](unsigned long i) {
    return FrameEntry{frame, static_cast<std::int32_t>(i / 4 + 1), static_cast<std::int32_t>(i % 4)};
  };
  if (inputSet != nullptr) {
    const unsigned long n = inputSet->GetNumberOfLogicalInputs(cp);
    for (unsigned long i = 0; i < n && i < 0xFFFF; ++i) {
      const std::uint16_t logical = inputSet->GetLogicalInputFromRemoteIndex(cp, static_cast<std::uint16_t>(i));
      if (logical < inputFrames_.size())
        inputFrames_[logical] = entry(i);
    }
  }
  if (outputSet != nullptr) {
    const unsigned long n = outputSet->GetNumberOfSetOutputs(cp);
    for (unsigned long i = 0; i < n && i < 0xFFFF; ++i) {
      const std::uint16_t logical = outputSet->GetLogicalOutputFromRemoteIndex(cp, static_cast<std::uint16_t>(i));
      if (logical < outputFrames_.size())
        outputFrames_[logical] = entry(i);
    }
  }
  char name[16] = {};
  config.GetSwitcherCpSpecImage()->GetLogicalCpName(cp, name);
  const NetworkDescriptionImage* network = config.GetNetworkDescriptionImage();
  if (network == nullptr)
    return;
  const std::uint16_t board = network->GetBoardNoByName(name);
  if (board != 0xFFFF)
    ModularFrame::Instance().CreateTcpPort(board, frame);
}

FrameEntry ModularDevice::OutputEntry(std::uint16_t logicalOutput) const {
  return logicalOutput < outputFrames_.size() ? outputFrames_[logicalOutput] : FrameEntry{};
}

bool ModularDevice::FindChannel(std::uint16_t output, FrameEntry& entry) const {
  const auto* outputSet = static_cast<const CpOutputSetImage*>(BoardConfig::Instance().GetPanelSetImage(1));
  if (outputSet == nullptr)
    return false;
  const std::uint16_t logical = outputSet->GetLogicalOutputFromRemoteIndex(panel_, output);
  if (logical >= outputFrames_.size())
    return false;
  entry = outputFrames_[logical];
  return true;
}

void ModularDevice::Send(const std::string& text, int frame) {
  transmit_ = text;
  ModularFrame::Instance().SendMessage(text, frame);
}

int ModularDevice::DoCommand(const std::uint8_t* data, std::size_t length,
                             const BoundaryInt::BoundaryMessage* message) {
  std::lock_guard lock(mutex_);
  record_.clear();
  if (data != nullptr && length >= 1) {
    const std::uint8_t sub = data[0];
    const std::uint8_t* p = data + 1;
    const std::size_t n = length - 1;
    const std::size_t needed = NeededBytes(sub);
    if (needed == 0) {
      // Another sub-command does nothing.
    } else if (n < needed || (sub == SET_CAPTION && n < needed + p[9])) {
      rtos::logMsg("\nModularDevice %d: sub-command 0x%02X cut short (%d bytes), ignored", address_, sub,
                   static_cast<int>(n));
    } else {
      switch (sub) {
        case SET_CAPTION:
          SetCaption(p, n);
          break;
        case SET_TIME_DATE:
          SetTimeDate(p, n);
          break;
        case GET_CAPTION:
          GetCaptionOrTimeDate(Be16(p), modular::kCaptionParm);
          break;
        case GET_TIME_DATE:
          GetCaptionOrTimeDate(Be16(p), modular::kTimeDateParm);
          break;
        case ENABLE_CAPTION:
          EnableDisable(Be16(p), p[2] != 0, modular::kCaptionParm);
          break;
        case ENABLE_TIME_DATE:
          EnableDisable(Be16(p), p[2] != 0, modular::kTimeDateParm);
          break;
      }
    }
  }
  FinishResponse(message);
  return ProtocolTranslator::END_OF_MESSAGE;
}

void ModularDevice::SetCaption(const std::uint8_t* p, std::size_t) {
  CaptionRecord c;
  c.output = Be16(p);
  c.row = p[2];
  c.line = p[3];
  c.display = p[4];
  c.color = p[5];
  c.size = p[6];
  c.background = p[7];
  c.effect = p[8];
  c.count = p[9];
  std::memcpy(c.text, p + 10, c.count);
  c.text[c.count] = '\0';
  caption_ = c;
  FrameEntry entry;
  if (!FindChannel(c.output, entry))
    return;
  const modular::Attributes a{c.display, c.color, c.size, c.background, c.effect, c.row, c.line};
  // The text comes from the panel: CaptionValue makes it safe inside the attribute list.
  const std::string value = modular::CaptionValue(a, std::string_view(c.text, c.count));
  Send(modular::SetCommand(entry.module, modular::kCaptionParm, entry.channel, value), entry.frame);
}

void ModularDevice::SetTimeDate(const std::uint8_t* p, std::size_t) {
  TimeDate t;
  t.output = Be16(p);
  t.row = p[2];
  t.line = p[3];
  t.display = p[4];
  t.color = p[5];
  t.size = p[6];
  t.background = p[7];
  t.effect = p[8];
  t.hours = p[9];
  t.minutes = p[10];
  t.seconds = p[11];
  t.day = p[12];
  t.month = p[13];
  t.year = Be16(p + 14);
  timeDate_ = t;
  FrameEntry entry;
  if (!FindChannel(t.output, entry))
    return;
  const modular::Attributes a{t.display, t.color, t.size, t.background, t.effect, t.row, t.line};
  const std::string value = modular::TimeDateValue(a, t.hours, t.minutes, t.seconds, t.day, t.month, t.year);
  const std::string text = modular::SetCommand(entry.module, modular::kTimeDateParm, entry.channel, value);
  if (debug_) {
    rtos::shellPrintf("\nModularDevice::SetTimeDate() transmitBuffer len = %ld\nmessage = \"%s\"",
                      static_cast<long>(text.size()), text.c_str());
  }
  Send(text, entry.frame);
}

void ModularDevice::EnableDisable(std::uint16_t output, bool on, int parm) {
  FrameEntry entry;
  if (!FindChannel(output, entry))
    return;
  Send(modular::SetCommand(entry.module, parm, entry.channel, modular::DisplayValue(on)), entry.frame);
}

void ModularDevice::GetCaptionOrTimeDate(std::uint16_t output, int parm) {
  FrameEntry entry;
  if (!FindChannel(output, entry))
    return;
  expect_ = Expectation{output, parm, entry.module, entry.channel};
  transmit_ = modular::GetCommand(entry.module, parm, entry.channel);
  modular::Reply reply;
  std::string raw;
  const int read =
      ModularFrame::Instance().Request(transmit_, entry.frame, parm, entry.module, entry.channel, reply, &raw);
  receive_ = raw;
  if (debug_ && !raw.empty()) {
    rtos::shellPrintf(parm == modular::kCaptionParm ? "\nModularDevice::GetCaption rec'd len %d\n%s\n"
                                                    : "\nModularDevice::GetTimeDate() rec'd len = %d\n%s\n",
                      static_cast<int>(raw.size()), raw.c_str());
  }
  // A failed read, or a reply for another parameter, module or channel, adds nothing.
  std::vector<std::uint8_t> record;
  if (read != 0 || ParseReceiveMessage(raw, expect_, record) != 0)
    return;
  AddRecord(record[0], std::vector<std::uint8_t>(record.begin() + 1, record.end()));
}

int ModularDevice::ParseReceiveMessage(std::string_view raw, const Expectation& expect,
                                       std::vector<std::uint8_t>& record) {
  record.clear();
  const modular::Reply reply = modular::ReadReply(raw);
  if (!modular::Answers(raw, reply, expect.parm, expect.module, expect.channel))
    return -1;
  if (expect.parm != modular::kCaptionParm && expect.parm != modular::kTimeDateParm)
    return -1;
  const modular::Attributes& a = reply.attributes;
  const bool caption = expect.parm == modular::kCaptionParm;
  record = {caption ? GET_CAPTION : GET_TIME_DATE,
            static_cast<std::uint8_t>(expect.output >> 8),
            static_cast<std::uint8_t>(expect.output),
            static_cast<std::uint8_t>(a.row),
            static_cast<std::uint8_t>(a.line),
            a.display,
            a.color,
            a.size,
            a.background,
            a.effect};
  if (caption) {
    // The record goes out as one ES reply item (0xFF 0x50, the type, the data) of at most 250
    // bytes, so the text is cut to kMaxRecordText characters.
    const std::size_t count = std::min<std::size_t>(reply.text.size(), kMaxRecordText);
    record.push_back(static_cast<std::uint8_t>(count));
    record.insert(record.end(), reply.text.begin(), reply.text.begin() + static_cast<std::ptrdiff_t>(count));
  } else {
    for (int v : {reply.hours, reply.minutes, reply.seconds, reply.day, reply.month}) {
      record.push_back(static_cast<std::uint8_t>(v));
    }
    record.push_back(static_cast<std::uint8_t>(reply.year >> 8));
    record.push_back(static_cast<std::uint8_t>(reply.year));
  }
  return 0;
}

void ModularDevice::AddRecord(std::uint8_t type, const std::vector<std::uint8_t>& data) {
  if (response_ == nullptr)
    return;
  record_ = data;
  ProtocolTranslator::GenericDataType record{};
  record.modular = {type, static_cast<std::uint32_t>(record_.size()), record_.data()};
  response_->AddResponse(ProtocolTranslator::MODX, &record);
}

void ModularDevice::FinishResponse(const BoundaryInt::BoundaryMessage* message) {
  if (response_ == nullptr)
    return;
  if (message != nullptr && message->acknowledge == 1 && !response_->IfMessageOpen()) {
    ProtocolTranslator::GenericDataType none{};
    response_->AddResponse(ProtocolTranslator::ACKNOWLEDGE, &none);
  }
  response_->Close();
}

void ModularDevice::PollFrames() {
  std::lock_guard lock(mutex_);
  // The poll keeps the connections in use; its replies carry nothing the device keeps, so
  // nobody waits for them (they are dropped before the next message to the frame).
  for (int frame = 0; frame < frames_; ++frame) Send(modular::StatusPoll(), frame);
}

void ModularDevice::PollDevice(int number) {
  std::lock_guard lock(tableMutex);
  if (number > entered)
    return;
  if (ModularDevice* device = Entered(number))
    device->PollFrames();
}

ModularDevice::CaptionRecord ModularDevice::Caption() const {
  std::lock_guard lock(mutex_);
  return caption_;
}

std::string ModularDevice::LastTx() const {
  std::lock_guard lock(mutex_);
  return transmit_;
}

std::string ModularDevice::LastRx() const {
  std::lock_guard lock(mutex_);
  return receive_;
}

int ModularDevice::Show(int number, int index, int io) {
  std::lock_guard lock(tableMutex);
  ModularDevice* d = number <= entered ? Entered(number) : nullptr;
  if (d == nullptr)
    return -1;
  rtos::shellPrintf("\n--------------------------ModularDevice");
  rtos::shellPrintf("\n noOfFrames = %d", d->frames_);
  rtos::shellPrintf("\n transmit buffer = %p", static_cast<const void*>(d->transmit_.data()));
  rtos::shellPrintf("\n mds = %p", static_cast<const void*>(mds.data()));
  if (d->frames_ == 0)
    return 0;
  BoardConfig& config = BoardConfig::Instance();
  const PanelSetImage* set = config.GetPanelSetImage(io == 0 ? 0 : 1);
  const unsigned long size = set != nullptr ? set->GetNumberOfEntries(d->panel_) : 0;
  if (index < 0 || static_cast<unsigned long>(index) >= size) {
    rtos::shellPrintf(io == 0 ? "\n index %d is to hi. max is %d\n" : "\n index %d to hi. max = %d\n", index,
                      static_cast<int>(size));
  } else {
    const std::uint16_t logical = set->GetLogicalFromIndex(d->panel_, static_cast<std::uint16_t>(index));
    const std::vector<FrameEntry>& table = io == 0 ? d->inputFrames_ : d->outputFrames_;
    if (logical >= table.size()) {
      rtos::shellPrintf(io == 0 ? "\nlogicalInput %d to hi. max = %d\n" : "\nlogicalOutput %d to hi. max = %d\n",
                        logical, static_cast<int>(table.size()));
    } else {
      const FrameEntry& e = table[logical];
      rtos::shellPrintf(io == 0 ? "\nindex %d, logicalInput %d, pInfo %p" : "\nindex %d, logicalOutput %d, pInfo %p",
                        index, logical, static_cast<const void*>(&e));
      rtos::shellPrintf("\nframe %d, module %d channel %d", e.frame, e.module, e.channel);
    }
  }
  rtos::shellPrintf("\n");
  return 0;
}

int ModularDevice::CaptionShow(int number) {
  std::lock_guard lock(tableMutex);
  ModularDevice* d = Entered(number);
  if (d == nullptr)
    return -1;
  const CaptionRecord c = d->Caption();
  rtos::shellPrintf("\n---------------------------Caption Show");
  rtos::shellPrintf(
      "\noutput index %d\nrow %d line %d\nonOff %d\ncolor %d\nsize %d\nbackground %d\neffect %d\ncount  %d\ntext   %s",
      c.output, c.row, c.line, c.display, c.color, c.size, c.background, c.effect, c.count,
      modular::SafeCaption(c.text).c_str());
  rtos::shellPrintf("\n");
  return 0;
}

int ModularDevice::TxShow(int number) {
  std::lock_guard lock(tableMutex);
  ModularDevice* d = Entered(number);
  if (d == nullptr)
    return -1;
  rtos::shellPrintf("\n------------------------------TxShow");
  rtos::shellPrintf("\n%s", d->LastTx().c_str());
  rtos::shellPrintf("\n");
  return 0;
}

int ModularDevice::RxShow(int number) {
  std::lock_guard lock(tableMutex);
  ModularDevice* d = Entered(number);
  if (d == nullptr)
    return -1;
  rtos::shellPrintf("\n------------------------------RxShow");
  rtos::shellPrintf("\n%s", modular::SafeCaption(d->LastRx()).c_str());
  rtos::shellPrintf("\n");
  return 0;
}

int ModularDevice::SetDebug(int number, bool on) {
  std::lock_guard lock(tableMutex);
  ModularDevice* d = Entered(number);
  if (d == nullptr)
    return -1;
  d->debug_ = on;
  return 0;
}

int ModularDevice::RunCommand(int number, const std::vector<std::uint8_t>& command) {
  std::lock_guard lock(tableMutex);
  ModularDevice* d = Entered(number);
  if (d == nullptr)
    return -1;
  BoundaryInt::BoundaryMessage message{};
  message.acknowledge = 0;  // the shell's commands ask for no acknowledgement
  d->DoCommand(command.data(), command.size(), &message);
  return 0;
}

namespace {

std::vector<std::uint8_t> WithOutput(std::uint8_t sub, int output) {
  return {sub, static_cast<std::uint8_t>(output >> 8), static_cast<std::uint8_t>(output)};
}

int mdShow(int n, int index, int io) {
  return ModularDevice::Show(n, index, io);
}
int mdDebugOn(int n) {
  return ModularDevice::SetDebug(n, true);
}
int mdDebugOff(int n) {
  return ModularDevice::SetDebug(n, false);
}
int mdCaptionShow(int n) {
  return ModularDevice::CaptionShow(n);
}
int mdLastTx(int n) {
  return ModularDevice::TxShow(n);
}
int mdLastRx(int n) {
  return ModularDevice::RxShow(n);
}

int mdSetCaption(int n, int output, const char* text) {
  // Row 1, line 0, display on, white, single, solid, normal; the text cut to 92 characters.
  const std::size_t count = text == nullptr ? 0 : std::min<std::size_t>(std::strlen(text), 92);
  std::vector<std::uint8_t> c = WithOutput(ModularDevice::SET_CAPTION, output);
  c.insert(c.end(), {1, 0, 1, 1, 0, 0, 0, static_cast<std::uint8_t>(count)});
  if (count > 0)
    c.insert(c.end(), text, text + count);
  return ModularDevice::RunCommand(n, c);
}

int mdSetTimeDate(int n, int output) {
  std::vector<std::uint8_t> c = WithOutput(ModularDevice::SET_TIME_DATE, output);
  c.insert(c.end(), {2, 0, 1, 1, 0, 0, 0, 5, 0, 0, 17, 11, 2004 >> 8, 2004 & 0xFF});
  return ModularDevice::RunCommand(n, c);
}

int mdGetCaption(int n, int output) {
  return ModularDevice::RunCommand(n, WithOutput(ModularDevice::GET_CAPTION, output));
}
int mdGetTimeDate(int n, int output) {
  return ModularDevice::RunCommand(n, WithOutput(ModularDevice::GET_TIME_DATE, output));
}
int mdEnable(std::uint8_t sub, int n, int output, int flag) {
  std::vector<std::uint8_t> c = WithOutput(sub, output);
  c.push_back(static_cast<std::uint8_t>(flag != 0));
  return ModularDevice::RunCommand(n, c);
}
int mdEnableOsdText(int n, int output, int flag) {
  return mdEnable(ModularDevice::ENABLE_CAPTION, n, output, flag);
}
int mdEnableOsdTime(int n, int output, int flag) {
  return mdEnable(ModularDevice::ENABLE_TIME_DATE, n, output, flag);
}

}  // namespace

void modularDeviceCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("mdShow", "mdShow device,index,io: a modular device's frame of an input (0) or output (1)",
                    &mdShow);
  shell.addFunction("mdDebugOn", "mdDebugOn device: debug lines of a modular device", &mdDebugOn);
  shell.addFunction("mdDebugOff", "mdDebugOff device", &mdDebugOff);
  shell.addFunction("mdCaptionShow", "mdCaptionShow device: the last caption set", &mdCaptionShow);
  shell.addFunction("mdLastTx", "mdLastTx device: the last text sent to a frame", &mdLastTx);
  shell.addFunction("mdLastRx", "mdLastRx device: the last reply of a frame", &mdLastRx);
  shell.addFunction("mdSetCaption", "mdSetCaption device,output,\"text\"", &mdSetCaption, 3, "mdSetCaption device,output,\"text\"");
  shell.addFunction("mdSetTimeDate", "mdSetTimeDate device,output", &mdSetTimeDate, 2, "mdSetTimeDate device,output");
  shell.addFunction("mdGetCaption", "mdGetCaption device,output", &mdGetCaption);
  shell.addFunction("mdGetTimeDate", "mdGetTimeDate device,output", &mdGetTimeDate);
  shell.addFunction("mdEnableOsdText", "mdEnableOsdText device,output,flag", &mdEnableOsdText, 3, "mdEnableOsdText device,output,flag");
  shell.addFunction("mdEnableOsdTime", "mdEnableOsdTime device,output,flag", &mdEnableOsdTime, 3, "mdEnableOsdTime device,output,flag");
  shell.addFunction("mdTaskShow", "the poll lists of tModTask", &mdTaskShow);
}

}  // namespace rc
