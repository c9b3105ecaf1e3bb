#pragma once
// The tie-line path manager: for every tie line of the set's groups, the source it carries and
// the outputs that use it. Takes of path inputs get a tie line (re-used when it already carries
// the source, else a free one with the source takes appended hop by hop upstream, up to five
// groups); locked groups are kept in step; takes of ordinary inputs free the tie lines the
// output used before.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <source_location>
#include <vector>

#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {

class PathDataImage;
class SwitcherInputImage;
class SwitcherOutputImage;

class PathManager {
 public:
  static constexpr std::uint16_t kNone = 0xFFFF;
  static constexpr std::uint16_t kAppendedCpid = 0x1FFF;
  static constexpr std::uint8_t kAppendedPassword = 99;
  static constexpr std::uint16_t kDeferred = 28;
  static constexpr int kMaxGroupsOnPath = 5;

  enum LockType : std::int32_t { SOURCE_LOCKED = 0, DEST_LOCKED = 1, NOT_LOCKED = 2 };

  struct PATH_IO_PARAMETERS {
    std::uint16_t group, tieLine, value;
  };
  struct TieLineRecord {
    std::uint16_t destinationInput, sourceOutput, currentInput, outputCount;
    std::vector<std::uint32_t> outputs;
  };
  struct LockEntry {
    std::int32_t lockType = NOT_LOCKED;
    std::int32_t lockSet = -1;
  };
  // One tie line's status for a protocol client: group and tieLine in; the rest out. `outputs`
  // is the caller's buffer of SetWords() words, written only when the tie line has outputs.
  struct PMTieLineStatus {
    std::uint16_t group = 0, tieLine = 0;
    std::uint16_t currentInput = 0, outputCount = 0, result = 0;
    std::uint32_t* outputs = nullptr;
  };
  // A path command: 0 clears the tie line (its outputs go to the group's destination safe
  // input, answered to `responseCpid`); any other command does nothing.
  struct PMControlParameters {
    std::uint16_t group = 0, tieLine = 0, responseCpid = 0;
    std::uint32_t command = 0;
  };
  // The most entries one clearing list gets; a tie line with more outputs is cleared over
  // several lists.
  static constexpr int kClearListEntries = RCDataList::kMaxEntries;

  // The single manager, made from the current set on first use. Once made, a load and a test
  // inline: every status read that follows a tie line asks for it.
  static PathManager* Instance() {
    if (PathManager* made = made_.load(std::memory_order_acquire)) [[likely]]
      return made;
    return FirstInstance();
  }
  // Deletes the manager (a board restarted within one process, or a new set in a test).
  static void Forget();

  // Switch lists.
  void PathAllocate(RCDataList& list);
  // Frees the tie lines the output's path holds; true when the output carried a tie line's
  // input (only then can a take of it free destination locks).
  bool PathFree(std::uint16_t level, std::uint16_t output);
  void ResetPath(std::uint16_t level, std::uint16_t output);
  [[nodiscard]] int CheckForProtectDR(RCData& take);
  int CheckForProtectLock(RCData*) { return 0; }
  int CheckForProtectLockUpStream(RCData*) { return 0; }
  int CheckForProtectLockDownStream(RCData*) { return 0; }

  // The tables from the status of every level, and status changes of other boards.
  void UpdatePathIO();
  std::uint16_t FindLogicalUplinkSource(std::uint16_t group, std::uint16_t tieLine);
  void UpdatePathTable(const RCData& status);
  // A status whose input is a tie line's destination input gets the source the tie line
  // carries (when it carries one). Inline (below): every status read that follows a tie line
  // asks it; traced (pathUplinkDebug) by FindPathUpLinkTraced.
  void FindPathUpLink(RCData& status) const;
  void FindPathUpLinkTraced(RCData& status) const;
  // Collects the status words of every hop of a path up to its source into `status`; a hop
  // unconfirmed or unreadable marks it unconfirmed (0x0080). 0, or -1 when a hop is unreadable.
  int CheckConfirmStatus(RCData& status);
  // Follows the tie line fed by `output` (a "__G" output) downstream, over at most five tie
  // lines, to its first real destination; true with it in the two references.
  bool CheckPathForSafe(std::uint16_t level, std::uint16_t output, std::uint16_t& destinationLevel,
                        std::uint16_t& destinationOutput);

