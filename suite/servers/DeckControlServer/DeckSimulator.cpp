#include "suite/servers/DeckControlServer/DeckSimulator.h"

#include <cmath>
#include <cstdio>

#include "suite/lib/failure/Check.h"

namespace suite::deckcontrol {

using suite::common::FailureText;

namespace {

constexpr double kDayFrames = 24.0 * 3600.0 * DeckSimulator::kFramesPerSecond;

// The mode letters the status of kind 7 carries.
constexpr std::int16_t kModeStop = 'A', kModePlay = 'C', kModeSearch = 'N', kModeReady = 'X', kModeWind = 'F';

std::string MachineText(int machine) {
  return "machine " + std::to_string(machine);
}

}  // namespace

const char* TransportName(Transport t) {
  switch (t) {
    case Transport::Stop:
      return "stop";
    case Transport::Play:
      return "play";
    case Transport::Record:
      return "record";
    case Transport::Ready:
      return "ready";
    case Transport::Rewind:
      return "rewind";
    case Transport::FastForward:
      return "fast forward";
    case Transport::Shuttle:
      return "shuttle";
    case Transport::Search:
      return "search";
  }
  return "?";
}

std::string FormatTimeCode(const TimeCode& tc) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", tc.hours, tc.minutes, tc.seconds, tc.frames);
  return text;
}

DeckSimulator::DeckSimulator(std::vector<std::string> names, std::function<double()> now) : now_(std::move(now)) {
  for (auto& n : names) machines_.push_back(Deck{.name = std::move(n), .since = now_()});
}

DeckSimulator::Deck& DeckSimulator::linkedTo(int machine, std::uint32_t owner) {
  if (!contains(machine))
    throw FailureText("There is no " + MachineText(machine) + " in the machine-control table.");
  auto& d = machines_[static_cast<std::size_t>(machine)];
  if (d.owner != owner)
    throw FailureText("The " + MachineText(machine) + " is not linked to this panel.");
  return d;
}

std::vector<DeckStatus> DeckSimulator::Link(int machine, std::uint32_t owner) {
  if (!contains(machine))
    throw FailureText("There is no " + MachineText(machine) + " in the machine-control table.");
  if (!linkageMaster_)
    throw FailureText("There is no communication with the linkage master.");
  auto& d = machines_[static_cast<std::size_t>(machine)];
  if (d.owner != 0 && d.owner != owner)
    throw FailureText("The " + MachineText(machine) + " is linked to another panel.");
  d.owner = owner;
  d.lastRead = {-1, -1, -1, -1};
  return {DeckStatus{.owner = owner, .machine = static_cast<std::int16_t>(machine), .kind = 1}};
}

std::vector<DeckStatus> DeckSimulator::Release(int machine, std::uint32_t owner) {
  auto& d = linkedTo(machine, owner);
  d.owner = 0;
  if (d.dropRelease)
    return {};
  return {DeckStatus{.owner = owner, .machine = static_cast<std::int16_t>(machine), .kind = 0}};
}

void DeckSimulator::DropOwner(std::uint32_t owner) {
  for (auto& d : machines_)
    if (d.owner == owner)
      d.owner = 0;
}

double DeckSimulator::rate(const Deck& d) {
  switch (d.transport) {
    case Transport::Play:
    case Transport::Record:
      return 1.0;
    case Transport::Rewind:
      return -kWindSpeed;
    case Transport::FastForward:
      return kWindSpeed;
    case Transport::Shuttle:
      return static_cast<double>(d.speed) / static_cast<double>(kShuttleUnit) / 10.0;
    default:
      return 0.0;
  }
}

double DeckSimulator::positionNow(const Deck& d) const {
  double p = d.position + (now_() - d.since) * kFramesPerSecond * rate(d);
  p = std::fmod(p, kDayFrames);
  return p < 0 ? p + kDayFrames : p;
}

TimeCode DeckSimulator::timeCodeOf(const Deck& d) const {
  auto frames = static_cast<long long>(std::floor(positionNow(d)));
  TimeCode tc;
  tc.frames = static_cast<int>(frames % kFramesPerSecond);
  frames /= kFramesPerSecond;
  tc.seconds = static_cast<int>(frames % 60);
  frames /= 60;
  tc.minutes = static_cast<int>(frames % 60);
  tc.hours = static_cast<int>(frames / 60 % 24);
  return tc;
}

