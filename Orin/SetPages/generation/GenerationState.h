#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace suite::display {

// The one generation state of the process, shared by every status page generator object: the
// properties of any object report the most recent run in the process. Thread-safe.
class GenerationState {
 public:
  static GenerationState& instance();

  void startRun(std::string rootFolder);
  void stop();
  bool running() const;

  // Updates that go with the events.
  // True when `name` equals the current name ignoring letter case (the statistics restart).
  bool setName(const std::string& name);
  void setStats(std::int32_t lines, std::int32_t totalLines);
  void addError();

  std::string rootFolder() const;
  std::string currentName() const;
  std::int32_t fileLines() const;
  std::int32_t totalLines() const;
  std::int32_t errorCount() const;

 private:
  mutable std::mutex mutex_;  // guards every member below
  std::string rootFolder_;
  bool running_ = false;
  std::string currentName_;
  std::int32_t statsLines_ = 0;
  std::int32_t statsTotal_ = 0;
  std::int32_t totalLines_ = 0;
  std::int32_t errorCount_ = 0;
};

}  // namespace suite::display
