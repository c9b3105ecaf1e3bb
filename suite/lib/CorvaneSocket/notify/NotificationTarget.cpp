#include "suite/lib/CorvaneSocket/notify/NotificationTarget.h"

#include <map>
#include <mutex>
#include <string>

namespace suite::socket {

unsigned RegisterMessage(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, unsigned, std::less<>> numbers;  // guarded by mutex
  std::lock_guard lock(mutex);
  auto it = numbers.find(name);
  if (it == numbers.end())
    it = numbers.emplace(std::string(name), 0xC000u + static_cast<unsigned>(numbers.size())).first;
  return it->second;
}

}  // namespace suite::socket
