#pragma once
// The answers of the board's panels and automation wait for the changes filed before them: a
// take, lock or protect the storyboard accepted but could not carry out where it was filed (the
// frame's budget, a port or a director full, filed inside an action) holds a ticket until its
// action has made and kept it, on the board's disk and on its partner. An answer sent while any
// ticket is out waits until every ticket taken before it is in, and answers leave in the order
// they were sent: no requester hears of a change its board could still lose.
//
// Any task may take, return or send; the sends run without the gate's lock, one at a time.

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
  // Runs `send` now when no ticket is out and no answer waits, else once it may.
  static void Send(std::function<void()> send);
  // For a requester answered by the calling task itself (a shell call's return): blocks until
  // an answer sent now would leave. True then; false when `ticks` passed first (the answer's
  // place is kept and passes on its own).
  static bool Await(int ticks);
  // Tickets out and answers waiting (the shell's view, tests).
  static int Outstanding();
  static int Waiting();
};

}  // namespace rc
