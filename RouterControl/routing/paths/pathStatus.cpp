// The path manager's tables kept true to the status of the levels: the rebuild from the status
// of every level, the updates from other boards' status, the up-link of a tie line's input, the
// confirmation of a path up to its source and the first real destination behind a tie line.
// Every walk over tie lines ends after as many hops as the set has groups, so a set whose tie
// lines form a loop cannot hold it.

#include <bit>
#include <cstring>

#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

int pathIODebug = 0;
int clearPathIO = 0;
int updateTableDebug = 0;
int pathUplinkDebug = 0;
int checkSafeDebug = 0;

namespace {
constexpr std::uint16_t kPathStatusTake = Status::TAKE;
constexpr std::uint16_t kUnconfirmed = Status::UNCONFIRM;
}  // namespace

void PathManager::RecordRoute(std::uint16_t group, std::uint16_t tieLine, std::uint16_t output, std::uint16_t source) {
  AddOutput({group, tieLine, output});
  SetCurrentLogical({group, tieLine, source});
}

void PathManager::UpdatePathIO() {
  if (clearPathIO != 0)
    ClearPathIO();
  const std::uint16_t outputs = LogicalOutputs();
  RCData record;
  for (std::uint16_t group = 0; group < groupCount; ++group) {
    const std::uint16_t dl = pathData->GetDestinationLevel(group);
    for (std::uint16_t o = 0; o < outputs; ++o) {
      if (TieLineOutput(o))
        continue;
      std::uint16_t g, t;
      if (ReadStatus(dl, o, record) != 0 || (record.GetStatus() & kPathStatusTake) == 0 ||
          !TieLineInputName(dl, record.GetInput(), g, t))
        continue;
      if (pathIODebug != 0)
        rtos::shellPrintf("\nUpdatePathIO(0) found 'g' ll %d li %d lo %d gp %d", dl, record.GetInput(), o, g);
      const std::uint16_t source = FindLogicalUplinkSource(g, t);
      RecordRoute(g, t, o, source);
      if (pathIODebug != 0)
        rtos::shellPrintf("\nUpdatePathIO(1) Added Output gp %d ct %d lo %d clinp %d", g, t, o, source);
      RCData update;
      update.SetInput(source);
      update.SetOutput(o);
      if (lockedGroups)
        UpdateLockedGroups(update, g, t);
      // Up the path: every tie line that feeds this one carries the same source.
      for (int hop = 0;; ++hop) {
        if (hop > groupCount) {
          BoundReached("UpdatePathIO", dl, o);
          break;
        }
        const std::uint16_t level = pathData->GetSourceLevel(g);
        const std::uint16_t feed = pathIO[g][t].sourceOutput;
        std::uint16_t g2, t2;
        if (ReadStatus(level, feed, record) != 0 || !TieLineInputName(level, record.GetInput(), g2, t2))
          break;
        RecordRoute(g2, t2, feed, source);
        if (pathIODebug != 0)
          rtos::shellPrintf("\nUpdatePathIO(2) Added Output gp %d ct %d lo %d clinp %d", g2, t2, feed, source);
        update.SetOutput(feed);
        g = g2, t = t2;
      }
      if (lockedGroups)
        UpdateLockedGroups(update, g, t);
    }
  }
}

std::uint16_t PathManager::FindLogicalUplinkSource(std::uint16_t group, std::uint16_t tieLine) {
  RCData record;
  for (int hop = 0;; ++hop) {
    const TieLineRecord* r = Record(group, tieLine);
    if (r == nullptr)
      return kNone;
    const std::uint16_t level = pathData->GetSourceLevel(group);
    if (hop > groupCount) {
      BoundReached("FindLogicalUplinkSource", level, r->sourceOutput);
      return kNone;
    }
    if (ReadStatus(level, r->sourceOutput, record) != 0)
      return kNone;
    if (!TieLineInputName(level, record.GetInput(), group, tieLine))
      return record.GetInput();
  }
}

