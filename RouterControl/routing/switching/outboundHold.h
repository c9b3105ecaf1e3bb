#pragma once
// What loading a change sends out of the board - a serial router's commands, a take for another
// frame's follower - waits while the change is loaded and kept: the board's own record of it, on
// its disk and on its partner, goes first. A board that dies in between leaves the change on its
// partner but not yet on the other frames: the partner, which notes what other frames' followers
// owe for the takes it hears, asks for them once it has the frame (the legacy link's follower
// catch-up). A change whose record failed (the board gave the frame up) sends nothing at all.
//
// A hold belongs to the change the running task makes (the task's, not its thread's: under
// virtual time several tasks take turns on one thread); what another task sends meanwhile
// leaves at once. The one keep of a change is Status::KeptChange; the answers wait in the
// AnswerGate; the partner's acknowledgements come through the legacy link's PartnerCopies.

#include <functional>
#include <new>
#include <vector>

namespace rc {

class OutboundHold {
 public:
  OutboundHold();
  // Sends what was held, in the order it was asked, unless Drop was called; inside another hold
  // of the same thread it goes on waiting there.
  ~OutboundHold();
  OutboundHold(const OutboundHold&) = delete;
  OutboundHold& operator=(const OutboundHold&) = delete;

  // The change was not kept: nothing it asked to send leaves.
  void Drop() { dropped_ = true; }
  // The change is not made yet (its list waits in a driver for room on the crosspoint bus):
  // what it asked to send waits with it, parked under `change`, until Unpark.
  void Park(const void* change);
  // The parked change was made and kept (`kept`), or will never be: its sends leave, or not.
  static void Unpark(const void* change, bool kept);

  // Runs `send` now, or once the calling thread's hold ends.
  static void Send(std::function<void()> send);
  // Whether the calling thread holds what it sends.
  static bool Holding();

 private:
  // The sends held, in the order asked: the first kInPlace in the hold itself (a change sends
  // one or two), any more after them in `more_`.
  static constexpr int kInPlace = 2;
  void Hold(std::function<void()>&& send);
  // Hands each held send, in order, to `take`, and holds nothing after.
  template <class Take>
  void TakeHeld(Take&& take);

  // The send made in place at `k` (below inPlaceCount_).
  std::function<void()>* InPlace(int k) {
    return std::launder(reinterpret_cast<std::function<void()>*>(inPlace_ + k * sizeof(std::function<void()>)));
  }

  OutboundHold* outer_;
  // Raw room, so that a hold that holds nothing makes and ends no send objects.
  alignas(std::function<void()>) unsigned char inPlace_[kInPlace * sizeof(std::function<void()>)];
  int inPlaceCount_ = 0;
  std::vector<std::function<void()>> more_;
  bool dropped_ = false;
};

}  // namespace rc
