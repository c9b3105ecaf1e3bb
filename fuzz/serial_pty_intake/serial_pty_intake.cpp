// The emulated serial card's panel line on its pseudo-terminal, as a panel writes to it: a
// simulated board (virtual time) with one card whose port 0 is a "pty" port, the line's
// terminal held open by this process, and each input's bytes written there in the chunks the
// input cuts, the board's tasks running between the chunks.
// Input: the first byte's low four bits give the size of the chunks (1 to 16 bytes, 0: one
// chunk), the rest are the bytes the panel writes.
// The input is written and settled on the carrier, the host thread that runs the card's line
// tasks: each settle after a chunk then runs them in place, not by a hand-over to that thread
// and back (which, a few times a chunk, made the waits on thread wake-ups most of the time).
// Checks: the line is raw and its reader loses, adds and changes no byte: the frames it refuses
// are counted exactly as a frame reader of this process counts them over the same bytes (a
// refused frame written after each input shows when the board has read them all), never more.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/serial/escpLine.h"
#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/fuzzCheck.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace serial_pty_intake_fuzz {

// A frame for an address no panel has (0) with its checksum right: refused wherever it starts.
constexpr std::uint8_t kRefused[] = {0x02, 0x00, 0x00, 0x00};

struct Line {
  int fd = -1;               // the terminal a panel writes to
  bsp::EscpReader expected;  // the same bytes, read here
  Line() {
    fuzz::Board();
    bsp::EmulatedCard card;
    card.slot = 0;
    card.ports[0].role = bsp::EmulatedPort::Role::Pty;
    bsp::serialCardsStart({card});
    const std::string name = bsp::SerialCardEmulator::Instance().PtyName(0, 0);
    fuzz::Require(!name.empty(), "the card's pty port has a terminal");
    fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    fuzz::Require(fd >= 0, "the port's terminal opens");
  }

  // Writes `bytes` to the terminal, letting the board read whenever the terminal is full.
  void Write(const std::uint8_t* bytes, std::size_t size) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (size > 0) {
      const ssize_t n = ::write(fd, bytes, size);
      if (n > 0) {
        bytes += n;
        size -= static_cast<std::size_t>(n);
        continue;
      }
      fuzz::Require(n < 0 && (errno == EAGAIN || errno == EINTR), "the terminal takes what is written");
      fuzz::Require(std::chrono::steady_clock::now() < guard, "the board reads its line");
      Turn();
    }
  }
  // The board's tasks run until they all wait; a tick passes for a reader that waits a while.
  static void Turn() {
    rtos::VirtualClock::settle();
    rtos::VirtualClock::advance(1);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
};

Line& TheLine() {
  static auto* line = new Line;  // lives for the process, as the board does
  return *line;
}

// The input's chunks written, each read by the board before the next, and the checks.
void Intake(Line& line, const std::uint8_t* data, std::size_t size) {
  const std::size_t chunk = (data[0] & 15) == 0 ? size : (data[0] & 15);
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::size_t n = std::min(chunk, size - at);
    line.Write(data + at, n);
    line.expected.Feed(data + at, n);
    rtos::VirtualClock::settle();
  }
  // Refused frames until this process's reader has counted one more: the board has read every
  // byte once its count is the same.
  const std::uint32_t before = line.expected.BadFrames();
  for (int i = 0; i < 80 && line.expected.BadFrames() == before; ++i) {
    line.Write(kRefused, sizeof kRefused);
    line.expected.Feed(kRefused, sizeof kRefused);
  }
  fuzz::Require(line.expected.BadFrames() > before, "a refused frame after any bytes is counted");
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (;;) {
    const std::uint32_t counted = bsp::SerialCardEmulator::Instance().PtyBadFrames(0, 0);
    fuzz::Require(counted <= line.expected.BadFrames(), "the line's reader refuses no frame the bytes do not hold");
    if (counted == line.expected.BadFrames())
      break;
    fuzz::Require(std::chrono::steady_clock::now() < guard, "the line's reader reads every byte written");
    Line::Turn();
  }
}

}  // namespace serial_pty_intake_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace serial_pty_intake_fuzz;
  if (size < 1 || size > 4096)
    return 0;
  Line& line = TheLine();
  rtos::VirtualClock::runOnCarrier([&] { Intake(line, data, size); });
  return 0;
}
