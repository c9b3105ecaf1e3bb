#include "RouterControl/host/host.h"

#include <cstdlib>

#include "RouterControl/host/clock/frameClock.h"
#include "RouterControl/host/clock/realClock.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/detail/boardLog.h"
#include "RouterControl/host/detail/hostState.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rtos {

namespace detail {

HostState& HostState::get() {
  static auto* state = new HostState;  // never destroyed: late threads may read it
  return *state;
}

}  // namespace detail

namespace {
// How long stop waits for the tasks' threads to unwind.
constexpr auto kStopBound = std::chrono::seconds(5);
}  // namespace

Clock& clock() {
  auto& state = detail::HostState::get();
  if (!state.clock) {
    std::fprintf(stderr, "host: clock used before the host started\n");
    std::abort();
  }
  return *state.clock;
}

void Host::start(const HostOptions& options) {
  auto& state = detail::HostState::get();
  if (state.running) {
    stop();
  }
  detail::Kernel::instance().reset();
  state.options = options;
  state.clockRate = options.clockRate > 0 ? options.clockRate : 60;
  state.boardOffsetNs = 0;
  setAssertMode(options.assertMode);
  if (!options.board.dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.board.dir / "ata0", ec);
    if (!options.board.noAuxDisk) {
      std::filesystem::create_directories(options.board.dir / "ata1", ec);
    }
    detail::BoardLog::open(options.board.dir / "board.log");
  }
  if (options.virtualTime) {
    // The host's time at start, in whole seconds: what the board schedules by time of day
    // then falls on the same frames in every run.
    auto epoch = options.virtualEpoch == Clock::CalendarTime{}
                     ? Clock::CalendarTime(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()))
                     : options.virtualEpoch;
    state.clock = std::make_unique<VirtualClock>(epoch);
  } else {
    state.clock = std::make_unique<RealClock>();
  }
  state.running = true;
  detail::openCommandPacing();
  taskIdSelf();  // the starting thread becomes the root task
  detail::startSystemTick();
}

void Host::stop() {
  auto& state = detail::HostState::get();
  if (!state.running) {
    return;
  }
  detail::stopAuxClock();
  detail::Kernel::instance().deleteAll(kStopBound);
  // A board still in a frame leaves it, and its clock thread ends before the clock it moves.
  FrameClock::leave();
  FrameClock::settle();
  // The command pacer moves the clock from a thread of its own: a tick it has begun ends
  // before the clock goes, and it begins none after.
  if (!detail::fenceCommandPacing(kStopBound)) {
    std::fprintf(stderr, "host: the command pacer's tick did not end at stop\n");
  }
  state.clock.reset();
  state.running = false;
  detail::Kernel::instance().reset();
  detail::BoardLog::close();
}

bool Host::running() {
  return detail::HostState::get().running;
}

bool Host::clockNowNs(std::int64_t& now) {
  const auto& state = detail::HostState::get();
  if (!state.running) {
    return false;
  }
  now = std::chrono::duration_cast<std::chrono::nanoseconds>((state.clock ? *state.clock : clock()).now()).count();
  return true;
}

const HostOptions& Host::options() {
  return detail::HostState::get().options;
}

const BoardIdentity& boardIdentity() {
  return detail::HostState::get().options.identity;
}

const BoardOptions& boardOptions() {
  return detail::HostState::get().options.board;
}

}  // namespace rtos
