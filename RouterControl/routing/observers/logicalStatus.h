#pragma once
// The status table as its observers see it: attach and detach an observer, read and set the
// logical status of an output. The status table is its one implementation.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "RouterControl/core/records/rcData.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {

class StatusObserver;

class LogicalStatus {
 public:
  virtual ~LogicalStatus() = default;
  virtual int Attach(StatusObserver* observer) = 0;
  virtual int Detach(StatusObserver* observer) = 0;
  [[nodiscard]] virtual int GetLogicalOutputStatus(RouterStatus& entry, bool follow) = 0;
  virtual int SetLogicalOutputStatus(RCData& entry) = 0;
  // Brings `record`, a switched record of a completed list (response E_OK), to what the table
  // holds now for its logical level and output: its input, status word and panel become the entry's, for
  // a later list may have switched the output since this one was made (the list's own change
  // marks and pending bit stay its own). What a list's completion reports is so never older
  // than the table. A record the output's lock or protect refused (E_LOCKED, E_PROTECTED) takes
  // the entry's input and status word likewise, and keeps its response and the holder it names.
  // True when the address is this board's; otherwise the record is left alone.
  // The caller holds the table's entries lock.
  virtual bool CurrentEntry(RCData& /*record*/) { return false; }
  // The first `count` records of a completed list, each brought to the table by CurrentEntry:
  // what the list's completion reports, the list itself left as it is for its requester.
  std::vector<RCData> CurrentEntries(const RCData* records, int count) {
    std::vector<RCData> current(records, records + std::max(count, 0));
    for (RCData& r : current) CurrentEntry(r);
    return current;
  }
  // The logical input that each of the first `count` logical outputs of `level` carries, into
  // `carried` (kNoInput where the output has no take or is not this board's): one pass over
  // the level, without a record per output.
  static constexpr std::uint16_t kNoInput = 0xFFFF;
  virtual void GetCarriedInputs(std::uint16_t level, std::uint16_t* carried, std::uint16_t count) = 0;
  // The logical input logical output `output` of `level` carries with a take (status bit 0), as
  // GetLogicalOutputStatus (not following tie lines) reads it, or kNoInput: no take, no such
  // output, or not this board's.
  virtual std::uint16_t GetCarriedInput(std::uint16_t level, std::uint16_t output) {
    RCData record;
    record.SetLevel(level);
    record.SetOutput(output);
    if (GetLogicalOutputStatus(record, false) != 0 || (record.GetStatus() & 0x0001) == 0)
      return kNoInput;
    return record.GetInput();
  }
  // The first logical output of `level`, in ascending order, that carries logical `input` with
  // a take, as a walk over GetCarriedInputs would find it; 0 with it in `output`, or -1 when
  // none does (or the input is beyond the set's). Its cost does not grow with the level's width.
  [[nodiscard]] virtual int FirstCarrier(std::uint16_t level, std::uint16_t input, std::uint16_t& output) = 0;
  // The first logical output of `level` from `from` up to `end` (not included) whose
  // GetLogicalOutputStatus may answer with a take, lock or protect (status bits 0 to 2), or `end`
  // when none may: every output passed over reads without any (or not at all). The outputs are read in place, without
  // a record each; while the reads of GetLogicalOutputStatus are traced, `from` (each is then
  // read as before).
  virtual std::uint32_t NextHeldOutput(std::uint16_t level, std::uint32_t from, std::uint32_t end) = 0;
  // The table's stamp: which generation of the frame its latest answered take belongs to (the
  // greater stamp, the later take); 0 for a table that started empty.
  virtual std::uint32_t TableStamp() const = 0;
  // Replaces the whole table by one received whole from the partner: `records` are the outputs
  // that carry an input, every other entry is cleared; the table is saved, then `stamp`. 0.
  virtual int ReplaceTable(const std::vector<RCData>& records, std::uint32_t stamp) = 0;
  // True when the table's levels of this board hold just what `records` say, as the partner's
  // sweep reads a table: each output that carries a take has a record of the same input,
  // status word (bits 0 to 11) and, when locked or protected, panel; each output locked or
  // protected without a take one of the same status word and panel; and every record is such an
  // output's. The same table then
  // holds the same takes, locks and protects, whatever the stamps.
  virtual bool HoldsTable(const std::vector<RCData>& records) = 0;
  // True when the table's levels of this board hold a take (or a lock or protection) that
  // `records`, the partner's sweep, lack or give otherwise: what the partner's table lacks, not
  // what it holds beyond this one (outputs its routers reported, say). An entry whose last
  // change its router made on its own is no answered change, and counts for neither table
  // (what a router reads back follows from the takes both had). `change`, when given,
  // gets the first such change in words ("take of level 0 output 1 input 6, panel 3").
  virtual bool HoldsTakeBeyond(const std::vector<RCData>& records, std::string* change = nullptr) = 0;

 protected:
  // Devices attach from the tasks that build them while the feedback pass walks the lists:
  // both hold this lock.
  mutable rtos::Mutex observersMutex;
  std::vector<StatusObserver*> specificObservers;  // observers of specific outputs
  std::vector<StatusObserver*> allObservers;       // observers of switch lists
  std::int32_t registeredObservers = 0;
};

}  // namespace rc
