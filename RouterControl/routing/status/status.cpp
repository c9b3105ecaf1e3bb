#include "RouterControl/routing/status/status.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/translation/switchTranslator.h"

namespace rc {

namespace {

rtos::Mutex statusMutex;
std::atomic<Status*> theStatus{nullptr};
constexpr std::uint16_t kStatusNone = 0xFFFF;

bool Tracing(std::uint32_t bits) {
  return (statusObjDebug & bits) != 0;
}

std::uint32_t StoryboardSchedule(Actor* actor) {
  Storyboard* storyboard = Storyboard::Current();
  return storyboard != nullptr ? storyboard->AddToSchedule(actor) : Schedule::ACTOR_REJECTED;
}

}  // namespace

std::atomic<Status::ScheduleFunction> Status::scheduler{nullptr};

constinit rtos::RecursiveMutex Status::entriesLock;

void Status::SetScheduler(ScheduleFunction function) {
  scheduler = function;
}

void Status::NoteTouched(std::uint16_t slot, std::uint16_t output) {
  rtos::LockGuard lock(indexMutex);
  std::vector<std::uint64_t>& bits = touchedBits[slot];
  if (output / 64u >= bits.size())
    return;  // no logical output of an indexed level is on it
  std::uint64_t& word = bits[output / 64u];
  const std::uint64_t bit = std::uint64_t{1} << (output % 64);
  if ((word & bit) != 0)
    return;
  word |= bit;
  touched.push_back(static_cast<std::uint32_t>(slot) << 16 | output);
}

inline Status::ScheduleFunction Status::Scheduler() {
  ScheduleFunction function = scheduler.load();
  return function != nullptr ? function : &StoryboardSchedule;
}

std::uint32_t Status::ScheduleObserver(StatusObserver* observer) {
  return Scheduler()(observer);
}

Status::Status() {
  BoardConfig& config = BoardConfig::Instance();
  descriptionImage = config.GetSwitcherDescriptionImage();
  inputImage = config.GetSwitcherInputImage();
  outputImage = config.GetSwitcherOutputImage();
  cpSpecImage = config.GetSwitcherCpSpecImage();
  // A failure here is fatal, already posted and said by the persistent status itself; the
  // table's Initialize then fails, so the board does not engage.
  persistenceFailed = PersistentStatus::Instance(this)->Initialize(
                          descriptionImage != nullptr ? descriptionImage->GetCurrentCrc() : 0) != 0;
}

Status::~Status() {
  PersistentStatus::Forget();
}

int Status::Initialize() {
  if (persistenceFailed) {
    return -1;
  }
  const int result = RouterControlBase::Initialize();
  // The levels and the table may both be new: the carrier index is built again when asked,
  // in room made here rather than at a first take: a level a slot, and the entries a full
  // list and its companions touch.
  {
    rtos::LockGuard lock(indexMutex);
    DropIndex();
    carrierLevels.reserve(MAX_LEVELS);
    touched.reserve(256);
  }
  if (result == 0) {
    // The levels are known now: what the status files brought in is checked against them.
    (void)PersistentStatus::Instance()->ClearUnsoundRecords(
        [this](int slot, std::uint32_t output, const PhysicalStatusStruct& record) {
          return SoundRecord(slot, output, record);
        });
  }
  return result;
}

bool Status::SoundRecord(int slot, std::uint32_t output, const PhysicalStatusStruct& record) const {
  static constexpr PhysicalStatusStruct kEmpty{};
  if (std::memcmp(&record, &kEmpty, sizeof record) == 0)
    return true;
  if (slot >= NumberOfLevels() || descriptionImage == nullptr || inputImage == nullptr)
    return false;
  const std::uint16_t level = descriptionImage->GetLogicalLevel(LevelUnTranslate(static_cast<std::uint16_t>(slot)));
  if (level == kStatusNone || output >= descriptionImage->GetNoOfOutp(level))
    return false;
  const auto input = static_cast<std::uint16_t>(record.input);
  if (input != kStatusNone && input >= descriptionImage->GetNoOfInp(level))
    return false;
  constexpr std::uint16_t kUnusedBits = 0x0010 | 0x0040;
  if ((record.status & kUnusedBits) != 0)
    return false;
  // The logical input names the input the output carries: one of the set's, and where it is a
  // physical input of this level itself, that one (a chop, a take through a path, a virtual
  // input or a data router's reverse carries another).
  const std::uint16_t logical = record.logicalInput;
  if ((record.status & TAKE) == 0 || (record.status & (CHOP | PATH | VIRTUAL | DR_REV)) != 0 || input == kStatusNone ||
      logical == kStatusNone)
    return true;
  if (logical >= inputImage->GetLogicalInputCount())
    return false;
  return !inputImage->DirectInput(level, logical) || inputImage->GetPhysicalInput(logical, level) == input;
}

int Status::GetStatus(RouterStatus& record) {
  // A copy into the record: the entry is read, not changed, so it is not noted for the carrier
  // index (every writer notes what it changes as it takes the entry).
  const PhysicalStatusStruct* entry = ReadStatus(record.GetPhysicalLevel(), record.GetPhysicalOutput());
  if (Tracing(STATUS_TRACE_GET_STATUS))
    rtos::logMsg("Status::GetStatus plvl %d pout %d: %s\n", record.GetPhysicalLevel(), record.GetPhysicalOutput(),
                 entry != nullptr ? "found" : "not this board's");
  if (entry == nullptr)
    return 0;
  auto& data = static_cast<RCData&>(record);
  data.SetPhysicalInput(static_cast<std::uint16_t>(entry->input));
  data.SetStatus(entry->status);
  data.SetResponseCpid(entry->cpid);
  data.SetResponse(entry->response);
  data.SetPassword(entry->password);
  data.SetVirtualInput(entry->virtualInput);
  data.SetInput(entry->logicalInput);
  return 0;
}

// Inline: asked for each entry a list's status reads back (its callers are all here).
inline bool Status::OwnsLevel(std::uint16_t logicalLevel) const {
  return descriptionImage->GetMBoardNo(logicalLevel) == ConfigData::GetMyEquivalentBoardNumber();
}

int Status::SetLogicalOutputStatus(RCData& record) {
  return ApplyLogicalOutputStatus(record, true);
}

std::uint32_t Status::TableStamp() const {
  const PersistentStatus* persistent = PersistentStatus::Current();
  return persistent != nullptr ? persistent->Stamp() : 0;
}

int Status::ReplaceTable(const std::vector<RCData>& records, std::uint32_t stamp) {
  PersistentStatus* persistent = PersistentStatus::Instance();
  std::uint16_t indexed[MAX_LEVELS];
  std::size_t indexedLevels = 0;
  {
    rtos::LockGuard lock(indexMutex);
    for (const CarrierLevel& index : carrierLevels) {
      if (indexedLevels < MAX_LEVELS)
        indexed[indexedLevels++] = index.level;
    }
    DropIndex();
  }
  for (int slot = 0; slot < PersistentStatus::kSlots; ++slot) {
    if (physicalOutputStatus[slot] != nullptr)
      std::memset(physicalOutputStatus[slot], 0, PersistentStatus::kLevelBytes);
  }
  for (const RCData& record : records) {
    RCData copy = record;
    ApplyLogicalOutputStatus(copy, false);
  }
  {
    // The levels indexed before are indexed again from the new table, so that their next take
    // does not build it.
    rtos::LockGuard lock(indexMutex);
    for (std::size_t k = 0; k < indexedLevels; ++k) (void)IndexOf(indexed[k]);
  }
  // The whole table, then its stamp; a board killed part of the way finishes it at its next
  // start, or, killed before the files were all written, holds its own table whole.
  persistent->ReplaceAll(stamp);
  return 0;
}

bool Status::HoldsTable(const std::vector<RCData>& records) {
  std::size_t matched = 0;
  return !OwnEntriesIn(records, matched) && matched == records.size();
}

bool Status::HoldsTakeBeyond(const std::vector<RCData>& records, std::string* change) {
  std::size_t matched = 0;
  const Beyond beyond = OwnEntriesIn(records, matched, true);
  if (!beyond)
    return false;
  const RCData* theirs = beyond->theirs;
  if (change != nullptr) {
    // The change the partner lacks: the lock or protect this table holds and the partner's
    // record does not, the release of one the partner's record still holds, else the take.
    const std::uint16_t own = beyond->entry.status;
    const std::uint16_t their = theirs != nullptr ? theirs->GetStatus() : 0;
    const char* kind = (own & LOCK) != 0 && (their & LOCK) == 0   ? "lock"
                       : (own & PROT) != 0 && (their & PROT) == 0 ? "protect"
                       : (own & LOCK) == 0 && (their & LOCK) != 0 ? "unlock"
                       : (own & PROT) == 0 && (their & PROT) != 0 ? "unprotect"
                       : (own & TAKE) != 0                        ? "take"
                       : (own & LOCK) != 0                        ? "lock"
                                                                  : "protect";
    char text[160];
    if (beyond->level == 0xFFFF)
      std::snprintf(text, sizeof text, "table (the partner's names an output twice)");
    else if (std::strcmp(kind, "take") == 0)
      std::snprintf(text, sizeof text, "%s of level %u output %u input %u, panel %u", kind, beyond->level,
                    beyond->output, beyond->entry.logicalInput, beyond->entry.cpid);
    else
      std::snprintf(text, sizeof text, "%s of level %u output %u, panel %u", kind, beyond->level, beyond->output,
                    beyond->entry.cpid);
    *change = text;
  }
  // The console says which entry: the first this board holds that the partner's table lacks.
  if (beyond->level == 0xFFFF) {
    rtos::logMsg("status: the partner's table names an output twice\n");
  } else if (theirs == nullptr) {
    rtos::logMsg("status: level %u output %u holds input %u (status 0x%04X, panel %u), which the partner's table lacks\n",
                 beyond->level, beyond->output, beyond->entry.logicalInput, beyond->entry.status, beyond->entry.cpid);
  } else {
    rtos::logMsg("status: level %u output %u holds input %u (status 0x%04X, panel %u), the partner's input %u (status "
                 "0x%04X, panel %u)\n",
                 beyond->level, beyond->output, beyond->entry.logicalInput, beyond->entry.status, beyond->entry.cpid,
                 theirs->GetInput(), theirs->GetStatus(), theirs->GetResponseCpid());
  }
  return true;
}

Status::Beyond Status::OwnEntriesIn(const std::vector<RCData>& records, std::size_t& matched, bool answeredOnly) {
  std::map<std::pair<std::uint16_t, std::uint16_t>, const RCData*> byOutput;
  for (const RCData& record : records) byOutput[{record.GetLevel(), record.GetOutput()}] = &record;
  if (byOutput.size() != records.size())
    return BeyondEntry{0xFFFF, 0, {}};  // two records of one output: not a table
  Beyond release;
  const auto levels = static_cast<std::uint16_t>(descriptionImage->GetNoSystemLevels());
  for (std::uint16_t level = 0; level < levels; ++level) {
    if (!OwnsLevel(level))
      continue;
    const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
    if (physicalLevel == kStatusNone || !RangeIsValid(physicalLevel, 0))
      continue;
    const PhysicalStatusStruct* entries = physicalOutputStatus[LevelTranslate(physicalLevel)];
    if (entries == nullptr)
      continue;
    // The outputs the partner's records can name (a standby keeps no record beyond them), read
    // in place as the sweep reads them (GetLogicalOutputStatus without following tie lines).
    const std::vector<std::uint16_t>& physical = PhysicalOutputsOf(level);
    const std::uint32_t end =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(physical.size()), descriptionImage->GetNoOfOutp(level));
    for (std::uint32_t output = 0; output < end; ++output) {
      if (physical[output] >= kNumbers)
        continue;
      const PhysicalStatusStruct& own = entries[physical[output]];
      // What the output carries and who holds it; not whether its router confirmed the take,
      // which only this board's drivers mark (a router that never confirms leaves the mark on
      // this board's entry, and the partner's copy of the take goes without it).
      constexpr std::uint16_t kHeld = 0x0FFF & ~UNCONFIRM;
      const std::uint16_t word = own.status & kHeld;
      const BeyondEntry here{level, static_cast<std::uint16_t>(output), own};
      const auto found = byOutput.find({level, static_cast<std::uint16_t>(output)});
      if (word == 0) {
        // An output this table holds nothing of, which the partner's holds locked or
        // protected: this board released it (answered an unlock or unprotect the partner lacks).
        // Named only when the table holds no other change beyond the partner's.
        if (answeredOnly && !release && found != byOutput.end() &&
            (found->second->GetStatus() & (LOCK | PROT)) != 0 && found->second->GetResponseCpid() != kRouterOwnChange)
          release = BeyondEntry{here.level, here.output, own, found->second};
        continue;
      }
      // What a router reported on its own (its reading of a take both boards had, late in a
      // burst, say) is no change any panel was answered.
      if (answeredOnly && own.cpid == kRouterOwnChange)
        continue;
      if (found == byOutput.end())
        return here;
      const RCData& theirs = *found->second;
      // Nor is a take the partner's table gives as its router's own reading: its router has
      // said what the output carries since, and the partner never lacked an answered take there
      // (a lock or protect this table holds beyond it still is one).
      if (answeredOnly && theirs.GetResponseCpid() == kRouterOwnChange &&
          (theirs.GetStatus() & (LOCK | PROT)) == (word & (LOCK | PROT)))
        continue;
      // A lock or protection of an output without a take names no input: the mark and its
      // panel are the entry. The panel counts only for a lock or protection, whose holder it
      // names: the same input taken is the same take whichever panel the partner's copy names
      // (a refresh's status, say, names none of the panels).
      const bool taken = (word & TAKE) != 0;
      const bool held = (word & (LOCK | PROT)) != 0;
      if ((taken && theirs.GetInput() != own.logicalInput) || (theirs.GetStatus() & kHeld) != word ||
          (held && theirs.GetResponseCpid() != own.cpid))
        return BeyondEntry{here.level, here.output, own, &theirs};
      ++matched;
    }
  }
  return release;
}