  // Protocol clients and the shell.
  [[nodiscard]] int GetTieLineStatus(PMTieLineStatus& s) const;
  [[nodiscard]] int PMControl(const PMControlParameters& p);
  [[nodiscard]] int ClearTieLine(const PMControlParameters& p);
  int Show() const;
  int PathTraceShow(int group) const;

  // Records.
  void AddOutput(const PATH_IO_PARAMETERS& p);
  void DeleteOutput(const PATH_IO_PARAMETERS& p);
  void SetCurrentLogical(const PATH_IO_PARAMETERS& p);
  void ClearPathIO();

  // Queries.
  bool InputOnTie(std::uint16_t group, std::uint16_t input) const;
  bool FreeTieLines(std::uint16_t group, std::uint16_t input = 0) const;
  bool PathLevel(std::uint16_t level) const;
  bool DebugOn() const { return debug; }
  void SetDebug() { debug = true; }
  void ClearDebug() { debug = false; }
  bool HasPathData() const { return groupCount != 0; }
  std::uint16_t GroupCount() const { return groupCount; }
  std::uint16_t SetWords() const { return setWords; }
  // Null for a pair outside the path data.
  const TieLineRecord* Record(std::uint16_t group, std::uint16_t tieLine) const {
    return group < groupCount && tieLine < pathIO[group].size() ? &pathIO[group][tieLine] : nullptr;
  }
  bool OutputInSet(std::uint16_t group, std::uint16_t tieLine, std::uint16_t output) const;
  const LockEntry& Lock(std::uint16_t group) const { return pathLock[group]; }
  bool LockedGroups() const { return lockedGroups; }
  // Group and tie line of a tie-line end named "__Ggg_t"; false for any other name or a pair
  // outside the path data.
  bool TieLineOfName(const char* name, std::uint16_t& group, std::uint16_t& tieLine) const;
  // Walks stopped by their bound (a set whose tie lines form a loop).
  std::uint32_t BoundedWalks() const { return boundedWalks; }

  // Locked groups.
  void BuildPathLockTable();
  void UpdateLockedGroups(const RCData& record, std::uint16_t group, std::uint16_t tieLine);
  void InputOnTieLineSourceLocked(const RCData& take, std::uint16_t group, std::uint16_t tieLine);
  void InputOnTieLineDestLocked(const RCData& take, std::uint16_t group, std::uint16_t tieLine);
  RCData* AppendSourceLocks(RCData& take, std::uint16_t group, std::uint16_t tieLine, std::uint16_t output);
  void AppendDestLocks(const RCData& take, std::uint16_t group, std::uint16_t tieLine, std::uint16_t source);
  void FreeSourceLocks(std::uint16_t group, std::uint16_t tieLine, std::uint16_t output);
  void FreeDestinationLocks(std::uint16_t group, std::uint16_t tieLine, std::uint16_t output);
  void FreeSwDestLocks(const RCData& take);
  int PathLockShow() const;

  // Steps of PathAllocate, open to tests.
  bool PathPossible(const RCData& take) const;
  bool InputOnTieLine(RCData& take);
  void AppendTake(RCData& take);
  void AppendTakes(RCData* take, RCData& destinationTake);

  // The status of `output` on `level`: this board's status, or the legacy link's for another
  // board's level; with `follow` a tie line's input is replaced by the source it carries.
  // 0, or -1 when it cannot be read.
  [[nodiscard]] int ReadStatus(std::uint16_t level, std::uint16_t output, RCData& record, bool follow = false) const;
  bool LocalLevel(std::uint16_t level) const { return descriptionImage->GetMBoardNo(level) == boardNumber; }
  // True when logical output `output` feeds a tie line (its name begins with "__G").
  bool TieLineOutput(std::uint16_t output) const;