std::vector<DeckStatus> DeckSimulator::Command(int machine, std::uint32_t owner, int command, std::int32_t parameter) {
  auto& d = linkedTo(machine, owner);
  Transport next = d.transport;
  switch (command) {
    case 2:
      next = Transport::Play;
      break;
    case 3:
      next = Transport::Stop;
      break;
    case 4:
      next = Transport::Rewind;
      break;
    case 5:
      next = Transport::FastForward;
      break;
    case 6:
      if (std::llabs(parameter) > kShuttleLimit)
        throw FailureText("The shuttle speed " + std::to_string(parameter) + " is out of range.");
      next = Transport::Shuttle;
      break;
    case 8:
      break;  // a mark changes nothing of the transport
    case 9:
      next = Transport::Search;
      break;
    case 10:
      next = Transport::Record;
      break;
    case 11:
      if (d.transport == Transport::Record)
        next = Transport::Play;
      break;
    case 12:
      next = Transport::Ready;
      break;
    default:
      throw FailureText("The transport command " + std::to_string(command) + " is not known.");
  }
  history_.push_back(Sent{static_cast<std::int16_t>(machine), static_cast<std::int16_t>(command), parameter});
  if (history_.size() > kHistory)
    history_.pop_front();
  if (command == 8)
    return {};
  // The position so far is kept; from now on the time code runs at the new rate.
  d.position = positionNow(d);
  d.since = now_();
  d.transport = next;
  d.speed = next == Transport::Shuttle ? parameter : 0;

  const auto m = static_cast<std::int16_t>(machine);
  // The tallies, the wind direction and the search flag travel in the second value.
  auto status = [&](std::int16_t kind, std::int16_t v1, std::int16_t v2) {
    return DeckStatus{.owner = owner, .machine = m, .value1 = v1, .value2 = v2, .kind = kind};
  };
  std::vector<DeckStatus> out;
  switch (next) {
    case Transport::Stop:
      out.push_back(status(7, kModeStop, 0));
      break;
    case Transport::Play:
    case Transport::Record:
      out.push_back(status(7, kModePlay, 0));
      break;
    case Transport::Search:
      out.push_back(status(7, kModeSearch, 0));
      break;
    case Transport::Ready:
      out.push_back(status(7, kModeReady, 0));
      break;
    case Transport::Rewind:
    case Transport::FastForward:
    case Transport::Shuttle:
      out.push_back(status(7, kModeWind, 0));
      out.push_back(status(6, 0, rate(d) < 0 ? 0x80 : 0));
      break;
  }
  out.push_back(status(4, 0, next == Transport::Ready ? 1 : 0));
  out.push_back(status(5, 0, next == Transport::Record ? 1 : 0));
  return out;
}

TimeCode DeckSimulator::ReadTimeCode(int machine, std::uint32_t owner, std::vector<DeckStatus>& statuses) {
  auto& d = linkedTo(machine, owner);
  if (d.failTimeCode)
    throw FailureText("The time code of " + MachineText(machine) + " could not be read.");
  const TimeCode tc = timeCodeOf(d);
  if (!(tc == d.lastRead)) {
    d.lastRead = tc;
    statuses.push_back(DeckStatus{.owner = owner,
                                  .machine = static_cast<std::int16_t>(machine),
                                  .value1 = static_cast<std::int16_t>(tc.hours),
                                  .value2 = static_cast<std::int16_t>(tc.minutes),
                                  .value3 = static_cast<std::int16_t>(tc.seconds),
                                  .value4 = static_cast<std::int16_t>(tc.frames),
                                  .kind = 3});
  }
  return tc;
}

DeckSimulator::View DeckSimulator::Machine(int machine) const {
  if (!contains(machine))
    throw FailureText("There is no " + MachineText(machine) + " in the machine-control table.");
  const auto& d = machines_[static_cast<std::size_t>(machine)];
  return View{d.name, d.owner != 0, d.transport, d.speed, timeCodeOf(d), d.failTimeCode, d.dropRelease};
}

void DeckSimulator::SetFault(int machine, const std::string& fault, bool on) {
  if (!contains(machine))
    throw FailureText("There is no " + MachineText(machine) + " in the machine-control table.");
  auto& d = machines_[static_cast<std::size_t>(machine)];
  if (fault == "fail-timecode")
    d.failTimeCode = on;
  else if (fault == "drop-release")
    d.dropRelease = on;
  else
    throw FailureText("The fault \"" + fault + "\" is not known.");
}

}  // namespace suite::deckcontrol