int Status::ApplyLogicalOutputStatus(RCData& record, bool writeThrough) {
  const std::uint16_t level = record.GetLevel();
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  if (physicalLevel == kStatusNone)
    return 0;
  const std::uint16_t physicalOutput = outputImage->GetPhysicalOutput(record.GetOutput(), level);
  if (physicalOutput == kStatusNone)
    return 0;
  // An output without a take (locked, protected, or released from either) may name no input:
  // its status and panel are then the record.
  const bool taken = (record.GetStatus() & TAKE) != 0;
  const std::uint16_t physicalInput =
      record.GetInput() == kStatusNone ? kStatusNone : inputImage->GetPhysicalInput(record.GetInput(), level);
  if (taken && physicalInput == kStatusNone)
    return 0;
  if (!OwnsLevel(level))
    return 0;
  PhysicalStatusStruct* entry = GetStatus(physicalLevel, physicalOutput);
  if (entry == nullptr)
    return 0;
  if (Tracing(STATUS_TRACE_SET_LOGICAL))
    rtos::logMsg("Status::SetLogicalOutputStatus llvl %d lout %d lin %d -> plvl %d pout %d pin %d status 0x%04X\n",
                 level, record.GetOutput(), record.GetInput(), physicalLevel, physicalOutput, physicalInput,
                 record.GetStatus());
  if (physicalInput != kStatusNone && !inputImage->TieLineInput(level, record.GetInput())) {
    entry->input = static_cast<std::int16_t>(physicalInput);
    entry->logicalInput = record.GetInput();
  }
  entry->status = record.GetStatus();
  entry->cpid = record.GetResponseCpid();
  entry->response = 0;
  // The active board's word on an output is kept at once: should this board be the frame's
  // last active one when it restarts, its stored table holds what it followed.
  if (writeThrough) {
    const PersistentStatus::Entry saved{LevelTranslate(physicalLevel), physicalOutput};
    PersistentStatus::Instance()->SaveEntries(&saved, 1);
  }
  return 0;
}

