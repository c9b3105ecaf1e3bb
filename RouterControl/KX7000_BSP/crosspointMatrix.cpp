#include "RouterControl/KX7000_BSP/crosspointMatrix.h"

namespace bsp {

CrosspointMatrix::Fault CrosspointMatrix::Execute(std::uint64_t frame, std::uint16_t flags, std::uint16_t output,
                                                  std::uint16_t level, std::uint16_t input) {
  std::lock_guard lock(mutex_);
  Key key{level, output};
  Fault fault = Fault::kNone;
  if (auto it = faults_.find(key); it != faults_.end()) {
    fault = it->second;
  }
  if (fault != Fault::kNotAsserted) {
    crosspoints_[key] = input;
  }
  record_.push_back(Switch{frame, level, output, input, flags, fault});
  return fault;
}

std::optional<std::uint16_t> CrosspointMatrix::Input(std::uint16_t level, std::uint16_t output) const {
  std::lock_guard lock(mutex_);
  auto it = crosspoints_.find(Key{level, output});
  if (it == crosspoints_.end()) {
    return std::nullopt;
  }
  return it->second;
}

std::vector<CrosspointMatrix::Switch> CrosspointMatrix::Switches() const {
  std::lock_guard lock(mutex_);
  return record_;
}

std::vector<CrosspointMatrix::Switch> CrosspointMatrix::SwitchesInFrame(std::uint64_t frame) const {
  std::lock_guard lock(mutex_);
  std::vector<Switch> out;
  for (const auto& s : record_) {
    if (s.frame == frame) {
      out.push_back(s);
    }
  }
  return out;
}

void CrosspointMatrix::InjectFault(std::uint16_t level, std::uint16_t output, Fault fault) {
  std::lock_guard lock(mutex_);
  if (fault == Fault::kNone) {
    faults_.erase(Key{level, output});
  } else {
    faults_[Key{level, output}] = fault;
  }
}

void CrosspointMatrix::Clear() {
  std::lock_guard lock(mutex_);
  crosspoints_.clear();
  faults_.clear();
  record_.clear();
}

}  // namespace bsp
