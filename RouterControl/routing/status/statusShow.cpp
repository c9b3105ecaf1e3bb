// The status table's views and shell commands: the table of one level, every entry in use, the
// observers, the status legend, the trace mask and the routing image's level map.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/translation/switchTranslator.h"

namespace rc {

std::uint32_t statusObjDebug = 0;

namespace {

constexpr int kLegendRows = 9;
constexpr int kLegendWidth = 33;
// The label of each column, written downwards and bottom-aligned: NOP, then bits 0 to 14.
constexpr const char* kLabels[16] = {"NOP",    "TAKE",      "LOCK", "PROT", "CHOP",     "UNUSED",
                                     "UNLOCK", "UNUSED",    "UNCONFIRM", "REV", "MIX", "PATHLINK",
                                     "DRREV",  "PENDING",   "CHANGED",   "VIRTUAL"};

struct Legend {
  char rows[kLegendRows][kLegendWidth + 1];
  const char* pointers[kLegendRows];
  Legend() {
    for (int r = 0; r < kLegendRows; ++r) {
      std::memset(rows[r], ' ', kLegendWidth);
      rows[r][kLegendWidth] = '\0';
      pointers[r] = rows[r];
    }
    for (int column = 0; column < 16; ++column) {
      const int length = static_cast<int>(std::strlen(kLabels[column]));
      for (int i = 0; i < length; ++i) rows[kLegendRows - length + i][2 * column + 1] = kLabels[column][i];
    }
  }
};

const Legend& TheLegend() {
  static const Legend legend;
  return legend;
}

Status* TheStatus() {
  return StatusFactory::GetStatus();
}

}  // namespace

const char* const* Status::GetTranslatedStatusHeader(int* rows) {
  if (rows != nullptr)
    *rows = kLegendRows;
  return TheLegend().pointers;
}

const char* Status::GetTranslatedStatus(std::uint16_t status) {
  static char buffer[36];
  char* at = buffer;
  *at++ = '|';
  *at++ = status == 0 ? 'X' : ' ';
  for (int bit = 0; bit < 15; ++bit) {
    *at++ = '|';
    *at++ = (status & (1u << bit)) != 0 ? 'X' : ' ';
  }
  *at++ = '|';
  *at = '\0';
  return buffer;
}

int Status::Show(std::uint16_t level, std::uint32_t output, std::uint32_t count) {
  rtos::shellPrintf("\n== Status ===========================================================\n");
  int result = RouterControlBase::Show();
  if (PersistentStatus* persistent = PersistentStatus::Current())
    persistent->Show();
  // The level tables are read only once they are whole.
  if (!IsInitialized()) {
    rtos::shellPrintf("=========================================================== Status ==\n");
    return result;
  }
  // The entries are copied under the entries lock and printed after it, so that a slow shell
  // client does not hold up the tasks: the first bad input found, and the range asked.
  struct BadInput {
    int slot;
    std::uint32_t output;
    std::uint16_t input;
  };
  std::optional<BadInput> bad;
  std::vector<PhysicalStatusStruct> shown;
  const bool levelShown = level < kLevelNumbers && LevelTranslate(level) < MAX_LEVELS &&
                          physicalOutputStatus[LevelTranslate(level)] != nullptr;
  {
    rtos::LockGuard hold(EntriesLock());
    for (int slot = 0; slot < NumberOfLevels() && !bad; ++slot) {
      const PhysicalStatusStruct* entries = physicalOutputStatus[slot];
      for (std::uint32_t out = 0; entries != nullptr && out < kOutputs; ++out) {
        const auto input = static_cast<std::uint16_t>(entries[out].input);
        if (input > kOutputs && input != 0xFFFF) {  // 0xFFFF (-1): no input
          bad = BadInput{slot, out, input};
          break;
        }
      }
    }
    if (levelShown && output < kOutputs) {
      const PhysicalStatusStruct* entries = physicalOutputStatus[LevelTranslate(level)];
      const std::uint32_t end =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{output} + count, kOutputs));
      shown.assign(entries + output, entries + end);
    }
  }
  if (bad) {
    rtos::shellPrintf("Bad input at physicalOutputStatus[%d][%d].input = %u\n", bad->slot,
                      static_cast<int>(bad->output), static_cast<unsigned>(bad->input));
    result = -1;
  }
  if (levelShown) {
    const int slot = LevelTranslate(level);
    rtos::shellPrintf("Contents of level %d (array index %d)\n", level, slot);
    rtos::shellPrintf("phsicalOutputStatus = %p\n", static_cast<const void*>(physicalOutputStatus));
    rtos::shellPrintf("physicalOutputStatus[0][0] = %p\n", static_cast<const void*>(physicalOutputStatus[0]));
    if (output >= kOutputs) {
      rtos::shellPrintf("Invalid output (%d) specified\n", static_cast<int>(output));
      result = -1;
    } else if (count < 20) {
      int rows = 0;
      const char* const* legend = GetTranslatedStatusHeader(&rows);
      for (int r = 0; r < rows - 2; ++r) rtos::shellPrintf("                         %s\n", legend[r]);
      rtos::shellPrintf(" out   in virt  cpid stat%s rsp pw   li\n", legend[rows - 2]);
      rtos::shellPrintf("---- ---- ---- ----- ----%s---- -- ----\n", legend[rows - 1]);
      for (std::uint32_t i = 0; i < shown.size(); ++i) {
        const PhysicalStatusStruct& e = shown[i];
        rtos::shellPrintf("%4d %4d %4d %5d %04hX%s%04hX %2d  %4d\n", static_cast<int>(output + i), e.input,
                          e.virtualInput, e.cpid, e.status, GetTranslatedStatus(e.status), e.response, e.password,
                          e.logicalInput);
      }
    } else {
      rtos::shellPrintf("| out   in virt  cpid stat  rsp pw   li| out   in virt  cpid stat  rsp pw   li|\n");
      rtos::shellPrintf("|---- ---- ---- ----- ---- ---- -- ----|---- ---- ---- ----- ---- ---- -- ----|\n");
      std::uint32_t inLine = 0;
      for (std::uint32_t i = 0; i < shown.size(); ++i) {
        const PhysicalStatusStruct& e = shown[i];
        rtos::shellPrintf("|%4d %4d %4d %5d %04hX %04hX %2d %4d", static_cast<int>(output + i), e.input, e.virtualInput,
                          e.cpid, e.status, e.response, e.password, e.logicalInput);
        if (++inLine == 2) {
          rtos::shellPrintf("|\n");
          inLine = 0;
        }
      }
      if (inLine != 0)
        rtos::shellPrintf("|\n");
    }
  }
  rtos::shellPrintf("=========================================================== Status ==\n");
  return result;
}