bool Status::CurrentEntry(RCData& record) {
  // A take the output's lock or protect refused is reported with what the output holds: its
  // status word and input, under the holder the refusal names, not the word of the take asked.
  const bool refused = record.GetResponse() == E_LOCKED || record.GetResponse() == E_PROTECTED;
  if ((record.GetResponse() != E_OK && !refused) || descriptionImage == nullptr || outputImage == nullptr)
    return false;
  const std::uint16_t level = record.GetLevel();
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  if (physicalLevel == kStatusNone || !OwnsLevel(level))
    return false;
  const PhysicalStatusStruct* entry = ReadStatus(physicalLevel, outputImage->GetPhysicalOutput(record.GetOutput(), level));
  if (entry == nullptr)
    return false;
  record.SetPhysicalInput(static_cast<std::uint16_t>(entry->input));
  record.SetInput(entry->logicalInput);
  constexpr std::uint16_t kListsOwn = CHANGE_MARKS | PENDING;
  record.SetStatus(static_cast<std::uint16_t>((entry->status & ~kListsOwn) | (record.GetStatus() & kListsOwn)));
  if (!refused)
    record.SetResponseCpid(entry->cpid);
  return true;
}

int Status::GetLogicalOutputStatus(RouterStatus& record, bool follow) {
  const std::uint16_t level = record.GetLevel();
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  const std::uint16_t physicalOutput =
      physicalLevel == kStatusNone ? kStatusNone : outputImage->GetPhysicalOutput(record.GetOutput(), level);
  if (Tracing(STATUS_TRACE_GET_LOGICAL1))
    rtos::logMsg("Status::GetLogicalOutputStatus llvl %d lout %d\n", level, record.GetOutput());
  if (Tracing(STATUS_TRACE_GET_LOGICAL2)) {
    if (physicalLevel == kStatusNone)
      rtos::logMsg("\n Invalid physical level for logical level %d", level);
    else if (physicalOutput == kStatusNone)
      rtos::logMsg("\n Invalid physical output for log level %d, log out %d", level, record.GetOutput());
  }
  if (physicalLevel == kStatusNone || physicalOutput == kStatusNone) {
    record.SetResponse(E_INVALID);
    return -1;
  }
  record.SetPhysicalLevel(physicalLevel);
  record.SetPhysicalOutput(physicalOutput);
  GetStatus(record);
  // Asked to follow tie lines: a tie line's input shows the source the tie line carries.
  if (follow && inputImage->TieLine(level, record.GetInput()))
    PathManager::Instance()->FindPathUpLink(static_cast<RCData&>(record));
  return 0;
}

