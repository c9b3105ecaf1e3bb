#pragma once
// The machines of the machine-control server, simulated: one link per machine, a transport
// state and a time code that runs with it at the set's frame rate, and the faults a test
// injects (a time code that cannot be read, a release whose status is never sent, the
// linkage master switched off). It models nothing of a real machine's protocol. Not
// thread-safe: it lives on the server's loop.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace suite::deckcontrol {

enum class Transport { Stop, Play, Record, Ready, Rewind, FastForward, Shuttle, Search };
const char* TransportName(Transport t);

struct TimeCode {
  int hours = 0, minutes = 0, seconds = 0, frames = 0;
  bool operator==(const TimeCode&) const = default;
};
// "HH:MM:SS:FF".
std::string FormatTimeCode(const TimeCode& tc);

// A status of a machine for the notify objects of the link's owner (kinds as IDeckNotify
// gives them).
struct DeckStatus {
  std::uint32_t owner = 0;
  std::int16_t machine = 0;
  std::int16_t value1 = 0, value2 = 0, value3 = 0, value4 = 0;
  std::int16_t kind = 0;
};

class DeckSimulator {
 public:
  static constexpr int kFramesPerSecond = 30;
  // Shuttle parameters: 2^24 per tenth of play speed, at most 100 tenths either way.
  static constexpr std::int64_t kShuttleUnit = std::int64_t{1} << 24;
  static constexpr std::int64_t kShuttleLimit = 100 * kShuttleUnit;
  static constexpr double kWindSpeed = 20.0;  // rewind and fast forward, times play speed

  // `now` is the monotonic clock in seconds.
  DeckSimulator(std::vector<std::string> names, std::function<double()> now);

  std::size_t size() const { return machines_.size(); }
  bool contains(int machine) const { return machine >= 0 && machine < static_cast<int>(machines_.size()); }

  // Each throws its failure text (suite::common::FailureText) and changes nothing when it
  // refuses; otherwise it gives the statuses to send.
  std::vector<DeckStatus> Link(int machine, std::uint32_t owner);
  std::vector<DeckStatus> Release(int machine, std::uint32_t owner);
  std::vector<DeckStatus> Command(int machine, std::uint32_t owner, int command, std::int32_t parameter);
  // The machine's time code now; a time code that differs from the one last read is also
  // given as a status of kind 3.
  TimeCode ReadTimeCode(int machine, std::uint32_t owner, std::vector<DeckStatus>& statuses);
  // Every link of an owner that went, released (statuses for nobody: its notify objects
  // went with it).
  void DropOwner(std::uint32_t owner);

  struct View {
    std::string name;
    bool linked = false;
    Transport transport = Transport::Stop;
    std::int32_t speed = 0;  // the shuttle parameter while shuttling
    TimeCode timeCode;
    bool failTimeCode = false, dropRelease = false;
  };
  View Machine(int machine) const;
  // The commands the machines took, oldest first (the last kHistory of them).
  struct Sent {
    std::int16_t machine = 0, command = 0;
    std::int32_t parameter = 0;
  };
  static constexpr std::size_t kHistory = 256;
  const std::deque<Sent>& History() const { return history_; }
  // fault: "fail-timecode" or "drop-release".
  void SetFault(int machine, const std::string& fault, bool on);
  void SetLinkageMaster(bool on) { linkageMaster_ = on; }
  bool LinkageMaster() const { return linkageMaster_; }

 private:
  struct Deck {
    std::string name;
    std::uint32_t owner = 0;  // 0: not linked
    Transport transport = Transport::Stop;
    std::int32_t speed = 0;
    double position = 0;  // frames since 00:00:00:00 at `since`
    double since = 0;
    TimeCode lastRead{-1, -1, -1, -1};
    bool failTimeCode = false, dropRelease = false;
  };
  Deck& linkedTo(int machine, std::uint32_t owner);
  double positionNow(const Deck& d) const;
  static double rate(const Deck& d);
  TimeCode timeCodeOf(const Deck& d) const;

  std::vector<Deck> machines_;
  std::function<double()> now_;
  bool linkageMaster_ = true;
  std::deque<Sent> history_;
};

}  // namespace suite::deckcontrol