int Status::CheckShow() {
  rtos::shellPrintf("\n== Status =========================================================\n");
  // The entries in use are copied under the entries lock and printed after it.
  struct InUse {
    int slot;
    std::uint32_t output;
    PhysicalStatusStruct entry;
  };
  std::vector<InUse> inUse;
  {
    rtos::LockGuard hold(EntriesLock());
    for (int slot = 0; slot < NumberOfLevels(); ++slot) {
      const PhysicalStatusStruct* entries = physicalOutputStatus[slot];
      for (std::uint32_t out = 0; entries != nullptr && out < kOutputs; ++out) {
        const PhysicalStatusStruct& e = entries[out];
        if (e.input != 0 || e.cpid != 0 || e.status != 0 || e.response != 0 || e.virtualInput != 0 || e.password != 0)
          inUse.push_back({slot, out, e});
      }
    }
  }
  int lines = 0;
  for (const InUse& used : inUse) {
    const int slot = used.slot;
    const std::uint32_t out = used.output;
    const PhysicalStatusStruct& e = used.entry;
    const std::uint16_t physicalLevel = LevelUnTranslate(static_cast<std::uint16_t>(slot));
    if (lines++ % 24 == 0) {
      rtos::shellPrintf("idx  plvl  pout   pin  llvl  lout   lin  virt  cpid stat  rsp  pw\n");
      rtos::shellPrintf("--- ----- ----- ----- ----- ----- ----- ----- ----- ---- ---- ---\n");
    }
    RCData record;
    record.SetPhysicalLevel(physicalLevel);
    record.SetPhysicalOutput(static_cast<std::uint16_t>(out));
    record.SetPhysicalInput(static_cast<std::uint16_t>(e.input));
    const bool translated =
        routerImage != nullptr && SwitchTranslator(*routerImage).TranslatePhysicalStatus(record) == 0;
    if (translated) {
      rtos::shellPrintf(
          "%3u %5u %5u %5u %5u %5u %5u %5u %5u %04hX %04hX %3u\n", static_cast<unsigned>(slot), physicalLevel,
          static_cast<unsigned>(out), static_cast<unsigned>(static_cast<std::uint16_t>(e.input)), record.GetLevel(),
          record.GetOutput(), record.GetInput(), e.virtualInput, e.cpid, e.status, e.response, e.password);
    } else {
      rtos::shellPrintf("\nError From translate physical CheckShow");
      rtos::shellPrintf("%3u %5u %5u %5u  CANNOT TRANSLATE %5u %5u %04hX %04hX %3u\n", static_cast<unsigned>(slot),
                        physicalLevel, static_cast<unsigned>(out),
                        static_cast<unsigned>(static_cast<std::uint16_t>(e.input)), e.virtualInput, e.cpid, e.status,
                        e.response, e.password);
    }
  }
  rtos::shellPrintf("========================================================= Status ==\n");
  return 0;
}

