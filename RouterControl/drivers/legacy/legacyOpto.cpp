// The legacy link task's master-control opto follow: a keypad's opto message says whether main
// A or main B is on air, and the pass-through outputs take the inputs of that bus's outputs.
#include <algorithm>
#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "formats/lanAddress.h"
#include "formats/legacyMessages.h"

namespace rc {

std::int32_t videopl = 7, mainapo = 0, mainbpo = 1, passtpl = 101, passtpo = 0, optoDebug = 0;

namespace {

enum { kMainA = 0, kMainB = 1, kPassThrough = 2 };
constexpr std::uint16_t kLegacyOptoNone = 0xFFFF;

std::uint16_t Word(std::int32_t value) {
  return static_cast<std::uint16_t>(value);
}

std::array<std::uint8_t, formats::legacy::kOptoSize> OptoBody(int bus, int panel) {
  std::array<std::uint8_t, formats::legacy::kOptoSize> body{};
  formats::legacy::Opto{static_cast<std::uint8_t>(panel), static_cast<std::uint8_t>(bus == 0 ? 1 : 2)}.encode(body);
  return body;
}

}  // namespace

void LegacyTask::ConfigOptoSwitch() {
  for (PhysicalOptoTable& table : physicalOpto) table.fill({});
  physicalOpto[kMainA][0] = {Word(videopl), Word(mainapo)};
  physicalOpto[kMainB][0] = {Word(videopl), Word(mainbpo)};
  physicalOpto[kPassThrough][0] = {Word(passtpl), Word(passtpo)};
  for (int t = 0; t < 3; ++t) ConvertPhyToLogOptoIO(physicalOpto[t], logicalOpto[t]);
}

void LegacyTask::ConvertPhyToLogOptoIO(const PhysicalOptoTable& physical, LogicalOptoTable& logical) const {
  const BoardConfig& config = BoardConfig::Instance();
  const RouterControlImage* router = config.GetRouterControlImage();
  const SwitcherOutputImage* outputImage = config.GetSwitcherOutputImage();
  for (int i = 0; i < kOptoPairs; ++i) {
    logical[i] = {};
    if (physical[i].level == kLegacyOptoNone || router == nullptr || outputImage == nullptr)
      continue;
    logical[i].level = router->GetLogicalLevelMapped(physical[i].level, physical[i].output);
    if (logical[i].level != kLegacyOptoNone)
      logical[i].output = outputImage->GetLogicalOutput(physical[i].output, logical[i].level);
    if (logical[i].output == kLegacyOptoNone)
      logical[i].level = kLegacyOptoNone;  // a pair that maps to no output stays out of use
  }
}

void LegacyTask::DoOptoSwitch(std::span<const std::uint8_t> body) {
  if (body.size() < formats::legacy::kOptoSize) {
    ++badOptoMessages;
    return;
  }
  if (legacyLanDebug != 0) {
    rtos::shellPrintf("\nRec'd kpd opto msg lcp %d bytes = 0x%x 0x%x 0x%x 0x%x 0x%x \n", body[4], body[5], body[6],
                      body[7], body[8], body[9]);
  }
  optoPanel = body[4];
  if (cpSpec == nullptr || optoPanel >= cpSpec->GetCurCpCount())
    optoPanel = 0;
  if ((body[6] & 0x01) != 0) {
    optoBus = 1;
  } else if ((body[6] & 0x02) != 0) {
    optoBus = 2;
  } else {
    ++badOptoMessages;
    return;
  }
  ProcessOpto();
}

void LegacyTask::ProcessOpto() {
  const LogicalOptoTable& source = logicalOpto[optoBus == 1 ? kMainA : kMainB];
  const LogicalOptoTable& through = logicalOpto[kPassThrough];
  for (int i = 0; i < kOptoPairs && logicalStatus != nullptr; ++i) {
    if (source[i].level == kLegacyOptoNone || source[i].output == kLegacyOptoNone)
      continue;
    RCData main;
    main.SetLevel(source[i].level);
    main.SetOutput(source[i].output);
    if (logicalStatus->GetLogicalOutputStatus(main, true) != 0 || (main.GetStatus() & 0x0001) == 0)
      continue;
    if (through[i].level == kLegacyOptoNone || through[i].output == kLegacyOptoNone)
      continue;
    AddOptoSwitch(main, through[i].level, through[i].output);
  }
  SendOptoSwitch();
}

void LegacyTask::AddOptoSwitch(const RouterStatus& status, std::uint16_t level, std::uint16_t output) {
  if (optoActor == nullptr) {
    optoActor = new LogicalSwitchActor(Actor::ROUTINE, nullptr);
    RCDataList* list = optoActor->GetListPtr();
    if (list == nullptr) {
      delete optoActor;
      optoActor = nullptr;
      return;
    }
    list->listCount = 0;
    list->cpid = optoPanel;
    list->password = 0;
  }
  RCDataList* list = optoActor->GetListPtr();
  if (list->listCount >= RCDataList::kMaxEntries)
    return;
  RCData& r = list->rcData[list->listCount++];
  r.SetMode(status.GetStatus());
  r.SetInput(status.GetInput());
  r.SetOutput(output);
  r.SetLevel(level);
  if (optoDebug != 0)
    rtos::shellPrintf("\nLegacyTask::AddOptoSwitch() ll %d li %d lo %d m %x", level, status.GetInput(), output,
                      status.GetStatus());
}

void LegacyTask::SendOptoSwitch() {
  LogicalSwitchActor* actor = optoActor;
  optoActor = nullptr;
  if (actor == nullptr)
    return;
  if (actor->GetListPtr() == nullptr || actor->GetListPtr()->listCount == 0 ||
      (FileOptoActor(actor) & Schedule::ACTOR_REJECTED) != 0) {
    ++counters.actorsRejected;
    delete actor;
  }
}

int LegacyTask::SendOptoMsg(int bus, int panel) {
  const auto body = OptoBody(bus, panel);
  UdpPort* port = sendPort.load(std::memory_order_acquire);
  if (port == nullptr) {
    rtos::shellPrintf("sendOptoMsg: the legacy link port is not open\n");
    return -1;
  }
  return port->LegacySend(body.data(), static_cast<std::uint16_t>(body.size()), formats::legacy::kCodeOpto,
                          formats::legacy::kCodeOpto, formats::kGroupKeypadReports);
}

void LegacyTask::OptoShow() {
  const auto table = [](const auto& tables) {
    for (int i = 0; i < kOptoPairs; ++i)
      rtos::shellPrintf("a%d = %5d,%d  %5d,%d  %5d,%d\n", i, tables[kMainA][i].level, tables[kMainA][i].output,
                        tables[kMainB][i].level, tables[kMainB][i].output, tables[kPassThrough][i].level,
                        tables[kPassThrough][i].output);
  };
  rtos::shellPrintf("\n------> maina    mainb     passt  (physical) (pl,po)\n");
  table(physicalOpto);
  rtos::shellPrintf("\n------> maina    mainb    passt (logical) (ll,lo)\n");
  table(logicalOpto);
  rtos::shellPrintf("\nbad opto messages = %lu", static_cast<unsigned long>(badOptoMessages));
}

void legacyOptoCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction(
      "configOpto", "build the opto follow tables from videopl, mainapo, mainbpo, passtpl and passtpo", +[] {
        LegacyTask* task = LegacyTask::ForShell("configOpto");
        if (task == nullptr)
          return -1;
        task->ConfigOptoSwitch();
        return 0;
      });
  shell.addFunction(
      "optoShow", "the opto follow tables and the bad opto messages", +[] {
        LegacyTask* task = LegacyTask::ForShell("optoShow");
        if (task == nullptr)
          return -1;
        task->OptoShow();
        return 0;
      });
  shell.addFunction(
      "setvio", "setvio level, main A output, main B output: the main buses (level 0 changes nothing)",
      +[](int level, int a, int b) {
        if (level != 0)
          videopl = level, mainapo = a, mainbpo = b;
        return 0;
      }, 3, "setvio level, main A output, main B output");
  shell.addFunction(
      "setpio", "setpio level, output: the pass-through output (level 0 changes nothing)", +[](int level, int output) {
        if (level != 0)
          passtpl = level, passtpo = output;
        return 0;
      }, 2, "setpio level, output");
  shell.addFunction(
      "doOptoSwitch", "doOptoSwitch bus, panel: act on an opto message (bus 0 main A, other main B)",
      +[](int bus, int panel) {
        const auto body = OptoBody(bus, panel);
        LegacyTask* task = LegacyTask::ForShell("doOptoSwitch");
        if (task == nullptr)
          return -1;
        task->DoOptoSwitch(body);
        return 0;
      }, 2, "doOptoSwitch bus, panel");
  shell.addFunction(
      "sendOptoMsg", "sendOptoMsg bus, panel: send an opto message to the keypad group (bus 0 main A)",
      +[](int bus, int panel) {
        LegacyTask* task = LegacyTask::ForShell("sendOptoMsg");
        return task != nullptr ? task->SendOptoMsg(bus, panel) : -1;
      }, 2, "sendOptoMsg bus, panel");
  shell.addVariable("videopl", &videopl);
  shell.addVariable("mainapo", &mainapo);
  shell.addVariable("mainbpo", &mainbpo);
  shell.addVariable("passtpl", &passtpl);
  shell.addVariable("passtpo", &passtpo);
  shell.addVariable("optoDebug", &optoDebug);
}

}  // namespace rc
