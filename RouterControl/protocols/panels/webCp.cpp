#include "RouterControl/protocols/panels/webCp.h"

#include <cstdio>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/webConfig.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/standbyRule.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

namespace {
WebCp* theWebCp = nullptr;
rtos::Mutex webCpMutex;
constexpr std::uint16_t kWebCpNoLevel = 0xFFFF;
// The most a switch's answer waits for the changes filed before it, a last guard: they are
// kept within frames.
constexpr int kSwitchAnswerTicks = 600;

void CopyName(char (&to)[9], const std::string& from) {
  std::snprintf(to, sizeof to, "%.8s", from.c_str());
}
}  // namespace

WebCp& WebCp::Instance() {
  std::lock_guard lock(webCpMutex);
  if (theWebCp == nullptr)
    theWebCp = new WebCp();
  return *theWebCp;
}

void WebCp::Reset() {
  std::lock_guard lock(webCpMutex);
  delete theWebCp;
  theWebCp = nullptr;
}

int WebCp::Find(const char* ipAddress) const {
  if (ipAddress == nullptr)
    return -1;
  for (int k = 0; k < kSlots; ++k) {
    if (slots_[k].cpid != 0 && std::strncmp(slots_[k].ipAddress, ipAddress, 16) == 0)
      return k;
  }
  return -1;
}

int WebCp::Refuse(const char* why) const {
  lastError_ = why;
  rtos::logMsg("WebCp: %s\n", why);
  return -1;
}

const char* WebCp::LastLoginError() const {
  rtos::LockGuard lock(mutex_);
  return lastLoginError_;
}

std::string WebCp::LastError() const {
  rtos::LockGuard lock(mutex_);
  return lastError_;
}

int WebCp::Login(const char* name, const char* password, const char* ipAddress) {
  rtos::LockGuard lock(mutex_);
  WebConfig& config = WebConfig::Instance();
  if (config.Level() == kWebCpNoLevel) {
    lastLoginError_ = "No web level in the configuration";
    return -1;
  }
  if (name == nullptr || password == nullptr || ipAddress == nullptr) {
    lastLoginError_ = "Can't find control panel name";
    return -1;
  }
  if (const int k = Find(ipAddress); k >= 0) {
    // The address holds a slot: only that slot's panel and password log in again.
    Slot& slot = slots_[k];
    if (std::strncmp(slot.name, name, 8) != 0) {
      lastLoginError_ = "Control panel is in use";
      return -1;
    }
    if (!config.PasswordMatches(slot.name, password)) {
      lastLoginError_ = "Wrong password";
      return -1;
    }
    lastLoginError_ = nullptr;
    return 0;
  }
  int free = -1;
  for (int k = 0; k < kSlots; ++k) {
    if (slots_[k].cpid == 0)
      free = k;
  }
  if (free < 0) {
    rtos::shellPrintf(" no slots\n");
    lastLoginError_ = "No free web panel slot";
    return -1;
  }
  const std::uint16_t cpid = config.GetCpid(name, password);
  lastLoginError_ = config.LastLoginError();
  if (cpid == 0)
    return -1;
  Slot& slot = slots_[free];
  slot = Slot{};
  slot.cpid = cpid;
  std::snprintf(slot.ipAddress, sizeof slot.ipAddress, "%.16s", ipAddress);
  std::snprintf(slot.name, sizeof slot.name, "%.8s", name);
  for (int k = 0; k < kDisplays; ++k) {
    Display& d = slot.displays[k];
    d = Display{};
    d.output = static_cast<std::uint16_t>(k);
    d.level = config.Level();
    d.sel = k;
    if (k < config.OutputCount())
      CopyName(d.outputName, config.OutputName(k));
  }
  return 0;
}

void WebCp::Logoff(const char* ipAddress) {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return;
  WebConfig::Instance().ReleaseCpid(slots_[k].name);
  slots_[k] = Slot{};
}

std::optional<WebCp::Slot> WebCp::GetThisCp(const char* ipAddress) const {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return std::nullopt;
  return slots_[k];
}

std::optional<WebCp::Slot> WebCp::GetWebCpSt(const char* ipAddress) {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return std::nullopt;
  slots_[k].displayCount = kDisplays;
  return slots_[k];
}

int WebCp::SetDisplayOutput(const char* ipAddress, int display, int output) {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return Refuse("No web panel is logged in from that address");
  WebConfig& config = WebConfig::Instance();
  if (display < 0 || display >= kDisplays)
    return Refuse("Display outside the web panel");
  if (output < 0 || output >= config.OutputCount())
    return Refuse("Output outside the web configuration");
  Display& d = slots_[k].displays[display];
  d.output = static_cast<std::uint16_t>(output);
  d.level = config.Level();
  CopyName(d.outputName, config.OutputName(output));
  return 0;
}

