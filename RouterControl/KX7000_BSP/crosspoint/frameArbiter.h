#pragma once
// The redundancy arbiter of the router frame, shared by the two control
// processors that sit in it. It lives in a small file mapped into both board
// processes (the frame file); each board holds a lock on its own slot file for
// as long as it lives, so a board that dies - killed or crashed - lets go of
// its slot and the frame hands control to its partner.
//
// Slot 0 is the master, slot 1 the slave. Each board writes its control word
// (take control, soft activate, redundancy enable) and reads back its
// redundancy state and whether the other board is active. A board takes part only while its
// word holds redundancy enable: one that cleared it (a board stopping for a reboot) is neither
// handed the frame nor heard when it asks for it.
//
// The frame remembers, in its file and so across the death of both boards, which slot was
// active last: that board's status table is the frame's (it answered the last takes). The board
// a start gives the frame to is that one or, in a frame no board has been active in yet, the
// master. The other holds its control back (it writes redundancy enable alone); it becomes the
// standby of its partner, or, when the partner's slot stays empty for `kLoneWaitPolls` polls of
// a free frame, gets the frame itself. So a pair started together comes up in the same roles
// whichever board starts first.
//
// The frame also keeps, for each slot, how the frame last came to it: asked for (a claim),
// handed over because the partner died or gave it up, or taken alone after the lone wait.
//
// Each board's hardware watchdog is the frame's to watch, as the frame's reset line is: a board
// gives the moment its watchdog runs out (on the machine's monotonic clock, shared by the boards'
// processes) at every kick, and a board whose moment has passed counts as gone, its process
// stopped or not. A hung owner is so given up within its watchdog time, and the frame goes to
// its partner; the hung board, should it wake, finds itself idle.
//
// Thread-safe; safe between processes (changes run under a lock on the frame file).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace bsp {

class FrameArbiter {
 public:
  enum State : std::uint16_t { kIdle = 0, kTakeControl = 1, kRelinquish = 2, kActive = 3 };
  static constexpr std::uint16_t kCtlTake = 0x0100;
  static constexpr std::uint16_t kCtlEnable = 0x0800;
  static constexpr std::uint16_t kCtlSoftActivate = 0x1000;

  // Polls (one a field) that a board holding back waits for its absent partner before the
  // free frame is its own: ten seconds of 59.94 Hz fields.
  static constexpr int kLoneWaitPolls = 600;

  // How the frame last came to a slot.
  enum Grant : std::uint8_t { kGrantClaimed = 0, kGrantPartnerGone = 1, kGrantAlone = 2 };

  struct View {
    State state = kIdle;
    bool remoteActive = false;
    Grant grant = kGrantClaimed;  // how the frame last came to this slot
  };

  // The slot a start of the frame gives the frame to: the last active one, or the master (0)
  // when no board has been active in the frame yet.
  static int StartHolder(int lastActive) { return lastActive == 1 ? 1 : 0; }

  // Joins the frame whose file is `frameFile` (created when missing), in
  // `slot` (0 master, 1 slave) or, when that slot is taken by a live board,
  // the other one. An empty path makes a frame of this process alone.
  // Throws std::runtime_error when the file cannot be used or both slots are taken.
  FrameArbiter(const std::filesystem::path& frameFile, int slot);
  ~FrameArbiter();
  FrameArbiter(const FrameArbiter&) = delete;
  FrameArbiter& operator=(const FrameArbiter&) = delete;

  int Slot() const { return slot_; }

  // Stores this board's control word and re-arbitrates; returns its view.
  View WriteControl(std::uint16_t control);
  // Re-arbitrates (notices a partner that died or asks for control).
  View Poll();
  // Marks this board engaged (it runs its routing) for the rest of its life. The frame of an
  // owner that ends or lets go before it engaged (still starting: rebooting onto downloaded
  // code, say) is not handed to its partner: it is free, and goes as at a start.
  void MarkEngaged();
  // Marks this board leaving (its stop has begun) for the rest of its life. The frame it lets
  // go of then is handed to its partner only once the board has ended: until then the frame
  // stays its own, inactive, so a partner whose own stop begins meanwhile is not given it.
  void MarkLeaving();

  // The state of either slot as the frame holds it (for show commands and tests).
  State StateOf(int slot) const;
  // The slot that was active last in this frame, kept across the boards' deaths; -1 when no
  // board has been active in it yet.
  int LastActive() const;
  // The frame's generation: how many times a board has become active in it, kept across the
  // boards' deaths. Only one board is active in a generation, so generations order the boards'
  // spells of control in time.
  std::uint32_t Generation() const;
  // Raises the generation to `atLeast` (a board whose saved table comes from a later
  // generation than a new frame file holds).
  void RaiseGeneration(std::uint32_t atLeast);
  bool SlotAlive(int slot) const;

  // The moment this board's watchdog runs out, in ns of CLOCK_MONOTONIC; 0 while no watchdog
  // runs (none armed, disabled, or a board on virtual time, whose watchdog is its own).
  void SetWatchdogDeadline(std::uint64_t monotonicNs);
  // Whether the watchdog of `slot` has run out: a deadline given and passed.
  bool WatchdogRanOut(int slot) const;
  static std::uint64_t MonotonicNs();

  // Calls `partnerDied` (on a thread of the arbiter's own) as soon as the board in the other
  // slot ends, killed or not: the watch waits on the partner process itself, not on a poll,
  // so the frame can hand over within the next field. Runs until the arbiter is destroyed;
  // nothing for a frame of this process alone.
  void WatchPartner(std::function<void()> partnerDied);

  // The state of a slot of the frame in `frameFile` seen from outside the frame
  // (idle for a slot whose board is gone); does not join the frame.
  static State Peek(const std::filesystem::path& frameFile, int slot);

 private:
  struct Shared;
  View Arbitrate(bool wrote);
  void Lock() const;
  void Unlock() const;
  // Whether the partner's process is stopped (not ended): it runs nothing until continued.
  bool PartnerStopped() const;
  // The partner's slot file held open, or -1 while it does not exist.
  int PartnerSlotFd() const;

  void Watch();

  int slot_ = 0;
  int lonePolls_ = 0;  // polls of a free frame while holding back, the partner absent
  int stopFd_ = -1;    // an eventfd that ends the watch
  std::function<void()> partnerDied_;
  std::thread watcher_;
  int frameFd_ = -1;
  int slotFd_ = -1;
  std::string partnerSlotFile_;
  mutable std::atomic<int> partnerFd_{-1};
  Shared* shared_ = nullptr;
  std::unique_ptr<Shared> private_;  // the frame of a lone board
};

}  // namespace bsp
