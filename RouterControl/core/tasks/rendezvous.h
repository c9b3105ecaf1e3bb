#pragma once
// The rendezvous holds every application task at a start barrier until the conditions it
// waits for have been signalled, and gives each task a run gate: a binary semaphore the
// task holds while it works and gives back while it waits. Holding the gates lets the
// start-up release the tasks all at once or one by one, the stop keep every task out of
// new work, and an abdicating board suspend all application tasks.

#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class Rendezvous {
 public:
  Rendezvous();
  virtual ~Rendezvous();
  Rendezvous(const Rendezvous&) = delete;
  Rendezvous& operator=(const Rendezvous&) = delete;

  static Rendezvous* Instance();
  // The rendezvous once it is made, null before; it makes none (the frame makes the board's).
  static Rendezvous* Current();

  // Blocks the calling task until every condition has occurred.
  void ConditionWait(std::uint16_t conditions);
  // The calling task's run gate, or null when it never called ConditionWait.
  rtos::SEM_ID GetSemaphore();
  void ConditionSignal(std::uint16_t conditions);
  int TaskSignal(int taskId);
  // Records the conditions, then returns the task at position `skip` among the tasks
  // whose conditions are met and that still wait on their gate; 0 when none.
  int GetNextPendingTask(std::uint16_t conditions, int skip);
  // Takes the gate of every task that waits for exactly `conditions`, at most three
  // seconds each, so that none of them starts new work.
  void TaskWait(std::uint16_t conditions, bool verbose);
  // Suspends every task that waits for a condition, the calling task last.
  void TaskSuspend();
  int Show();

  bool HasOccurred(std::uint16_t conditions) const;

  // Forgets the rendezvous without destroying it (a board restarted within one process).
  static void Forget();

 private:
  struct EventListNode {
    std::uint16_t conditions = 0;
    rtos::SEM_ID gate = nullptr;
    int taskId = 0;
  };

  EventListNode* AddNode(std::uint16_t conditions, int taskId);
  EventListNode* FindNode(int taskId);
  bool Met(const EventListNode& node) const { return (node.conditions & occurred) == node.conditions; }
  static bool Released(const EventListNode& node);

  std::uint16_t occurred = 0;
  std::vector<std::unique_ptr<EventListNode>> eventList;  // guarded by eventListMutex
};

int rendezvousShow();
int rendezvousSignal(int taskId);
void rendezvousFatal(long);

}  // namespace rc