int WebCp::SetTake(const char* ipAddress, int take, int input, int output) {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return Refuse("No web panel is logged in from that address");
  WebConfig& config = WebConfig::Instance();
  if (take < 0 || take >= kTakes)
    return Refuse("Take outside the web panel");
  if (input < 0 || input >= config.InputCount())
    return Refuse("Input outside the web configuration");
  if (output < 0 || output >= config.OutputCount())
    return Refuse("Output outside the web configuration");
  slots_[k].takes[take] = Take{static_cast<std::uint16_t>(input), static_cast<std::uint16_t>(output), config.Level()};
  return 0;
}

int WebCp::SetTakeCount(const char* ipAddress, int count) {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return Refuse("No web panel is logged in from that address");
  if (count < 0 || count > kTakes)
    return Refuse("Take count outside the web panel");
  slots_[k].takeCount = count;
  return 0;
}

int WebCp::ChangeOutput(const char* ipAddress) {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return Refuse("No web panel is logged in from that address");
  WebConfig& config = WebConfig::Instance();
  LogicalStatus* status = StatusFactory::GetLogicalStatus();
  Slot& slot = slots_[k];
  bool changed = false;
  for (int i = 0; i < slot.displayCount && i < kDisplays; ++i) {
    Display& d = slot.displays[i];
    if (d.output < config.OutputCount())
      CopyName(d.outputName, config.OutputName(d.output));
    RCData query;
    query.SetLevel(d.level);
    query.SetOutput(d.output);
    if (status == nullptr || status->GetLogicalOutputStatus(query, true) != 0)
      continue;
    changed = changed || query.GetInput() != d.input;
    d.input = query.GetInput();
    if (d.input < config.InputCount()) {
      CopyName(d.inputName, config.InputName(d.input));
    } else {
      d.inputName[0] = '\0';
    }
  }
  return changed ? 0 : -1;
}

int WebCp::Switch(const char* ipAddress) {
  if (FileSwitch(ipAddress) != 0)
    return -1;
  // The client hears of nothing the board could still lose: the answer waits as the other
  // protocols' do, until the takes (and the changes filed before them) are kept on the disk
  // and the partner. The slots are free meanwhile.
  if (!AnswerGate::Await(kSwitchAnswerTicks))
    rtos::logMsg("WebCp: the takes of %s were not kept within %d ticks\n", ipAddress, kSwitchAnswerTicks);
  return 0;
}

int WebCp::FileSwitch(const char* ipAddress) {
  rtos::LockGuard lock(mutex_);
  const int k = Find(ipAddress);
  if (k < 0)
    return Refuse("No web panel is logged in from that address");
  WebConfig& config = WebConfig::Instance();
  const Slot& slot = slots_[k];
  if (config.Level() == kWebCpNoLevel)
    return Refuse("No web level in the configuration");
  if (StandbyStepFor(ControlProtocol::kWebPanel, true, bsp::kx7000IsActiveBoard()) != StandbyStep::kCarryOut)
    return Refuse(kStandbyRefusal);
  auto* actor = new LogicalSwitchActor(Actor::URGENT, nullptr);
  RCDataList& list = *actor->GetListPtr();
  list.cpid = slot.cpid;
  list.password = 0;
  list.listCount = 0;
  // Every take was checked when it was set; each switches the web level.
  for (int t = 0; t < slot.takeCount && t < kTakes; ++t) {
    RCData& entry = list.rcData[list.listCount++];
    entry = RCData{};
    entry.SetLevel(config.Level());
    entry.SetInput(slot.takes[t].input);
    entry.SetOutput(slot.takes[t].output);
  }
  // A refused actor is destroyed by the filing (its list goes home answered as rejected).
  if ((DeferredTake::FileActor(actor) & Schedule::ACTOR_REJECTED) != 0) {
    // Before the system engages the storyboard has no directors and refuses every switch.
    const Storyboard* board = Storyboard::Current();
    return Refuse(board == nullptr || !board->Engaged() ? "the board has not engaged yet"
                                                        : "The switch was refused by the storyboard");
  }
  return 0;
}

void WebCp::WebShow() const {
  rtos::LockGuard lock(mutex_);
  rtos::shellPrintf("Control Panels\n");
  rtos::shellPrintf(" IP Address      cpid\n");
  rtos::shellPrintf(" --------------- ----\n");
  for (int k = 0; k < kSlots; ++k) {
    const Slot& slot = slots_[k];
    rtos::shellPrintf(" CP %d\n", k);
    if (slot.cpid == 0)
      continue;
    rtos::shellPrintf("  %15s %4d\n", slot.ipAddress, slot.cpid);
    for (const Display& d : slot.displays) {
      rtos::shellPrintf("   input: %3d %-8s, output: %3d %-8s, preset: %3d, level: %3d, sel: %d\n", d.input,
                        d.inputName, d.output, d.outputName, d.preset, d.level, d.sel);
    }
  }
}

