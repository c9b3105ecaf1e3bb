#pragma once
// What every stage of the routing engine shares about the router this board controls and the
// road a switch list takes: the board's physical levels and their dense indexes, the limits
// on outputs and inputs, the pool and the four queues in which lists wait between stages,
// and the three path tables that send a list, after each step and outcome, to its next place.
// It hands out lists from the pool bound to their path. The data are class members, one copy
// for the program; the status table is a RouterControlBase and builds and initialises it.

#include <atomic>
#include <cstdint>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/routing/lists/switchListQueue.h"
#include "RouterControl/routing/lists/switchListStore.h"

namespace rc {

class RouterControlImage;

class RouterControlBase {
 public:
  static constexpr int MAX_LEVELS = 24;
  static constexpr std::uint16_t kLevelNumbers = 1000;  // physical level numbers lie below
  static constexpr std::uint16_t kNumbers = 8192;       // outputs and inputs lie below
  static constexpr std::uint16_t kNoLevel = 0xFFFF;

  // One step of a path: per outcome (LIST_OK, LIST_EXCEPTION, LIST_STANDBY) the place the
  // list goes to and the step it takes there.
  struct PATH_ST {
    SwitchListQueue* queue[3];
    int next[3];
  };

  // The first one made sets up the pool, the queues and the paths; later ones do nothing.
  RouterControlBase();
  virtual ~RouterControlBase() = default;

  // Sets up the board's levels from the routing image once; 0, or -1 when the level list
  // cannot be had. Without any level it raises event 74 and retries at its next call.
  [[nodiscard]] virtual int Initialize();
  // Gives physical level `level` the next index; 0, or -1 for 1000 or more or a duplicate.
  [[nodiscard]] static int AddLevel(std::uint16_t level);
  static std::uint16_t NumberOfLevels() { return static_cast<std::uint16_t>(numberOfLevels); }
  // The index of a physical level below 1000 (0xFFFF when the board does not handle it).
  static std::uint16_t LevelTranslate(std::uint16_t level) { return levelTranslate[level]; }
  static std::uint16_t LevelUnTranslate(std::uint16_t index) { return levelUnTranslate[index]; }
  // True for a level this board handles and numbers below 8192.
  static bool RangeIsValid(std::uint16_t level, std::uint16_t number) {
    return level < kLevelNumbers && levelTranslate[level] != kNoLevel && number < kNumbers;
  }
  static bool RangeIsValid(std::uint16_t first, std::uint16_t level, std::uint16_t second);

  static SwitchListQueue* GetStatusQueue() { return statusQueue; }
  static SwitchListQueue* GetStandbyQueue() { return standbyQueue; }
  static SwitchListQueue* GetNotifyQueue() { return notifyQueue; }
  static SwitchListQueue* GetPendingQueue() { return pendingQueue; }
  static SwitchListStore* GetSwitchListStore() { return switchListStore; }

  // A list from the pool, reset and bound to its path at step 0.
  static RCDataList* GetDefaultList();
  static RCDataList* GetRefreshList();
  static RCDataList* GetSecurityList();

  // The path functions: the list goes to the place of (step, outcome) in its table; the
  // result is the step it takes there.
  static int DefaultPathNext(int step, RCDataList::ListStatus status, RCDataList* list);
  static int RefreshPathNext(int step, RCDataList::ListStatus status, RCDataList* list);
  static int SecurityPathNext(int step, RCDataList::ListStatus status, RCDataList* list);
  static bool IsDefaultList(const RCDataList* list) { return list->GetPathFunction() == &DefaultPathNext; }
  static bool IsRefreshList(const RCDataList* list) { return list->GetPathFunction() == &RefreshPathNext; }
  static bool IsSecurityList(const RCDataList* list) { return list->GetPathFunction() == &SecurityPathNext; }

  static const char* GetResponseTranslation(std::uint16_t code);

  // Prints the level set-up; -1 when the level translation is inconsistent.
  int Show() const;

  // The switch-list pictures of the show commands: one row per pool list (all) or per list
  // out of the pool, or only the list with switch id `switchId` with its print-out; -1 when
  // some list was found in two places.
  static int SwitchListShow(std::int32_t switchId, bool all);
  // 0: the queue numbers; 1 to 5: that place slot by slot. -1 for another number.
  static int SwitchListQueueShow(std::int32_t number);

  static std::int32_t DefaultListsUsed() { return defaultListsUsed; }
  static std::int32_t RefreshListsUsed() { return refreshListsUsed; }
  static std::int32_t SecurityListsUsed() { return securityListsUsed; }
  static bool IsConstructed() { return constructed; }
  static bool IsInitialized() { return initialized; }

  // Deletes the pool, the queues and the level set-up (a board restarted within one process).
  static void Forget();

 protected:
  static RouterControlImage* routerImage;

 private:
  static void InitializePaths();
  static RCDataList* GetList(std::atomic<std::int32_t>& counter, RCDataList::PathFunction path);
  static int Step(const PATH_ST* table, int step, RCDataList::ListStatus status, RCDataList* list);

  static SwitchListStore* switchListStore;
  static SwitchListQueue* statusQueue;
  static SwitchListQueue* standbyQueue;
  static SwitchListQueue* notifyQueue;
  static SwitchListQueue* pendingQueue;
  static PATH_ST defaultPath[4];
  static PATH_ST refreshPath[4];
  static PATH_ST securityPath[3];
  static std::atomic<std::int32_t> defaultListsUsed;
  static std::atomic<std::int32_t> refreshListsUsed;
  static std::atomic<std::int32_t> securityListsUsed;
  static bool constructed;
  // Set once the levels are in place, after them: a task or shell command that finds it set
  // reads the level tables whole (the shell is not held at the rendezvous as the tasks are).
  static std::atomic<bool> initialized;
  static std::int32_t numberOfLevels;
  static std::uint16_t levelTranslate[kLevelNumbers];
  static std::uint16_t levelUnTranslate[kLevelNumbers];
};

}  // namespace rc