const std::vector<std::uint16_t>& Status::PhysicalOutputsOf(std::uint16_t level) {
  const std::uint32_t crc = outputImage->GetCurrentCrc();
  if (crc != physicalOutputsCrc) {
    physicalOutputs.clear();
    physicalOutputsCrc = crc;
  }
  if (physicalOutputs.size() <= level)
    physicalOutputs.resize(level + 1u);
  std::vector<std::uint16_t>& physical = physicalOutputs[level];
  const auto count = static_cast<std::uint32_t>(outputImage->GetLogicalOutputCount());
  if (physical.size() != count) {
    physical.resize(count);
    for (std::uint32_t output = 0; output < count; ++output)
      physical[output] = outputImage->GetPhysicalOutput(static_cast<std::uint16_t>(output), level);
  }
  return physical;
}

std::uint32_t Status::NextHeldOutput(std::uint16_t level, std::uint32_t from, std::uint32_t end) {
  if (Tracing(STATUS_TRACE_GET_LOGICAL1 | STATUS_TRACE_GET_LOGICAL2 | STATUS_TRACE_GET_STATUS) || pathUplinkDebug != 0)
    return from;
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  if (physicalLevel == kStatusNone || !RangeIsValid(physicalLevel, 0))
    return end;
  const PhysicalStatusStruct* entries = physicalOutputStatus[LevelTranslate(physicalLevel)];
  if (entries == nullptr)
    return end;
  // Beyond the image's outputs none is read (GetPhysicalOutput answers 0xFFFF there).
  const std::vector<std::uint16_t>& physical = PhysicalOutputsOf(level);
  const std::uint32_t stop = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(physical.size()));
  for (; from < stop; ++from) {
    const std::uint16_t physicalOutput = physical[from];
    if (physicalOutput < kNumbers && (entries[physicalOutput].status & (TAKE | LOCK | PROT)) != 0)
      return from;
  }
  return end;
}

