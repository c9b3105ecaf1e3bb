#pragma once

// Live objects per class name, for the Document's check for unreleased objects.
// One set of counts per thread, as the library keeps its globals per thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orin::model {

class InstanceCounts {
 public:
  static void Increment(std::string_view className);
  static void Decrement(std::string_view className);
  static int32_t Count(std::string_view className);
  // The counted names, in the order they were first counted.
  static std::vector<std::string> Names();
};

// Counts one object of a class for as long as it lives.
class CountedInstance {
 public:
  explicit CountedInstance(std::string_view className) : name_(className) { InstanceCounts::Increment(name_); }
  ~CountedInstance() { InstanceCounts::Decrement(name_); }
  CountedInstance(const CountedInstance&) = delete;
  CountedInstance& operator=(const CountedInstance&) = delete;

 private:
  std::string_view name_;
};

}  // namespace orin::model
