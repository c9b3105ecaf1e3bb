#pragma once
// The status table: the board's one store of the physical status of every output on every
// level it controls — the input that feeds it, the output it follows as a virtual input, its
// status word with the change marks, the panel that last acted on it, the last response and
// the protect's password level. It is the router control base of the board (making it sets up
// the pool, the queues and the paths; initialising it sets up the levels) and the status
// interface its observers attach to. The feedback handler hands it every finished list and
// has it tell its observers of changes.
//
// Its entries are read and changed by many tasks (the directors' resolvers and drivers, the
// feedback handler, the refresher, the legacy tasks, the protocol tasks, the shell), so they are
// kept under one lock, the entries lock (see EntriesLock). An
// address (physical level and output) that is not this board's, or an output of 8192 or more,
// never indexes the table.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "RouterControl/routing/observers/statusObserver.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

class SwitcherDescriptionImage;
class SwitcherInputImage;
class SwitcherOutputImage;
class SwitcherCpSpecImage;

class Status : public RouterControlBase, public LogicalStatus {
 public:
#pragma pack(push, 1)
  // One output's status: 13 bytes, also the persistent file's record.
  struct PhysicalStatusStruct {
    std::int16_t input;
    std::uint16_t virtualInput;
    std::uint16_t status;
    std::uint16_t cpid;
    std::uint16_t response;
    std::uint8_t password;
    std::uint16_t logicalInput;
  };
#pragma pack(pop)
  static_assert(sizeof(PhysicalStatusStruct) == 13);
  // Where a record lies in the table and in its persistent files: its level slot and output.
  struct RecordAddress {
    int slot;
    std::uint32_t output;
  };

  // Status word bits.
  enum : std::uint16_t {
    TAKE = 0x0001,
    LOCK = 0x0002,
    PROT = 0x0004,
    CHOP = 0x0008,
    UNLOCK = 0x0020,
    UNCONFIRM = 0x0080,
    REV = 0x0100,
    MIX = 0x0200,
    PATH = 0x0400,
    DR_REV = 0x0800,
    PENDING = 0x1000,
    CHANGED = 0x2000,
    VIRTUAL = 0x4000,
    SECURITY = 0x8000,
    CHANGE_MARKS = 0xE000,
  };
  static constexpr int kMaxObservers = 96;
  static constexpr std::uint32_t kOutputs = 8192;
  // The panel of an entry whose last change a router made on its own (no panel asked for it).
  static constexpr std::uint16_t kRouterOwnChange = 0xFC00;

  // Files an actor with the storyboard; returns its status word (ACTOR_REJECTED: not filed).
  using ScheduleFunction = std::uint32_t (*)(Actor* actor);

  Status();
  ~Status() override;
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  // The levels of this board; 0, or -1 (also when the persistent status could not start).
  // A loaded status record the configuration cannot have is cleared here (event 21).
  int Initialize() override;

  // The lock of the entries, recursive: whoever reads or changes entries through GetStatus or
  // GetTable, or asks the table's operations, holds it for the whole of its step on the table.
  // A step takes it before any other lock of the board (a driver's, an observer's, the path
  // manager's, a protocol's), never while it holds one, so that no holder of one of those ever
  // waits for it. The table's show commands take it themselves.
  static rtos::RecursiveMutex& EntriesLock() { return entriesLock; }

  // The entry of a physical level and output; null for an address that is not this board's.
  // Read for every entry of every list: inline.
  // Whoever changes an entry does so through the pointer this gives, at once: the entry is
  // noted for the carrier index (see FirstCarrier) as it is handed out.
  PhysicalStatusStruct* GetStatus(std::uint16_t physicalLevel, std::uint16_t physicalOutput) {
    if (!RangeIsValid(physicalLevel, physicalOutput))
      return nullptr;
    const std::uint16_t slot = LevelTranslate(physicalLevel);
    PhysicalStatusStruct* level = physicalOutputStatus[slot];
    if (level == nullptr)
      return nullptr;
    if ((indexedSlots.load(std::memory_order_acquire) & (1u << slot)) != 0)
      NoteTouched(slot, physicalOutput);
    return &level[physicalOutput];
  }
  // The same entry for a reader that changes nothing in it: not noted for the carrier index,
  // which only needs the entries that may have changed.
  const PhysicalStatusStruct* ReadStatus(std::uint16_t physicalLevel, std::uint16_t physicalOutput) const {
    return Unnoted(physicalLevel, physicalOutput);
  }
  // The same entry for a writer that changes only its marks (the bits past TAKE: pending,
  // unconfirmed, reversed, mixed, the change marks), never TAKE or the inputs. The carrier
  // index reads only those, so the entry is not noted.
  PhysicalStatusStruct* MarkStatus(std::uint16_t physicalLevel, std::uint16_t physicalOutput) {
    return Unnoted(physicalLevel, physicalOutput);
  }
  // Copies the entry at the record's physical address into the record; 0 (an invalid address
  // leaves the record unchanged). A read: the entry is not noted for the carrier index.
  int GetStatus(RouterStatus& record);
  // The per-level arrays, by level index.
  PhysicalStatusStruct** GetTable() {
    return physicalOutputStatus;
  }
  RouterControlImage* GetRouterImage() const {
    return routerImage;
  }