// Inline in GetCarriedInput and GetCarriedInputs, its callers: a take's path free asks it.
[[gnu::always_inline]] inline std::uint16_t Status::CarriedInput(std::uint16_t physicalLevel,
                                                                 std::uint16_t physicalOutput) const {
  if (!RangeIsValid(physicalLevel, physicalOutput))
    return kNoInput;
  const PhysicalStatusStruct* entries = physicalOutputStatus[LevelTranslate(physicalLevel)];
  if (entries == nullptr)
    return kNoInput;
  const PhysicalStatusStruct& entry = entries[physicalOutput];
  return (entry.status & TAKE) != 0 ? entry.logicalInput : kNoInput;
}

std::uint16_t Status::GetCarriedInput(std::uint16_t level, std::uint16_t output) {
  if (Tracing(STATUS_TRACE_GET_LOGICAL1 | STATUS_TRACE_GET_LOGICAL2 | STATUS_TRACE_GET_STATUS))
    return LogicalStatus::GetCarriedInput(level, output);
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  if (physicalLevel == kStatusNone)
    return kNoInput;
  const std::uint16_t physicalOutput = outputImage->GetPhysicalOutput(output, level);
  return physicalOutput == kStatusNone ? kNoInput : CarriedInput(physicalLevel, physicalOutput);
}

void Status::GetCarriedInputs(std::uint16_t level, std::uint16_t* carried, std::uint16_t count) {
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  for (std::uint16_t output = 0; output < count; ++output) {
    carried[output] = physicalLevel == kStatusNone
                          ? kNoInput
                          : CarriedInput(physicalLevel, outputImage->GetPhysicalOutput(output, level));
  }
}

void Status::CarrierLevel::Carry(std::uint16_t output, std::uint16_t input) {
  std::uint16_t* carried = Carried();
  const std::uint16_t old = carried[output];
  if (old == input)
    return;
  std::uint16_t* next = NextCarrier();
  std::uint16_t* first = FirstCarrier();
  if (old < inputs) {
    // Out of the old input's chain.
    std::uint16_t* link = &first[old];
    while (*link != kStatusNone && *link != output) link = &next[*link];
    if (*link == output)
      *link = next[output];
  }
  carried[output] = input;
  next[output] = kStatusNone;
  if (input < inputs) {
    // Into the new input's chain, in ascending order.
    std::uint16_t* link = &first[input];
    while (*link != kStatusNone && *link < output) link = &next[*link];
    next[output] = *link;
    *link = output;
  }
}

void Status::DropIndex() {
  carrierLevels.clear();
  indexedSlots.store(0, std::memory_order_release);
  touched.clear();
  for (std::vector<std::uint64_t>& bits : touchedBits) bits.clear();
}

void Status::ReadTouched() {
  for (const std::uint32_t key : touched) {
    const auto slot = static_cast<std::uint16_t>(key >> 16);
    const auto physical = static_cast<std::uint16_t>(key & 0xFFFF);
    touchedBits[slot][physical / 64] &= ~(std::uint64_t{1} << (physical % 64));
    const PhysicalStatusStruct* entries = physicalOutputStatus[slot];
    const std::uint16_t now =
        entries != nullptr && (entries[physical].status & TAKE) != 0 ? entries[physical].logicalInput : kNoInput;
    for (CarrierLevel& index : carrierLevels) {
      if (index.slot != slot || physical >= index.firstLogical.size())
        continue;
      for (std::uint16_t output = index.firstLogical[physical]; output != kStatusNone;
           output = index.NextLogical()[output])
        index.Carry(output, now);
    }
  }
  touched.clear();
}

