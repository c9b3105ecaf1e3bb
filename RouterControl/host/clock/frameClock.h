#pragma once
// One virtual clock for the two boards of a router frame, each in a process of its own.
// Their clocks move in lockstep through a small file both map: a board runs frame tick t
// only once its partner has finished tick t - 1 (slot 0, the master) or tick t (slot 1,
// the slave), so each tick runs whole on the master, then whole on the slave, and what
// passes between them through the frame is seen at the same tick in every run.
//
// Either board's advance moves both: it raises the frame's target tick, and each board's
// carrier (the host's thread that runs the fiber tasks and moves the clock) takes its clock
// there one tick at a time, in turn: a tick costs the frame one wake-up of each board. A
// board whose partner is gone (never joined, left, or killed: its lock on its slot's file is
// released) runs on alone, and its partner's death is seen at the first tick it would have
// waited for it.
//
// While a board is joined, every advance of its virtual clock (tickAdvance, a shell command
// waiting for board time) goes through the frame.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace rtos {

class FrameClock {
 public:
  // Joins the clock of `file` (made when missing) in `slot` (0 or 1). The host must run on
  // virtual time. False with the reason in `error` when the file cannot be used, when the
  // slot is held by a live board, or when this board has joined already.
  static bool join(const std::filesystem::path& file, int slot, std::string* error);
  // Leaves the frame's clock: the partner runs on alone and this board's clock moves by
  // itself again. Nothing when not joined. The carrier's turn for the frame is taken away on a
  // thread of its own (it may be inside a tick that waits for this board's tasks); settle()
  // waits for it.
  static void leave();
  // Waits until what the last leave() let go has ended: nothing of this board's follows the
  // frame any more. The host calls it before it ends its clock.
  static void settle();
  // For a process that ends at once without settle(): what the last leave() let go runs on
  // unwaited for, and ends with the process.
  static void abandon();
  static bool joined();

  // The frame's link, on which the two boards send each other datagrams: what either board sends
  // the other there in its turn has come in before the other's next look at its descriptors, and
  // what a board sends itself there before its own next look, so each is read at the same tick
  // in every run. The board's end of the link says which of its sockets the link's datagrams
  // arrive on, its own address and port there, and the groups it listens to (addresses in
  // network order); kept whether joined or not. A partner that dies owes nothing more; what is
  // owed and has not come in a second later is taken as lost.
  static void linkSocket(int fd, bool on);
  static void linkAddress(std::uint32_t address, std::uint16_t port);
  static void linkGroup(std::uint32_t group, bool on);

  // Moves the frame `ticks` ticks on from this board's tick and waits until this board and
  // a partner that is still there have both reached it. Calls `progress` (ticks done so far)
  // at every 256th tick; stops both boards at the tick they reached when `*stop` is set.
  // Returns the ticks this board advanced.
  static std::uint64_t advance(std::uint64_t ticks, const std::function<void(std::uint64_t done)>& progress,
                               const std::atomic<bool>* stop);
};

}  // namespace rtos
