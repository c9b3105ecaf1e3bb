#pragma once
// The answers of the board's panels and automation leave only once what they tell of is kept.
// Two things hold them:
// - a ticket: a take, lock or protect the storyboard accepted but could not carry out where it
//   was filed (the frame's budget, a port or a director full, filed inside an action) holds one
//   until its action has made and kept it;
// - a partner copy: every change the board makes to its table is copied, numbered, to its
//   partner (the legacy link's partner copies), and the copy is held until the partner has
//   acknowledged it, or the board gave its partner up.
// An answer sent while a ticket taken before it is out, or a copy made before it is not yet
// held, waits; answers leave in the order they were sent: no requester hears of a change its
// board could still lose.
//
// Any task may take, return or send; the sends run without the gate's lock (a leaf lock, held
// only to note and to take what may leave), one at a time, in the task that let them go.

#include <atomic>
#include <cstdint>
#include <functional>

namespace rc {

class AnswerGate {
 public:
  // A ticket for a change accepted and not yet kept (never 0).
  static std::uint64_t Accept();
  // The change of `ticket` is kept, or will never be made: the answers that waited only for it
  // and earlier ones leave now. 0 is no ticket.
  static void Kept(std::uint64_t ticket);
  // A copy of a change went to the partner: its number in the gate (never 0), which the copy's
  // acknowledgement hands back to CopiesHeld. Counted without the gate's lock: the copies are
  // numbered in the order they are made (under the copies' own lock), and whoever reads the
  // count under the gate's lock (an answer sent, a ticket kept) comes after the copies it must
  // wait for.
  static std::uint64_t CopySent() { return copiesSent.fetch_add(1) + 1; }
  // Every copy numbered up to `upTo` is held by the partner (or given up with it).
  static void CopiesHeld(std::uint64_t upTo);
  // Runs `send` now when nothing holds it, else once it may leave.
  static void Send(std::function<void()> send);
  // For a requester answered by the calling task itself (a shell call's return): blocks until
  // an answer sent now would leave. True then; false when `ticks` passed first (the answer's
  // place is kept and passes on its own).
  static bool Await(int ticks);
  // Tickets out, copies not yet held and answers waiting (the shell's view, tests).
  static int Outstanding();
  static std::uint64_t CopiesOut();
  static int Waiting();

 private:
  static inline std::atomic<std::uint64_t> copiesSent{0};
};

}  // namespace rc