Status::CarrierLevel* Status::IndexOf(std::uint16_t level) {
  if (descriptionImage == nullptr || inputImage == nullptr || outputImage == nullptr)
    return nullptr;
  const std::uint32_t crcs[3] = {descriptionImage->GetCurrentCrc(), inputImage->GetCurrentCrc(),
                                 outputImage->GetCurrentCrc()};
  if (!std::equal(std::begin(crcs), std::end(crcs), std::begin(indexCrcs))) {
    if (!carrierLevels.empty())
      DropIndex();  // an index never built, or dropped, holds nothing to drop
    std::copy(std::begin(crcs), std::end(crcs), std::begin(indexCrcs));
  }
  ReadTouched();
  for (CarrierLevel& index : carrierLevels) {
    if (index.level == level)
      return &index;
  }
  // The level's first question: one pass over its outputs, one link pass back.
  CarrierLevel index;
  index.level = level;
  index.outputs = static_cast<std::uint16_t>(outputImage->GetLogicalOutputCount());
  index.inputs = static_cast<std::uint16_t>(inputImage->GetLogicalInputCount());
  const std::uint16_t count = index.outputs;
  index.words.assign(3u * count + index.inputs, kStatusNone);
  std::uint16_t* carried = index.Carried();
  std::uint16_t* nextCarrier = index.NextCarrier();
  std::uint16_t* nextLogical = index.NextLogical();
  std::uint16_t* firstCarrier = index.FirstCarrier();
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  const bool onTable = physicalLevel != kStatusNone && RangeIsValid(physicalLevel, 0);
  const PhysicalStatusStruct* entries = onTable ? physicalOutputStatus[LevelTranslate(physicalLevel)] : nullptr;
  // Each output's physical one, held in its next-logical word until the links are made.
  std::uint32_t width = 0;
  for (std::uint16_t output = 0; output < count; ++output) {
    const std::uint16_t physical = outputImage->GetPhysicalOutput(output, level);
    nextLogical[output] = physical;
    carried[output] = entries != nullptr && physical < kNumbers && (entries[physical].status & TAKE) != 0
                          ? entries[physical].logicalInput
                          : kNoInput;
    if (physical < kOutputs)
      width = std::max<std::uint32_t>(width, physical + 1u);
  }
  if (entries != nullptr) {
    index.slot = LevelTranslate(physicalLevel);
    // Sized by the level: past the widest physical output a logical output of it is on.
    index.firstLogical.assign(width, kStatusNone);
  }
  for (std::uint16_t output = count; output-- > 0;) {
    const std::uint16_t input = carried[output];
    if (input < index.inputs) {
      nextCarrier[output] = firstCarrier[input];
      firstCarrier[input] = output;
    }
    const std::uint16_t physical = nextLogical[output];
    nextLogical[output] = kStatusNone;
    if (entries != nullptr && physical < kOutputs) {
      nextLogical[output] = index.firstLogical[physical];
      index.firstLogical[physical] = output;
    }
  }
  if (entries != nullptr) {
    std::vector<std::uint64_t>& bits = touchedBits[index.slot];
    if (bits.size() < (width + 63) / 64)
      bits.resize((width + 63) / 64, 0);
    indexedSlots.fetch_or(1u << index.slot, std::memory_order_release);
  }
  carrierLevels.push_back(std::move(index));
  return &carrierLevels.back();
}

int Status::FirstCarrier(std::uint16_t level, std::uint16_t input, std::uint16_t& output) {
  rtos::LockGuard lock(indexMutex);
  CarrierLevel* index = IndexOf(level);
  if (index == nullptr || input >= index->inputs || index->FirstCarrier()[input] == kStatusNone)
    return -1;
  output = index->FirstCarrier()[input];
  return 0;
}

int Status::Attach(StatusObserver* observer) {
  std::lock_guard lock(observersMutex);
  if (registeredObservers >= kMaxObservers) {
    bsp::kx7000DiagDisplayPost(26);
    logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 26, {kMaxObservers});
    return -1;
  }
  if (!observer->ObserveAll()) {
    RCDataList& watched = observer->OwnList();
    for (int i = 0; i < std::clamp(watched.listCount, 0, RCDataList::kMaxEntries); ++i) {
      RCData& record = watched.rcData[i];
      const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(record.GetLevel());
      record.SetPhysicalOutput(outputImage->GetPhysicalOutput(record.GetOutput(), record.GetLevel()));
      record.SetPhysicalLevel(physicalLevel);
    }
    specificObservers.push_back(observer);
    specificAttached.store(static_cast<int>(specificObservers.size()), std::memory_order_release);
  } else {
    allObservers.push_back(observer);
    watchesLists.push_back(observer->ObserveSpecific());
  }
  ++registeredObservers;
  return 0;
}

int Status::Detach(StatusObserver* observer) {
  std::lock_guard lock(observersMutex);
  auto& list = observer->ObserveAll() ? allObservers : specificObservers;
  auto found = std::find(list.begin(), list.end(), observer);
  if (found == list.end())
    return -1;
  if (&list == &allObservers)
    watchesLists.erase(watchesLists.begin() + (found - list.begin()));
  list.erase(found);
  specificAttached.store(static_cast<int>(specificObservers.size()), std::memory_order_release);
  --registeredObservers;
  return 0;
}

