#include "Orin/TableModel/core/document/InstanceCounts.h"

#include <algorithm>
#include <utility>

namespace orin::model {
namespace {

thread_local std::vector<std::pair<std::string, int32_t>> t_counts;

int32_t& Slot(std::string_view name) {
  auto it = std::find_if(t_counts.begin(), t_counts.end(), [&](auto& e) { return e.first == name; });
  if (it != t_counts.end())
    return it->second;
  return t_counts.emplace_back(std::string(name), 0).second;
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
