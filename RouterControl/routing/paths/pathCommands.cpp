// What the path manager offers outside the take path: one tie line's status and the clear
// command for protocol clients, and the shell's table dumps, trace switches and commands.

#include <bit>
#include <cstdio>
#include <cstring>

#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

int pathCommandDebug = 0;

int PathManager::GetTieLineStatus(PMTieLineStatus& s) const {
  const TieLineRecord* r = Record(s.group, s.tieLine);
  if (r == nullptr)
    return -1;
  s.result = 0;
  s.currentInput = r->currentInput;
  s.outputCount = r->outputCount;
  if (r->outputCount != 0 && s.outputs != nullptr)
    std::memcpy(s.outputs, r->outputs.data(), r->outputs.size() * sizeof(std::uint32_t));
  return 0;
}

int PathManager::PMControl(const PMControlParameters& p) {
  return p.command == 0 ? ClearTieLine(p) : 0;
}

// Every output of the tie line gets the group's destination safe input, in lists of at most
// kClearListEntries switches; the records follow the status once the switches are made.
int PathManager::ClearTieLine(const PMControlParameters& p) {
  const TieLineRecord* r = Record(p.group, p.tieLine);
  if (r == nullptr)
    return -1;
  const std::uint16_t safe = pathData->GetDstSafeInput(p.group);
  const std::uint16_t dl = pathData->GetDestinationLevel(p.group);
  if (pathCommandDebug != 0)
    rtos::shellPrintf("\nPathManager::ClearTieLine(0) lcp %d gp %d ct %d dl %d si %d no %d", p.responseCpid, p.group,
                      p.tieLine, dl, safe, r->outputCount);
  if (safe == kNone)
    return 0;
  const std::vector<std::uint32_t> outputs = r->outputs;  // the set as it is now
  LogicalSwitchActor* actor = nullptr;
  const auto file = [&actor] {
    if (actor != nullptr)
      DeferredTake::FileActor(actor);
    actor = nullptr;
  };
  for (std::uint16_t word = 0; word < outputs.size(); ++word) {
    for (std::uint32_t bits = outputs[word]; bits != 0; bits &= bits - 1) {
      const auto o = static_cast<std::uint16_t>(word * 32 + std::countr_zero(bits));
      if (actor == nullptr) {
        actor = new LogicalSwitchActor(Actor::URGENT, nullptr);
        RCDataList& list = *actor->GetListPtr();
        list.cpid = p.responseCpid;
        list.password = 0;
        list.listCount = 0;
      }
      RCDataList& list = *actor->GetListPtr();
      RCData& entry = list.rcData[list.listCount++];
      entry = RCData{};
      entry.SetMode(1);
      entry.SetInput(safe);
      entry.SetOutput(o);
      entry.SetLevel(dl);
      if (pathCommandDebug != 0)
        rtos::shellPrintf("\nPathManager::ClearTieLine(1) ll %d li %d lo %d lcp %d", dl, safe, o, p.responseCpid);
      if (list.listCount >= kClearListEntries)
        file();
    }
  }
  file();
  return 0;
}

int PathManager::Show() const {
  rtos::shellPrintf("\nPathManager -- Path IO Table  %p--------------", static_cast<const void*>(pathIO.data()));
  rtos::shellPrintf("\nGR--CT--SL----SO----DL----DI----CL----NO----");
  for (std::uint16_t g = 0; g < groupCount; ++g) {
    for (std::uint16_t t = 0; t < pathIO[g].size(); ++t) {
      const TieLineRecord& r = pathIO[g][t];
      rtos::shellPrintf("\n%02d--%02d--%04d--%04d--%04d--%04d", g, t, pathData->GetSourceLevel(g), r.sourceOutput,
                        pathData->GetDestinationLevel(g), r.destinationInput);
      if (r.currentInput == kNone)
        rtos::shellPrintf("--UNDF");
      else
        rtos::shellPrintf("--%04d", r.currentInput);
      rtos::shellPrintf("--%04d", r.outputCount);
    }
    rtos::shellPrintf("\n");
  }
  rtos::shellPrintf("\n");
  return 0;
}

int PathManager::PathTraceShow(int group) const {
  if (group < 0 || group >= groupCount)
    return -1;
  rtos::shellPrintf("\nPath Trace ----------------------------------------------------");
  rtos::shellPrintf("\nGroup      %d", group);
  int names = 0;
  char name[16] = {};
  for (std::uint16_t t = 0; t < pathIO[group].size(); ++t) {
    const TieLineRecord& r = pathIO[group][t];
    rtos::shellPrintf("\nTie line %d Number of outputs = %d ", t, r.outputCount);
    if (r.currentInput != kNone) {
      inputImage->GetLogicalInputName(r.currentInput, name);
      rtos::shellPrintf("Current Input = %s", name);
    }
    if (r.outputCount == 0)
      continue;
    rtos::shellPrintf("\n");
    for (std::uint16_t word = 0; word < setWords; ++word) {
      for (std::uint32_t bits = r.outputs[word]; bits != 0; bits &= bits - 1) {
        outputImage->GetLogicalOutputName(static_cast<std::uint16_t>(word * 32 + std::countr_zero(bits)), name);
        rtos::shellPrintf("%s ", name);
        if (++names % 8 == 0)
          rtos::shellPrintf("\n");
      }
    }
  }
  rtos::shellPrintf("\n");
  return 0;
}

namespace {

int pathShow() {
  return PathManager::Instance()->Show();
}
int pathDebugOn() {
  PathManager::Instance()->SetDebug();
  return 0;
}
int pathDebugOff() {
  PathManager::Instance()->ClearDebug();
  return 0;
}
int pathTrace(int group) {
  return PathManager::Instance()->PathTraceShow(group);
}
int updatePathIO() {
  PathManager::Instance()->UpdatePathIO();
  return 0;
}
int pathLockShow() {
  return PathManager::Instance()->PathLockShow();
}
int checkConfirm(int level, int output) {
  RCData record;
  record.SetLevel(static_cast<std::uint16_t>(level));
  record.SetOutput(static_cast<std::uint16_t>(output));
  PathManager::Instance()->CheckConfirmStatus(record);
  rtos::shellPrintf("Status = 0x%04x\n", record.GetStatus());
  return 0;
}

}  // namespace

void pathCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("pathShow", "the path manager's tie-line table", &pathShow);
  shell.addFunction("pathDebugOn", "trace path allocation and locked groups", &pathDebugOn);
  shell.addFunction("pathDebugOff", "stop tracing path allocation", &pathDebugOff);
  shell.addFunction("pathTrace", "group: the tie lines of a group with their sources and outputs", &pathTrace);
  shell.addFunction("updatePathIO", "rebuild the tie-line table from the status of every level", &updatePathIO);
  shell.addFunction("pathLockShow", "the locked groups of the tie lines", &pathLockShow);
  shell.addFunction("checkConfirm", "level, output: the status word collected along the output's path", &checkConfirm);
  shell.addVariable("pathIODebug", &pathIODebug);
  shell.addVariable("clearPathIO", &clearPathIO);
  shell.addVariable("updateTableDebug", &updateTableDebug);
  shell.addVariable("pathUplinkDebug", &pathUplinkDebug);
  shell.addVariable("checkSafeDebug", &checkSafeDebug);
  shell.addVariable("pathCommandDebug", &pathCommandDebug);
}

}  // namespace rc