void Status::ReportNotScheduled(StatusObserver* observer) {
  bsp::kx7000DiagDisplayPost(27);
  logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 27, {observer->GetName()});
}

int Status::ProcessAllNotify(RCDataList& list) {
  PersistentStatus* const persistent = PersistentStatus::Instance();
  persistent->SetDirty();
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  // The observers are looked at here only for a refresh list (and its trace): a take's list goes
  // on without their lock.
  const bool refresh = IsRefreshList(&list);
  std::unique_lock lock(observersMutex, std::defer_lock);
  if (refresh || Tracing(STATUS_TRACE_PROCESS_ALL_NOTIFY)) {
    lock.lock();
    if (Tracing(STATUS_TRACE_PROCESS_ALL_NOTIFY))
      rtos::logMsg("Status::ProcessAllNotify list %d, %d entries, %d observers\n", list.GetIndex(), count,
                   static_cast<int>(allObservers.size()));
    if (!allObservers.empty() && refresh && routerImage != nullptr) {
      for (int i = 0; i < count; ++i) {
        RCData& record = list.rcData[i];
        if ((record.GetStatus() & CHANGED) != 0 &&
            SwitchTranslator(*routerImage).TranslatePhysicalStatus(record) != 0 && Tracing(STATUS_TRACE_TRANSLATE))
          rtos::logMsg("\nDid not translate physical status for refresh list index:%d, PLVL:%d POut:%d Pin:%d ", i,
                       record.GetPhysicalLevel(), record.GetPhysicalOutput(), record.GetPhysicalInput());
      }
    }
    lock.unlock();
  }
  // The list's entries are written through before any requester hears of the list: a take
  // answered is on the disk, so a restart cannot refresh an older input over it.
  PersistentStatus::Entry saved[RCDataList::kMaxEntries];
  int toSave = 0;
  bool answered = false;  // an entry of this board's table was carried out
  for (int i = 0; i < count; ++i) {
    const std::uint16_t physicalLevel = list.rcData[i].GetPhysicalLevel();
    PhysicalStatusStruct* entry = MarkStatus(physicalLevel, list.rcData[i].GetPhysicalOutput());
    if (entry != nullptr) {
      entry->status &= static_cast<std::uint16_t>(~CHANGE_MARKS);
      saved[toSave++] = {LevelTranslate(physicalLevel), list.rcData[i].GetPhysicalOutput()};
      answered = answered || list.rcData[i].GetResponse() == E_OK;
    }
  }
  // Then the table's stamp, still before any requester hears of the list: a request (not a
  // refresh) that this board carried out as the active board is of the generation in which it
  // sent the list on. That generation, not the board's state now: a board that let go of the
  // frame since (its stop) still answered the take in its own generation, and one that took
  // the frame since answered nothing in the new one.
  if (answered && !refresh)
    persistent->SaveAnswered(saved, toSave, list.activeGeneration);
  else
    persistent->SaveEntries(saved, toSave);
  // Only now is the list handed to the observers: they run on tasks of their own, and one
  // still draining its lists takes a list the moment it is queued, so a list queued before it
  // was written could be answered to its requester before it was on the disk.
  lock.lock();
  const std::uint8_t* watches = watchesLists.data();
  for (StatusObserver* observer : allObservers) {
    if (*watches++ != 0 && observer->RemoveFromWatch(list) != 0)
      continue;
    if (observer->AddToNotify(list) == 0) {
      list.IncrementObserverCount();
      list.switchStatus |= RCDataList::SW_NFA;
    } else if (observer->RequiredQoS() != Actor::ROUTINE) {
      ReportNotScheduled(observer);
    }
  }
  return 0;
}

inline bool Status::KeptChange::Add(Status& status, const RCData& record) {
  const std::uint16_t physicalLevel = record.GetPhysicalLevel();
  if (count_ >= RCDataList::kMaxEntries || status.ReadStatus(physicalLevel, record.GetPhysicalOutput()) == nullptr)
    return false;  // not this board's
  status_ = &status;
  held_[count_] = {status.LevelTranslate(physicalLevel), record.GetPhysicalOutput()};
  outputs_[count_] = {record.GetLevel(), record.GetOutput(), 0, 0, 0};  // its entry read at the keep
  ++count_;
  return true;
}

bool Status::KeptChange::Keep(bool held) {
  PersistentStatus* persistent = PersistentStatus::Current();
  if (count_ == 0)
    return persistent == nullptr || !persistent->Failed();
  if (persistent != nullptr)
    persistent->SaveAnswered(held_, count_, generation_);
  if (persistent != nullptr && persistent->Failed())
    return false;
  if (LegacyTaskInt* link = LegacyTaskInt::Instance()) {
    // The partner and the status servers are told the entries as written: read here, once.
    for (int i = 0; i < count_; ++i) {
      const PhysicalStatusStruct& entry = status_->physicalOutputStatus[held_[i].slot][held_[i].output];
      outputs_[i].input = entry.logicalInput;
      outputs_[i].status = entry.status;
      outputs_[i].cpid = entry.cpid;
    }
    link->SendSentStatus(outputs_, count_, held);
  }
  return true;
}