int Status::ObserverShow(int n) {
  rtos::shellPrintf("\n== StatusObserver ================================================\n");
  // A copy of the lists: a slow shell client must not hold up the feedback pass.
  std::unique_lock lock(observersMutex);
  const std::vector<StatusObserver*> all = allObservers;
  const std::vector<StatusObserver*> specific = specificObservers;
  const int registered = registeredObservers;
  lock.unlock();
  rtos::shellPrintf("%d observers registered of %d possible\n", registered, kMaxObservers);
  int number = 0;
  for (StatusObserver* observer : all) {
    rtos::shellPrintf("Observer %2d (0x%08X), name %s \n", ++number,
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(observer)), observer->GetName());
    rtos::shellPrintf(observer->ObserveSpecific() ? "  Watching for specific lists, switchCount %d\n"
                                                  : "  Watching all outputs, switchCount %d\n",
                      observer->GetSwitchCount());
    if (number == n)
      observer->Show();
  }
  for (StatusObserver* observer : specific) {
    rtos::shellPrintf("Observer %2d (0x%08X), name %s\n", ++number,
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(observer)), observer->GetName());
    RCDataList& watched = observer->OwnList();
    const int count = std::max(0, std::min(watched.listCount, RCDataList::kMaxEntries));
    rtos::shellPrintf("  Watching %d outputs\n", count);
    rtos::shellPrintf("    ##   plvl pout llvl lout\n");
    for (int i = 0; i < count; ++i) {
      const RCData& record = watched.rcData[i];
      rtos::shellPrintf("    %02d %4d %4d %4d %4d\n", i, record.GetPhysicalLevel(), record.GetPhysicalOutput(),
                        record.GetLevel(), record.GetOutput());
    }
    if (number == n)
      observer->Show();
  }
  rtos::shellPrintf("================================================ StatusObserver ==\n");
  return 0;
}

