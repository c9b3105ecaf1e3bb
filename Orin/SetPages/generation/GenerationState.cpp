#include "Orin/SetPages/generation/GenerationState.h"

#include "Orin/ClassicSet/table/Text.h"

namespace suite::display {

GenerationState& GenerationState::instance() {
  static GenerationState state;
  return state;
}

void GenerationState::startRun(std::string rootFolder) {
  std::lock_guard lock(mutex_);
  rootFolder_ = std::move(rootFolder);
  running_ = true;
  statsLines_ = statsTotal_ = 0;
  totalLines_ = 0;
  errorCount_ = 0;
  currentName_.clear();
}

void GenerationState::stop() {
  std::lock_guard lock(mutex_);
  running_ = false;
}

bool GenerationState::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

bool GenerationState::setName(const std::string& name) {
  std::lock_guard lock(mutex_);
  const bool same = orin::classic::txt::equalsIgnoringCase(name, currentName_);
  if (same)
    statsLines_ = statsTotal_ = 0;
  currentName_ = name;
  return same;
}

void GenerationState::setStats(std::int32_t lines, std::int32_t totalLines) {
  std::lock_guard lock(mutex_);
  statsLines_ = lines;
  statsTotal_ = totalLines;
}

void GenerationState::addError() {
  std::lock_guard lock(mutex_);
  ++errorCount_;
}

std::string GenerationState::rootFolder() const {
  std::lock_guard lock(mutex_);
  return rootFolder_;
}

std::string GenerationState::currentName() const {
  std::lock_guard lock(mutex_);
  return currentName_;
}

std::int32_t GenerationState::fileLines() const {
  std::lock_guard lock(mutex_);
  return statsLines_;
}

std::int32_t GenerationState::totalLines() const {
  std::lock_guard lock(mutex_);
  return totalLines_;
}

std::int32_t GenerationState::errorCount() const {
  std::lock_guard lock(mutex_);
  return errorCount_;
}

}  // namespace suite::display