Status::SentTakes::SentTakes(Status& status, const RCDataList& list)
    : SentTakes(status, list, bsp::kx7000IsActiveBoard()) {}

Status::SentTakes::SentTakes(Status& status, const RCDataList& list, bool active) : change_(list.activeGeneration) {
  if (LegacyTaskInt* link = LegacyTaskInt::Instance())
    link->BeforeOwnChange(active);
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    if (list.rcData[i].GetResponse() == E_OK)
      (void)change_.Add(status, list.rcData[i]);
  }
}

int Status::NotifySpecific() {
  std::vector<StatusObserver*> scheduled;
  std::lock_guard lock(observersMutex);
  for (StatusObserver* observer : specificObservers) {
    RCDataList& watched = observer->OwnList();
    bool news = false;
    if (Tracing(STATUS_TRACE_NOTIFY0))
      rtos::logMsg("Status::Notify observer %s\n", observer->GetName());
    for (int i = 0; i < std::clamp(watched.listCount, 0, RCDataList::kMaxEntries); ++i) {
      RCData& record = watched.rcData[i];
      if (record.GetResponse() != E_OK)
        continue;
      const PhysicalStatusStruct* entry = GetStatus(record.GetPhysicalLevel(), record.GetPhysicalOutput());
      if (entry == nullptr)
        continue;
      if ((entry->status & CHANGE_MARKS) == 0) {
        record.SetStatus(0);
        continue;
      }
      if (Tracing(STATUS_TRACE_NOTIFY1))
        rtos::logMsg("Status::Notify changed plvl %d pout %d status 0x%04X\n", record.GetPhysicalLevel(),
                     record.GetPhysicalOutput(), entry->status);
      record.SetPhysicalInput(static_cast<std::uint16_t>(entry->input));
      if (routerImage == nullptr || SwitchTranslator(*routerImage).TranslatePhysicalStatus(record) != 0) {
        if (Tracing(STATUS_TRACE_TRANSLATE))
          rtos::logMsg("\nDid not translate physical status for Notify list index:%d, PLVL:%d POut:%d Pin:%d ", i,
                       record.GetPhysicalLevel(), record.GetPhysicalOutput(), record.GetPhysicalInput());
        continue;
      }
      record.SetResponseCpid(entry->cpid);
      record.SetStatus(entry->status);
      record.SetResponse(entry->response);
      news = true;
    }
    if (!news)
      continue;
    if ((ScheduleObserver(observer) & Schedule::ACTOR_REJECTED) != 0)
      return -1;
    if (Tracing(STATUS_TRACE_NOTIFY0))
      rtos::logMsg("Status::Notify scheduled observer %s\n", observer->GetName());
    scheduled.push_back(observer);
  }
  for (StatusObserver* observer : scheduled) {
    RCDataList& watched = observer->OwnList();
    for (int i = 0; i < std::clamp(watched.listCount, 0, RCDataList::kMaxEntries); ++i) {
      PhysicalStatusStruct* entry =
          GetStatus(watched.rcData[i].GetPhysicalLevel(), watched.rcData[i].GetPhysicalOutput());
      if (entry != nullptr)
        entry->status &= static_cast<std::uint16_t>(~CHANGE_MARKS);
    }
  }
  return 0;
}

int Status::AllNotify() {
  // The scheduler, looked up once for the pass: every observer of lists is scheduled.
  const ScheduleFunction schedule = Scheduler();
  std::lock_guard lock(observersMutex);
  for (StatusObserver* observer : allObservers) {
    const bool waiting = observer->GetSwitchCount() > 0;
    const std::uint32_t result = schedule(observer);
    if (!waiting && (result & Schedule::ACTOR_REJECTED) != 0 && Tracing(STATUS_TRACE_ALL_NOTIFY))
      rtos::logMsg("\nStatus::AllNotify() ignored AddToSchedule(%p) status:0x%lx because switch count is zero.\n",
                   static_cast<void*>(observer), static_cast<unsigned long>(result));
    if (waiting && (result & Schedule::ACTOR_REJECTED) != 0) {
      if (observer->RequiredQoS() != Actor::ROUTINE)
        ReportNotScheduled(observer);
      return -1;
    }
  }
  return 0;
}

Status* StatusFactory::GetStatus() {
  if (Status* status = theStatus.load(); status != nullptr)
    return status;
  std::lock_guard lock(statusMutex);
  if (theStatus == nullptr)
    theStatus = new Status;
  return theStatus;
}

LogicalStatus* StatusFactory::GetLogicalStatus() {
  return theStatus.load();
}

void StatusFactory::Forget() {
  std::lock_guard lock(statusMutex);
  delete theStatus.exchange(nullptr);
  RouterControlBase::Forget();
}

}  // namespace rc