 private:
  // Instance()'s first ask, and any after Forget: makes the manager under the instance lock.
  static PathManager* FirstInstance();
  static inline std::atomic<PathManager*> made_{nullptr};
  PathManager();
  // TieLineOfName for the name of logical input `input`, from the table made with the manager.
  bool TieLineOfInput(std::uint16_t input, std::uint16_t& group, std::uint16_t& tieLine) const;
  // The same, inline: every status read that follows a tie line asks it (FindPathUpLink). The
  // table made with the manager while the input image is that one, else the name.
  bool TieLineOfInputInline(std::uint16_t input, std::uint16_t& group, std::uint16_t& tieLine) const {
    if (input < inputTieLines.size() && inputImage->GetCurrentCrc() == tieLineLevelsCrc) {
      const std::uint32_t found = inputTieLines[input];
      if (found == kNoTieLine)
        return false;
      group = static_cast<std::uint16_t>(found >> 16);
      tieLine = static_cast<std::uint16_t>(found);
      return true;
    }
    return TieLineOfInputName(input, group, tieLine);
  }
  // TieLineOfName for the name of logical input `input` as the input image gives it now.
  bool TieLineOfInputName(std::uint16_t input, std::uint16_t& group, std::uint16_t& tieLine) const;
  void BuildPathIOTable();
  TieLineRecord* Find(std::uint16_t group, std::uint16_t tieLine);
  bool TieLineInputName(std::uint16_t level, std::uint16_t input, std::uint16_t& group, std::uint16_t& tieLine) const;
  bool HasRoom() const;
  void ListFull(std::source_location where = std::source_location::current()) const;
  RCData& AppendEntry();
  void FillPhysical(RCData& entry) const;
  // Makes `entry` a take the path manager adds to the list: its logical switch and response,
  // its physical numbers, and the path's own panel and password.
  void SetAppended(RCData& entry, std::uint16_t input, std::uint16_t output, std::uint16_t level,
                   std::uint16_t response, std::uint16_t status) const;
  bool SameSet(std::uint16_t group, std::uint16_t other, std::int32_t type) const;
  void BoundReached(const char* walk, std::uint16_t level, std::uint16_t output);
  // Adds `output` to the tie line's set with `source` as what it carries (and the locked
  // groups' records with it).
  void RecordRoute(std::uint16_t group, std::uint16_t tieLine, std::uint16_t output, std::uint16_t source);
  std::uint16_t LogicalOutputs() const;
  // True when no logical input of `level` is a tie line (TieLine) in the input image the
  // manager was made with: an output of such a level carries no tie line's input, so PathFree
  // reads no status for it. False when not known (a level beyond the set's, another image).
  bool NoTieLinesOn(std::uint16_t level) const;

  bool debug = false;
  PathDataImage* pathData;
  SwitcherInputImage* inputImage;
  SwitcherDescriptionImage* descriptionImage;
  SwitcherOutputImage* outputImage;
  RCDataList* currentList = nullptr;
  rtos::RecursiveMutex mutex;
  std::uint16_t boardNumber;
  std::uint16_t groupCount = 0;
  std::uint16_t setWords = 1;
  std::vector<std::vector<TieLineRecord>> pathIO;
  std::vector<LockEntry> pathLock;
  bool lockedGroups = false;
  std::uint32_t boundedWalks = 0;
  // By logical level of the set: whether any logical input of it is a tie line; made with the
  // manager from the input image whose CRC it keeps (NoTieLinesOn).
  std::vector<bool> tieLineLevels;
  std::uint32_t tieLineLevelsCrc = 0;
  // By logical input of that same image: the group (high half) and tie line (low half) its name
  // gives, or kNoTieLine; read by TieLineOfInput while the image is still that one.
  static constexpr std::uint32_t kNoTieLine = 0xFFFFFFFF;
  std::vector<std::uint32_t> inputTieLines;
};

// Set while non-zero: no companion destination takes for a newly taken tie line.
extern int appendDestLockBypass;
// Trace switches of the path manager's status work (2 adds lines), and the rebuild's reset.
extern int pathIODebug;
extern int clearPathIO;
extern int updateTableDebug;
extern int pathUplinkDebug;
extern int checkSafeDebug;
extern int pathCommandDebug;

inline void PathManager::FindPathUpLink(RCData& status) const {
  if (pathUplinkDebug != 0) {
    FindPathUpLinkTraced(status);
    return;
  }
  std::uint16_t g = kNone, t = kNone;
  const TieLineRecord* r = TieLineOfInputInline(status.GetInput(), g, t) ? Record(g, t) : nullptr;
  if (r != nullptr && r->currentInput != kNone)
    status.SetInput(r->currentInput);
}

// The path manager's shell commands and variables.
void pathCommandsAdd();

}  // namespace rc