namespace {

int statusShow(int level, int output, int count) {
  Status* status = TheStatus();
  if (level < 0 || level > 0xFFFF || output < 0 || count < 0) {
    rtos::shellPrintf("usage: statusShow physicalLevel, firstOutput, count\n");
    return -1;
  }
  return status->Show(static_cast<std::uint16_t>(level), static_cast<std::uint32_t>(output),
                      static_cast<std::uint32_t>(count));
}

int printStatus(int value) {
  TheStatus();
  int rows = 0;
  const char* const* legend = Status::GetTranslatedStatusHeader(&rows);
  for (int r = 0; r < rows - 2; ++r) rtos::shellPrintf("      %s\n", legend[r]);
  rtos::shellPrintf("status%s\n", legend[rows - 2]);
  rtos::shellPrintf("------%s\n", legend[rows - 1]);
  const auto word = static_cast<std::uint16_t>(value);
  rtos::shellPrintf("0x%04X%s\n", word, Status::GetTranslatedStatus(word));
  return 0;
}

int statusCheck() {
  return TheStatus()->CheckShow();
}

int statusObserverShow(int n) {
  return TheStatus()->ObserverShow(n);
}

int routerStatusDebug(unsigned mask) {
  TheStatus();
  rtos::shellPrintf(
      "statusObjDebug: 0x%x\n Notify 0         0x00001\n Notify 1         0x00002\n setLogical       0x00010\n"
      " getStatus        0x00020\n GetLogicalOutSt1 0x00100\n GetLogicalOutSt2 0x00200\n processAllNotify 0x01000\n"
      " allNotify        0x02000\n TranslatePhyStat 0x04000\n Lock Unlock      0x10000\n",
      statusObjDebug);
  statusObjDebug = mask == 0 ? 0 : statusObjDebug | mask;
  return 0;
}

// Runs `use` on the routing image; -1 with a message when there is none.
template <typename Use>
int WithImage(Use use) {
  RouterControlImage* image = TheStatus()->GetRouterImage();
  if (image == nullptr) {
    rtos::shellPrintf("no routing image\n");
    return -1;
  }
  use(*image);
  return 0;
}

int buildLevelMap() {
  return WithImage([](RouterControlImage& image) { image.BuildLogLevelMap(); });
}

int levelMapShow() {
  return WithImage([](const RouterControlImage& image) { image.LogLevelMapShow(); });
}

int testLevelMap(int physicalLevel, int physicalOutput) {
  RouterControlImage* image = TheStatus()->GetRouterImage();
  const std::uint16_t logical =
      image != nullptr ? image->GetLogicalLevelMapped(static_cast<std::uint16_t>(physicalLevel),
                                                      static_cast<std::uint16_t>(physicalOutput))
                       : 0xFFFF;
  rtos::shellPrintf("\n pl = %d po = %d ll = = %d\n", physicalLevel, physicalOutput, logical);
  return 0;
}

}  // namespace

void statusCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("statusShow", "statusShow level, output, count: the status table of one physical level",
                    &statusShow);
  shell.addFunction("printStatus", "printStatus word: the bits of a status word", &printStatus);
  shell.addFunction("statusCheck", "statusCheck: every status entry in use, in logical terms too", &statusCheck);
  shell.addFunction("statusObserverShow", "statusObserverShow n: the status observers, observer n in full",
                    &statusObserverShow);
  shell.addFunction("routerStatusDebug", "routerStatusDebug mask: adds trace bits (0 clears them)",
                    &routerStatusDebug);
  shell.addVariable("statusObjDebug", &statusObjDebug);
  shell.addFunction("buildLevelMap", "buildLevelMap: rebuilds the map from physical level and output to logical level",
                    &buildLevelMap);
  shell.addFunction("levelMapShow", "levelMapShow: the map from physical level and output to logical level",
                    &levelMapShow);
  shell.addFunction("testLevelMap", "testLevelMap level, output: the logical level the map gives", &testLevelMap);
  persistentStatusCommandsAdd();
}

}  // namespace rc