namespace {

// Prints a slot copy for the shell: its name, address, panel id and displays.
int PrintSlot(const std::optional<WebCp::Slot>& slot) {
  if (!slot)
    return -1;
  rtos::shellPrintf("%s %s %d %d\n", slot->name, slot->ipAddress, slot->cpid, slot->displayCount);
  for (const WebCp::Display& d : slot->displays) {
    rtos::shellPrintf("%d %s %d %s %d %d %d\n", d.input, d.inputName, d.output, d.outputName, d.preset, d.level, d.sel);
  }
  return 0;
}

int webLogin(const char* name, const char* password, const char* ip) {
  return WebCp::Instance().Login(name, password, ip);
}
int webLogoff(const char* ip) {
  WebCp::Instance().Logoff(ip);
  return 0;
}
int webGetCpCount() {
  return 8;
}
int webGetCp(int index) {
  if (index < 0 || index >= 8)
    return -1;
  const WebConfig::Panel& p = WebConfig::Instance().GetPanel(index);
  rtos::shellPrintf("%s %d\n", p.name, p.cpid);
  return 0;
}
int webGetThisCp(const char* ip) {
  return PrintSlot(WebCp::Instance().GetThisCp(ip));
}
int webGetCpSt(const char* ip) {
  return PrintSlot(WebCp::Instance().GetWebCpSt(ip));
}
int webGetLastLoginError() {
  const char* text = WebCp::Instance().LastLoginError();
  if (text == nullptr)
    return -1;
  rtos::shellPrintf("%s\n", text);
  return 0;
}
int webGetLastError() {
  rtos::shellPrintf("%s\n", WebCp::Instance().LastError().c_str());
  return 0;
}
int webGetDisplayCount() {
  WebCp::Instance();
  return WebCp::kDisplays;
}
int webGetInputCount() {
  return WebConfig::Instance().InputCount();
}
int webGetOutputCount() {
  return WebConfig::Instance().OutputCount();
}
int webGetInputName(int input) {
  if (input < 0 || input >= WebConfig::Instance().InputCount())
    return -1;
  rtos::shellPrintf("%.8s\n", WebConfig::Instance().InputName(input).c_str());
  return 0;
}
int webGetOutputName(int output) {
  if (output < 0 || output >= WebConfig::Instance().OutputCount())
    return -1;
  rtos::shellPrintf("%.8s\n", WebConfig::Instance().OutputName(output).c_str());
  return 0;
}
int webSetOutput(const char* ip, int display, int output) {
  return WebCp::Instance().SetDisplayOutput(ip, display, output);
}
int webSetTake(const char* ip, int take, int input, int output) {
  return WebCp::Instance().SetTake(ip, take, input, output);
}
int webSetTakeCount(const char* ip, int count) {
  return WebCp::Instance().SetTakeCount(ip, count);
}
int webChangeOutput(const char* ip) {
  return WebCp::Instance().ChangeOutput(ip);
}
int webSwitch(const char* ip) {
  return WebCp::Instance().Switch(ip);
}
int webShow() {
  WebCp::Instance().WebShow();
  return 0;
}

}  // namespace

void webCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("webLogin", "webLogin \"name\",\"password\",\"address\": 0 logged in, -1 refused", &webLogin);
  shell.addFunction("webLogoff", "webLogoff \"address\"", &webLogoff);
  shell.addFunction("webGetCpCount", "the number of web panels (8)", &webGetCpCount);
  shell.addFunction("webGetCp", "webGetCp index: a web panel's name and id", &webGetCp);
  shell.addFunction("webGetThisCp", "webGetThisCp \"address\": the slot of the address", &webGetThisCp);
  shell.addFunction("webGetCpSt", "webGetCpSt \"address\": the slot, its eight displays in use", &webGetCpSt);
  shell.addFunction("webGetLastLoginError", "why the last web login was refused", &webGetLastLoginError);
  shell.addFunction("webGetLastError", "why the last other web call was refused", &webGetLastError);
  shell.addFunction("webGetDisplayCount", "the displays of a web panel (8)", &webGetDisplayCount);
  shell.addFunction("webGetInputCount", "the inputs of the web configuration", &webGetInputCount);
  shell.addFunction("webGetInputName", "webGetInputName input", &webGetInputName);
  shell.addFunction("webGetOutputCount", "the outputs of the web configuration", &webGetOutputCount);
  shell.addFunction("webGetOutputName", "webGetOutputName output", &webGetOutputName);
  shell.addFunction("webSetOutput", "webSetOutput \"address\",display,output", &webSetOutput);
  shell.addFunction("webSetTake", "webSetTake \"address\",take,input,output", &webSetTake);
  shell.addFunction("webSetTakeCount", "webSetTakeCount \"address\",count", &webSetTakeCount);
  shell.addFunction("webChangeOutput", "webChangeOutput \"address\": 0 when a display's input changed",
                    &webChangeOutput);
  shell.addFunction("webSwitch", "webSwitch \"address\": schedule the slot's takes", &webSwitch);
  shell.addFunction("webShow", "the web panels' slots", &webShow);
}

}  // namespace rc
