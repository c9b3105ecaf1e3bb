#pragma once
// One scheduled action of the control processor: a switch, a lock or protect request, a
// status observer, a cycle step. It carries what the storyboard needs to place it in a video
// frame (quality of service, deferred time, creation time, status word) and answers what to
// do, how long it takes and which port capacity it uses.
//
// Ownership: an actor accepted by the storyboard belongs to it, then to a director, until it
// has run; the director then deletes it, or returns a reusable one to its store. A rejected
// actor stays with its caller. An actor must not be deleted while it is scheduled.

#include <cstdint>

#include "RouterControl/core/storyboard/portCapacity.h"
#include "RouterControl/core/time/videoFrameTime.h"

namespace rc {

class Actor {
 public:
  enum QoS { URGENT = 0, ROUTINE = 1, DEFERRED = 2 };
  static constexpr int N_QOS = 3;

  // Created now with quality `q`; a deferred actor's time is set with SetDeferredTime.
  explicit Actor(QoS q);
  // A deferred actor created now that takes effect at the next occurrence, today or
  // tomorrow, of `timeOfDay`: packed BCD hours, minutes, seconds and frames, hours in the
  // most significant byte.
  explicit Actor(unsigned long timeOfDay);
  virtual ~Actor();
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

  // Carries the action out, in the director's task.
  virtual void Action() = 0;
  // The time the action takes, microseconds.
  virtual std::uint32_t ExecutionCost() const = 0;
  // The port type and amount of its per-frame capacity the action uses; owned by the actor.
  virtual const PortCapacity* PortImpact() const = 0;
  // Called before scheduling; an actor works out its cost and impact here.
  virtual void QualifyAction() {}
  // Called after a reusable actor has run, in place of its deletion.
  virtual void ReturnToStore() {}
  // True for an action the task that files it may carry out itself when the storyboard hands
  // it to the urgent director at once and that director runs nothing and has only such actors
  // waiting (which that task then runs first): a switch, which is then loaded and kept before
  // its requester is answered. Only for an action that takes no lock a filing task may hold in
  // its place.
  virtual bool RunsWhereFiled() const { return false; }

  // A change the storyboard accepted and did not carry out where it was filed holds a ticket of
  // the answer gate until its action has made and kept it (or it never runs): see AnswerGate.
  void HoldAnswers();
  void ChangeKept();

  void SetQoS(QoS q) { qos = q; }
  QoS RequiredQoS() const { return qos; }
  void SetDeferredTime(const VideoFrameTime& t) { deferredTime = t; }
  const VideoFrameTime& DeferredTime() const { return deferredTime; }
  const VideoFrameTime& CreationTime() const { return creationTime; }
  void ResetCreationTime() { creationTime = videoTimeNow(); }
  std::uint32_t Status() const { return status; }
  std::uint32_t& Status() { return status; }
  bool IsReusable() const { return reusable; }
  void SetReusable(bool value) { reusable = value; }
  // Done with `actor` (run, refused, or never run): a reusable one goes back to its store, any
  // other is deleted.
  static void LetGo(Actor* actor) {
    actor->ChangeKept();
    if (actor->IsReusable())
      actor->ReturnToStore();
    else
      delete actor;
  }

 private:
  friend class Cast;

  std::uint32_t bookedCost = 0;  // guarded by the lock of the director it waits in
  QoS qos;
  VideoFrameTime deferredTime{};
  VideoFrameTime creationTime;
  std::uint32_t status = 0;
  bool reusable = false;
  std::uint64_t answerTicket = 0;
};

}  // namespace rc
