#include "Orin/TableModel/core/document/InstanceCounts.h"

#include <algorithm>
#include <utility>

namespace orin::model {
namespace {

thread_local std::vector<std::pair<std::string, int32_t>> t_counts;
// The slot found last: objects are mostly made and dropped many of one class at a time.
thread_local size_t t_last = 0;

int32_t& Slot(std::string_view name) {
  if (t_last < t_counts.size() && t_counts[t_last].first == name)
    return t_counts[t_last].second;
  auto it = std::find_if(t_counts.begin(), t_counts.end(), [&](auto& e) { return e.first == name; });
  if (it == t_counts.end())
    it = t_counts.insert(t_counts.end(), {std::string(name), 0});
  t_last = static_cast<size_t>(it - t_counts.begin());
  return it->second;
}

}  // namespace

void InstanceCounts::Increment(std::string_view className) {
  ++Slot(className);
}
void InstanceCounts::Decrement(std::string_view className) {
  --Slot(className);
}

int32_t InstanceCounts::Count(std::string_view className) {
  auto it = std::find_if(t_counts.begin(), t_counts.end(), [&](auto& e) { return e.first == className; });
  return it == t_counts.end() ? 0 : it->second;
}

std::vector<std::string> InstanceCounts::Names() {
  std::vector<std::string> names;
  for (auto& e : t_counts) names.push_back(e.first);
  return names;
}

}  // namespace orin::model