  // Records a logical switch (the status other boards report) in the table.
  int SetLogicalOutputStatus(RCData& record) override;
  std::uint32_t TableStamp() const override;
  int ReplaceTable(const std::vector<RCData>& records, std::uint32_t stamp) override;
  bool HoldsTable(const std::vector<RCData>& records) override;
  bool HoldsTakeBeyond(const std::vector<RCData>& records, std::string* change = nullptr) override;
  bool CurrentEntry(RCData& record) override;
  // Fills the record with the status of its logical level and output; -1 with E_INVALID when
  // either has no physical counterpart.
  [[nodiscard]] int GetLogicalOutputStatus(RouterStatus& record, bool follow) override;
  void GetCarriedInputs(std::uint16_t level, std::uint16_t* carried, std::uint16_t count) override;
  // Read in place, the entry not noted (while the reads of GetLogicalOutputStatus are traced, by
  // one of them).
  std::uint16_t GetCarriedInput(std::uint16_t level, std::uint16_t output) override;
  int FirstCarrier(std::uint16_t level, std::uint16_t input, std::uint16_t& output) override;
  std::uint32_t NextHeldOutput(std::uint16_t level, std::uint32_t from, std::uint32_t end) override;

  // At most 96 observers; 0, or -1 when the table is full (event 26) or not found.
  int Attach(StatusObserver* observer) override;
  int Detach(StatusObserver* observer) override;
  int RegisteredObservers() const {
    return registeredObservers;
  }

  // The feedback handler's three steps, in this order each period: every finished list is
  // offered to the observers of switch lists, the observers of specific outputs hear of
  // changed outputs, and the observers of switch lists are scheduled. 0 or -1.
  int ProcessAllNotify(RCDataList& list);

  // A take list as the active board sends it on to its routers: what the drivers change in the
  // table is kept at once, before any router switches it or confirms it, and without waiting
  // for the list to complete (a router that confirms late, or never, holds the list for frames):
  // the entries are written through to their level files, the table's stamp raised for a list
  // sent as the active board, and the partner and the status servers told the outputs' status.
  // So a take the board answered and sent on is on its disk and on the partner before its answer
  // and before any router or other frame hears of it, and a failover or a restart drives nothing
  // older back. The board's own crosspoint bus is loaded first, as the drivers come: its bank
  // switches at the next frame start, which may come before the record is done (a take loaded
  // late in a frame), and a board killed in between leaves a switch its partner drives back,
  // whose panel was never answered.
  // "Kept before it leaves", for every change of this board's table alike (takes sent on, locks,
  // protects and their releases): the change's entries are written with the table's stamp of
  // the generation the change was made in, then copied to the partner, whose acknowledgement the
  // answers wait for (AnswerGate, the legacy link's partner copies); what the change sends out
  // of the board (OutboundHold) leaves after. A change whose record failed (the board gave the
  // frame up) is neither copied nor sent on: Keep says so, and the caller drops what it held.
  class KeptChange {
   public:
    explicit KeptChange(std::uint32_t generation) : generation_(generation) {}
    // An entry the change made; false (not noted) for an output of no level of this board.
    bool Add(Status& status, const RCData& record);
    // `held`: the change is a lock, protect or release, told of outputs with or without a take.
    bool Keep(bool held);
    int Count() const { return count_; }

   private:
    std::uint32_t generation_;
    Status* status_ = nullptr;  // the table of the entries added
    int count_ = 0;
    RecordAddress held_[RCDataList::kMaxEntries];  // handed to the persistent status as they are
    LegacyTaskInt::Address outputs_[RCDataList::kMaxEntries];
  };
  // Taken before the drivers see the list (they may complete it at once), kept after.
  class SentTakes {
   public:
    // `active`: the board's role read as the list was sent on, with its generation.
    SentTakes(Status& status, const RCDataList& list, bool active);
    // A list a driver held and loads later: the role is read now.
    SentTakes(Status& status, const RCDataList& list);
    // After the drivers had the list; false when the record failed (the board gave the frame up).
    bool Keep() { return change_.Keep(false); }

   private:
    KeptChange change_;
  };
  // No observer of specific outputs is attached on most boards: then a look without the lock
  // says so (as the locked look would have just before one was attached).
  int Notify() { return specificAttached.load(std::memory_order_acquire) == 0 ? 0 : NotifySpecific(); }
  int AllNotify();