void PathManager::UpdatePathTable(const RCData& status) {
  std::uint16_t level = status.GetLevel();
  const std::uint16_t input = status.GetInput();
  std::uint16_t output = status.GetOutput();
  if (output == kNone)
    return;
  if (updateTableDebug != 0)
    rtos::shellPrintf("\nPathManager::UpdatePathTable(0) l %d i %d o %d", level, input, output);
  RCData record;
  std::uint16_t g, t;
  if (TieLineOutput(output)) {
    if (updateTableDebug == 2)
      rtos::shellPrintf("\nPathManager::UpdatePathTable(1) ni %d output %d is a 'G'", input, output);
    if (inputImage->TieLineInput(level, input))
      return;
    if (ReadStatus(level, output, record) == 0 && TieLineInputName(level, record.GetInput(), g, t)) {
      if (updateTableDebug == 2)
        rtos::shellPrintf("\nPathManager::UpdatePathTable(1.75) clearing lo %d gr %d ct %d", output, g, t);
      DeleteOutput({g, t, output});
      if (lockedGroups)
        FreeSourceLocks(g, t, output);
    }
    return;
  }
  // Release the route the output holds now, hop by hop while a tie line has no output left.
  std::uint16_t l = level, o = output;
  for (int hop = 0;; ++hop) {
    if (hop > groupCount) {
      BoundReached("UpdatePathTable", level, output);
      break;
    }
    if (updateTableDebug == 2)
      rtos::shellPrintf("\nPathManager::UpdatePathTable(1.5) ll %d li %d lo %d", l, input, o);
    if (ReadStatus(l, o, record) != 0) {
      if (updateTableDebug != 0) {
        if (LocalLevel(l))
          rtos::shellPrintf("\nPathManager::UpdatePathTable(5) Error ll %d lo %d", l, o);
        else
          rtos::shellPrintf("\nPathManager::UpdatePathTable(4) Error ll %d lo %d", l, o);
      }
      break;
    }
    if ((record.GetStatus() & kPathStatusTake) == 0 || !TieLineInputName(l, record.GetInput(), g, t))
      break;
    if (updateTableDebug != 0)
      rtos::shellPrintf("\nPathManager::UpdatePathTable(2)Clearing output g %d c %d o %d", g, t, o);
    DeleteOutput({g, t, o});
    if (lockedGroups) {
      FreeSourceLocks(g, t, o);
      FreeDestinationLocks(g, t, o);
    }
    if (pathIO[g][t].outputCount != 0)
      break;
    l = pathData->GetSourceLevel(g);
    o = pathIO[g][t].sourceOutput;
  }
  if (!inputImage->TieLineInput(level, input))
    return;
  if (updateTableDebug != 0)
    rtos::shellPrintf("\nPathManager::UpdatePathTable(3) new input %d is 'G'", input);
  // Record the route the status shows, up to the source.
  l = level, o = output;
  for (int hop = 0;; ++hop) {
    if (hop > groupCount) {
      BoundReached("UpdatePathTable", level, output);
      return;
    }
    if (ReadStatus(l, o, record) != 0 || (record.GetStatus() & kPathStatusTake) == 0)
      return;
    if (updateTableDebug != 0)
      rtos::shellPrintf("\nPathManager::UpdatePathTable(6)ll %d,ci %d, lo %d", l, record.GetInput(), o);
    if (!TieLineInputName(l, record.GetInput(), g, t))
      return;
    RecordRoute(g, t, o, input);
    if (lockedGroups) {
      RCData update;
      update.SetInput(input);
      update.SetOutput(o);
      UpdateLockedGroups(update, g, t);
    }
    if (updateTableDebug != 0)
      rtos::shellPrintf("\nPathManager::UpdatePathTable(7) updated path table gr %d ct %d lo %d", g, t, o);
    l = pathData->GetSourceLevel(g);
    o = pathIO[g][t].sourceOutput;
  }
}

void PathManager::FindPathUpLinkTraced(RCData& status) const {
  std::uint16_t g = kNone, t = kNone;
  const bool known = TieLineOfInputInline(status.GetInput(), g, t);
  const TieLineRecord* r = known ? Record(g, t) : nullptr;
  char name[16] = {};
  inputImage->GetLogicalInputName(status.GetInput(), name);
  if (!known)
    (void)TieLineOfName(name, g, t);  // what it read of a name that gives no tie line
  if (r == nullptr)
    rtos::shellPrintf("\nPathManager::FindPathUpLink(0) name %s, gr %d ct %d", name, g, t);
  else
    rtos::shellPrintf("\nPathManager::FindPathUpLink(0) name %s, gr %d ct %d cl %d", name, g, t, r->currentInput);
  if (r != nullptr && r->currentInput != kNone)
    status.SetInput(r->currentInput);
}

int PathManager::CheckConfirmStatus(RCData& status) {
  if (groupCount == 0)
    return 0;
  std::uint16_t level = status.GetLevel(), output = status.GetOutput();
  RCData record;
  for (int hop = 0;; ++hop) {
    if (hop > groupCount) {
      // A path that never reaches its source cannot be confirmed.
      BoundReached("CheckConfirmStatus", status.GetLevel(), status.GetOutput());
      status.SetStatus(status.GetStatus() | kUnconfirmed);
      return -1;
    }
    if (ReadStatus(level, output, record) != 0) {
      status.SetStatus(status.GetStatus() | kUnconfirmed);
      return -1;
    }
    status.SetStatus(status.GetStatus() | record.GetStatus());
    if ((record.GetStatus() & kUnconfirmed) != 0 || (record.GetStatus() & Status::PATH) == 0)
      return 0;
    char name[16] = {};
    inputImage->GetLogicalInputName(record.GetInput(), name);
    std::uint16_t g, t;
    if (!TieLineOfName(name, g, t))
      return 0;
    level = pathData->GetSourceLevel(g);
    output = pathIO[g][t].sourceOutput;
  }
}

bool PathManager::CheckPathForSafe(std::uint16_t level, std::uint16_t output, std::uint16_t& destinationLevel,
                                   std::uint16_t& destinationOutput) {
  if (checkSafeDebug != 0)
    rtos::shellPrintf("\nPathManager::CheckPathForSafe(0) cl %d cro %d", level, output);
  if (!TieLineOutput(output))
    return false;
  char name[16] = {};
  outputImage->GetLogicalOutputName(output, name);
  for (int round = 0; round < kMaxGroupsOnPath; ++round) {
    std::uint16_t g, t;
    if (!TieLineOfName(name, g, t))
      return false;
    destinationLevel = pathData->GetDestinationLevel(g);
    if (checkSafeDebug != 0)
      rtos::shellPrintf("\nPathManager::CheckPathForSafe(1) dl %d gr %d ct %d", destinationLevel, g, t);
    const TieLineRecord& r = pathIO[g][t];
    if (r.outputCount == 0)
      return false;
    for (std::uint16_t word = 0; word < setWords; ++word) {
      for (std::uint32_t bits = r.outputs[word]; bits != 0; bits &= bits - 1) {
        destinationOutput = static_cast<std::uint16_t>(word * 32 + std::countr_zero(bits));
        outputImage->GetLogicalOutputName(destinationOutput, name);
        if (std::strncmp(name, "__G", 3) != 0) {
          if (checkSafeDebug != 0)
            rtos::shellPrintf("\nPathManager::CheckPathForSafe(2) dl %d do %d", destinationLevel, destinationOutput);
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace rc
