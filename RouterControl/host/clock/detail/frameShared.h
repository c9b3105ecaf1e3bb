#pragma once
// The file the two boards of a frame map for their one clock (frameClock.h). Lock-free atomics
// only: each process reads and writes them in place. `seq` moves at every change of the clock
// and is the word the boards wait on.

#include <atomic>
#include <cstdint>

namespace rtos::detail {

struct FrameShared {
  static constexpr std::uint32_t kMagic = 0x4C58434B;  // "KCXL"
  std::uint32_t magic;
  std::atomic<std::uint32_t> seq;
  std::atomic<std::uint64_t> target;   // the frame tick both boards are to reach
  std::atomic<std::uint64_t> done[2];  // the last frame tick each board has finished
  std::atomic<std::uint32_t> present[2];
  // The frame's link: the datagrams each board has been sent on it since it joined, counted by
  // their sender as the system took them; each board's own address (network order) and port
  // there (0: none), and the groups 225.0.0.x it listens to there (bit x).
  std::atomic<std::uint64_t> owed[2];
  std::atomic<std::uint32_t> linkAddress[2];
  std::atomic<std::uint32_t> linkPort[2];
  std::atomic<std::uint64_t> linkGroups[2][4];
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free);

}  // namespace rtos::detail