  // Lock and protect requests (a security list each): every record is decided against the
  // table and answered; records of other boards go to the legacy link when the requesting
  // panel is on this board; the serial and LAN drivers get the list too (not a forced unlock).
  void Lock(RouterSwitchList& list);
  void UnLock(RouterSwitchList& list);
  void LockBreaker(RouterSwitchList& list);
  void Protect(RouterSwitchList& list);
  void UnProtect(RouterSwitchList& list);

  // The operator's views (statusShow, statusCheck, statusObserverShow): `count` outputs of a
  // physical level from `output` on, every entry that is not empty, the observers (observer
  // `n` in full). Show and CheckShow return 0, or -1 when something was found wrong.
  using RouterControlBase::Show;
  int Show(std::uint16_t level, std::uint32_t output, std::uint32_t count);
  int CheckShow();
  int ObserverShow(int n);

  // The status legend: nine rows of 33 characters spelling the bit names downwards, one
  // column of two characters per bit (NOP, then bits 0 to 14); `rows` gets 9.
  static const char* const* GetTranslatedStatusHeader(int* rows);
  // "|X| |X|..." for a status word: NOP, then bits 0 to 14. One shared buffer (not reentrant).
  static const char* GetTranslatedStatus(std::uint16_t status);

  // Replaces the storyboard for scheduling observers (tests); null restores the storyboard.
  static void SetScheduler(ScheduleFunction function);

 private:
  // Made before any code runs (see EntriesLock), never made again.
  static constinit rtos::RecursiveMutex entriesLock;
  // Nothing when every entry of this board's levels that the partner's sweep would carry is in
  // `records` as it is here (`matched` counts the records so matched); else the first entry
  // that is not (a level of 0xFFFF: `records` name an output twice), with the partner's record
  // of it where that differs.
  struct BeyondEntry {
    std::uint16_t level;
    std::uint16_t output;
    PhysicalStatusStruct entry;
    const RCData* theirs = nullptr;
  };
  using Beyond = std::optional<BeyondEntry>;
  // With `answeredOnly`, an entry whose last change its router made on its own (no panel's
  // answered change) is passed over.
  Beyond OwnEntriesIn(const std::vector<RCData>& records, std::size_t& matched, bool answeredOnly = false);
  // Records a logical switch; with `writeThrough` also in its level file at once.
  int ApplyLogicalOutputStatus(RCData& record, bool writeThrough);
  // The scheduler set for the observers, or the storyboard's.
  static ScheduleFunction Scheduler();
  [[nodiscard]] std::uint32_t ScheduleObserver(StatusObserver* observer);
  // Notify past its look: under the observers' lock.
  int NotifySpecific();
  void ReportNotScheduled(StatusObserver* observer);
  bool OwnsLevel(std::uint16_t logicalLevel) const;
  // A record of level slot `slot` and output `output` that this set can have: empty, or on a
  // level and output of the set, its input within the level or none (0xFFFF), only status bits
  // that exist, and a taken input's logical input one that maps to it.
  bool SoundRecord(int slot, std::uint32_t output, const PhysicalStatusStruct& record) const;
  enum class Security { LOCK, UNLOCK, LOCK_BREAKER, PROTECT, UNPROTECT };
  void Secure(RouterSwitchList& list, Security operation);

