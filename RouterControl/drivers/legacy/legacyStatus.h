#pragma once
// The legacy status: the last status other boards reported over the legacy link for the
// outputs they switch — per logical level and output the input, status word, holding panel
// and, for outputs fed through tie lines, the tie-line input. The legacy link stores each
// report and ends each received message; devices, resolvers, the path manager and the
// status displays read it. Changed reports go on to the router observer (and so to the
// panels) marked 0x2000, plus 0x8000 when lock or protection changed and 0x4000 when the
// lock changed.
//
// One table for the board, made from the configuration current when the legacy link starts
// (or at first use). The legacy link task writes it; readers take no lock (a 16-bit word
// per field), and the router observer's mutex, taken by the first update passed on in a
// batch and released by Close, keeps a batch together for the panels.

#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/core/records/routerStatus.h"

namespace rc {

class RCData;

extern std::int32_t legacyStatusDebug;

class LegacyStatus {
 public:
  struct Entry {
    std::uint16_t input = 0xFFFF;
    std::uint16_t status = 0;
    std::uint16_t panel = 0xFFFF;
    std::uint16_t tieLineInput = 0xFFFF;
  };
  static constexpr std::uint16_t kChanged = 0x2000;
  static constexpr std::uint16_t kLockChanged = 0x4000;
  static constexpr std::uint16_t kSecurityChanged = 0x8000;

  // Makes the board's table anew from the current configuration (every entry unknown).
  static void Create();
  // Forgets the table (a board restarted within one process); the next use makes a new one.
  static void Forget();
  static LegacyStatus& Instance();

  // Fills the record's input, panel and status word from the table, following the tie line
  // to its source when `follow` and the level's paths run through router boards; 0, or -1
  // when level or output lies outside the table.
  [[nodiscard]] static int GetStatus(RouterSwitch& record, bool follow) { return Instance().Get(record, follow); }
  // Stores another board's report; a change goes on to the router observer.
  static void SaveStatus(RCData& record, bool first) { Instance().Save(record, first); }
  // Passes a path-full (25) or no-connection (13) answer on to the router observer.
  static void UpdateResponse(RCData& record, bool first) { Instance().Response(record, first); }
  // Ends a received message: the panels get their replies and the observer's mutex is freed.
  static void Close() { Instance().CloseBatch(); }
  // Prints the valid entries of one level from `first` to `last`; 0, or -1 outside the table.
  static int Show(std::uint16_t level, std::uint16_t first, std::uint16_t last) {
    return Instance().Print(level, first, last);
  }

  const Entry* At(std::uint16_t level, std::uint16_t output) const;
  bool PathAsTable(std::uint16_t level) const { return level < pathAsTable.size() && pathAsTable[level]; }

 private:
  LegacyStatus();
  void InitPathAsTable();
  [[nodiscard]] int Get(RouterSwitch& record, bool follow) const;
  void Save(RCData& record, bool first);
  void Response(RCData& record, bool first);
  void CloseBatch();
  int Print(std::uint16_t level, std::uint16_t first, std::uint16_t last) const;
  void PassOn(RCData& record);
  static std::uint16_t Marks(std::uint16_t before, std::uint16_t after);

  std::uint16_t levels = 0;
  std::uint16_t outputs = 0;
  std::vector<Entry> table;  // level-major
  std::vector<bool> pathAsTable;
  bool passedOn = false;  // an update of this batch went to the router observer (it holds its mutex)

  static std::unique_ptr<LegacyStatus> instance;
};

}  // namespace rc
