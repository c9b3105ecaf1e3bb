#include <algorithm>

#include "platform/com/common/Log.h"
#include "platform/com/activation/RegisteredMessage.h"

// The names a process listens for, kept apart from the sockets so that the datagram check
// stands on its own.
namespace platform::com {

bool RegisteredMessage::validName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName)
    return false;
  for (unsigned char c : name)
    if (c < 0x20 || c > 0x7e)
      return false;
  return true;
}

namespace detail {

std::uint64_t MessageTable::add(std::string name, std::function<void()> handler, Post post) {
  std::lock_guard lock(mutex_);
  auto id = next_++;
  entries_.emplace(id, Entry{std::move(name), std::move(handler), std::move(post),
                             std::make_shared<std::atomic<bool>>(true)});
  return id;
}

bool MessageTable::remove(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(id); it != entries_.end()) {
    // Work already posted for it finds it gone.
    it->second.live->store(false);
    entries_.erase(it);
  }
  return entries_.empty();
}

std::size_t MessageTable::dispatch(const char* data, std::size_t size) {
  std::string_view name(data, std::min(size, RegisteredMessage::kLongestName + 1));
  if (size > RegisteredMessage::kLongestName || !RegisteredMessage::validName(name)) {
    logLine("dropped a registered-message datagram of " + std::to_string(size) + " bytes: not one name");
    return 0;
  }
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (auto& [id, e] : entries_) {
    if (e.name != name)
      continue;
    e.post([live = e.live, handler = e.handler] {
      if (live->load())
        handler();
    });
    ++n;
  }
  return n;
}

}  // namespace detail

}  // namespace platform::com