  // The carrier index: for each level asked of FirstCarrier, the logical input each logical
  // output carries and, by input, the outputs that carry it in ascending order. It is built
  // from the table on the first question about a level and kept by the entries handed out
  // since (the touched entries): a question first reads those again, so that its cost is that
  // of the entries changed, not of the level's width. A new configuration or a table loaded
  // drops it; a table replaced whole is indexed again at once for the levels it held. (The
  // normal resolver asks about its enforce and advise levels as it is made, at the engagement.) Any task may hand an entry out (a protocol task reading the
  // status, the legacy task, a director's resolver, the drivers), so the index and the touched
  // entries are kept under indexMutex; the bit of an indexed slot is read without it.
  struct CarrierLevel {
    std::uint16_t level = 0;
    std::uint16_t slot = 0xFFFF;  // its slot; 0xFFFF: none of this board's
    std::uint16_t outputs = 0;    // logical outputs
    std::uint16_t inputs = 0;     // logical inputs
    // One block, so that a first question allocates little: by logical output its input (or
    // kNoInput), the next output (ascending) that carries the same input, and the next logical
    // output on its physical one; then by logical input the first (lowest) output that carries it.
    // kStatusNone ends a chain.
    std::vector<std::uint16_t> words;
    std::vector<std::uint16_t> firstLogical;  // by physical output up to the widest one used
    std::uint16_t* Carried() { return words.data(); }
    std::uint16_t* NextCarrier() { return words.data() + outputs; }
    std::uint16_t* NextLogical() { return words.data() + 2 * outputs; }
    std::uint16_t* FirstCarrier() { return words.data() + 3 * outputs; }
    void Carry(std::uint16_t output, std::uint16_t input);
  };
  CarrierLevel* IndexOf(std::uint16_t level) REQUIRES(indexMutex);
  // Out of line, so that GetStatus, whose levels are mostly not indexed, stays small enough to
  // inline.
  void NoteTouched(std::uint16_t slot, std::uint16_t output);
  // GetStatus without the note.
  PhysicalStatusStruct* Unnoted(std::uint16_t physicalLevel, std::uint16_t physicalOutput) const {
    if (!RangeIsValid(physicalLevel, physicalOutput))
      return nullptr;
    PhysicalStatusStruct* level = physicalOutputStatus[LevelTranslate(physicalLevel)];
    return level != nullptr ? &level[physicalOutput] : nullptr;
  }
  void ReadTouched() REQUIRES(indexMutex);
  void DropIndex() REQUIRES(indexMutex);
  // The carried input of an entry, as GetCarriedInputs gives it; the entry is not noted.
  std::uint16_t CarriedInput(std::uint16_t physicalLevel, std::uint16_t physicalOutput) const;
  static_assert(MAX_LEVELS <= 32);
  mutable rtos::Mutex indexMutex;
  std::atomic<std::uint32_t> indexedSlots{0};  // bit n: slot n holds a level of the index
  std::vector<CarrierLevel> carrierLevels GUARDED_BY(indexMutex);
  // By slot, a bit a physical output, as wide as the widest indexed level on the slot reaches:
  // a first question costs its level's width, not the table's.
  std::vector<std::uint64_t> touchedBits[MAX_LEVELS] GUARDED_BY(indexMutex);
  std::vector<std::uint32_t> touched GUARDED_BY(indexMutex);  // slot << 16 | physical output
  std::uint32_t indexCrcs[3] GUARDED_BY(indexMutex) = {};     // the images it was built on
  // For NextHeldOutput: the physical output of every logical output of a level, in a row, as
  // the output image gives them (its rows are wide: one physical output a level), taken when
  // a level is first asked for and again once the output image is another (its CRC).
  const std::vector<std::uint16_t>& PhysicalOutputsOf(std::uint16_t level);
  std::vector<std::vector<std::uint16_t>> physicalOutputs;  // by logical level; empty: not taken
  std::uint32_t physicalOutputsCrc = 0;

  PhysicalStatusStruct* physicalOutputStatus[MAX_LEVELS] = {};
  SwitcherInputImage* inputImage = nullptr;
  SwitcherOutputImage* outputImage = nullptr;
  SwitcherCpSpecImage* cpSpecImage = nullptr;
  SwitcherDescriptionImage* descriptionImage = nullptr;
  bool persistenceFailed = false;  // the persistent status failed at start
  // By place in allObservers, the observer's ObserveSpecific as it was attached (every finished
  // list asks it of every observer of lists): only those hear of the lists they watch alone.
  std::vector<std::uint8_t> watchesLists GUARDED_BY(observersMutex);
  std::atomic<int> specificAttached{0};  // specificObservers' size, stored under the lock
  static std::atomic<ScheduleFunction> scheduler;
};

// The status table's trace mask (routerStatusDebug); 0 at start.
extern std::uint32_t statusObjDebug;
enum : std::uint32_t {
  STATUS_TRACE_NOTIFY0 = 0x00001,
  STATUS_TRACE_NOTIFY1 = 0x00002,
  STATUS_TRACE_SET_LOGICAL = 0x00010,
  STATUS_TRACE_GET_STATUS = 0x00020,
  STATUS_TRACE_GET_LOGICAL1 = 0x00100,
  STATUS_TRACE_GET_LOGICAL2 = 0x00200,
  STATUS_TRACE_PROCESS_ALL_NOTIFY = 0x01000,
  STATUS_TRACE_ALL_NOTIFY = 0x02000,
  STATUS_TRACE_TRANSLATE = 0x04000,
  STATUS_TRACE_LOCK = 0x10000,
};

// The status table's shell commands: statusShow, printStatus, statusCheck,
// statusObserverShow, routerStatusDebug, buildLevelMap, levelMapShow, testLevelMap and
// clearPersistence.
void statusCommandsAdd();

class StatusFactory {
 public:
  // The board's status table, made on first use.
  static Status* GetStatus();
  // The same table seen as its observers' interface; null when there is none.
  static LogicalStatus* GetLogicalStatus();
  // Deletes the table with the pool and queues (a board restarted within one process).
  static void Forget();
};

}  // namespace rc
