#include "RouterControl/KX7000_BSP/crosspoint/crosspointMatrix.h"

#include <algorithm>

namespace bsp {

CrosspointMatrix::Fault CrosspointMatrix::Execute(std::uint64_t frame, std::uint16_t flags, std::uint16_t output,
                                                  std::uint16_t level, std::uint16_t input,
                                                  const Moments& moments) {
  rtos::LockGuard lock(mutex_);
  Key key{level, output};
  Fault fault = Fault::kNone;
  if (auto it = faults_.find(key); it != faults_.end()) {
    fault = it->second;
  }
  if (fault != Fault::kNotAsserted) {
    crosspoints_[key] = Crosspoint{input, frame};
  }
  if (record_.size() == capacity_) {
    record_.pop_front();
  }
  record_.push_back(Switch{frame, level, output, input, flags, fault, moments});
  if (perFrame_.empty() || perFrame_.back().first != frame) {
    if (perFrame_.size() == kFramesCounted) {
      perFrame_.pop_front();
    }
    perFrame_.emplace_back(frame, 0);
  }
  ++perFrame_.back().second;
  ++executed_;
  return fault;
}

std::optional<std::uint16_t> CrosspointMatrix::Input(std::uint16_t level, std::uint16_t output) const {
  rtos::LockGuard lock(mutex_);
  auto it = crosspoints_.find(Key{level, output});
  if (it == crosspoints_.end()) {
    return std::nullopt;
  }
  return it->second.input;
}

std::optional<std::uint64_t> CrosspointMatrix::LastFrame(std::uint16_t level, std::uint16_t output) const {
  rtos::LockGuard lock(mutex_);
  auto it = crosspoints_.find(Key{level, output});
  if (it == crosspoints_.end()) {
    return std::nullopt;
  }
  return it->second.frame;
}

std::vector<CrosspointMatrix::Switch> CrosspointMatrix::Switches() const {
  rtos::LockGuard lock(mutex_);
  return {record_.begin(), record_.end()};
}

std::vector<CrosspointMatrix::Switch> CrosspointMatrix::LastSwitches(std::size_t n) const {
  rtos::LockGuard lock(mutex_);
  const std::size_t from = record_.size() > n ? record_.size() - n : 0;
  return {record_.begin() + static_cast<std::ptrdiff_t>(from), record_.end()};
}

std::vector<CrosspointMatrix::Switch> CrosspointMatrix::SwitchesInFrame(std::uint64_t frame) const {
  rtos::LockGuard lock(mutex_);
  // The record is in frame order: only the switches of that frame are visited.
  auto first = std::lower_bound(record_.begin(), record_.end(), frame,
                                [](const Switch& s, std::uint64_t f) { return s.frame < f; });
  std::vector<Switch> out;
  for (auto it = first; it != record_.end() && it->frame == frame; ++it) {
    out.push_back(*it);
  }
  return out;
}

std::uint32_t CrosspointMatrix::SwitchCountInFrame(std::uint64_t frame) const {
  rtos::LockGuard lock(mutex_);
  auto it = std::lower_bound(perFrame_.begin(), perFrame_.end(), frame,
                             [](const auto& entry, std::uint64_t f) { return entry.first < f; });
  return it != perFrame_.end() && it->first == frame ? it->second : 0;
}

std::uint64_t CrosspointMatrix::Executed() const {
  rtos::LockGuard lock(mutex_);
  return executed_;
}

void CrosspointMatrix::InjectFault(std::uint16_t level, std::uint16_t output, Fault fault) {
  rtos::LockGuard lock(mutex_);
  if (fault == Fault::kNone) {
    faults_.erase(Key{level, output});
  } else {
    faults_[Key{level, output}] = fault;
  }
}

void CrosspointMatrix::Clear() {
  rtos::LockGuard lock(mutex_);
  crosspoints_.clear();
  faults_.clear();
  record_.clear();
  perFrame_.clear();
  executed_ = 0;
}

}  // namespace bsp
