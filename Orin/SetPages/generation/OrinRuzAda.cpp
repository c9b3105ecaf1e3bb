#include "Orin/SetPages/generation/OrinRuzAda.h"

#include "Orin/SetPages/generation/Generation.h"
#include "Orin/SetPages/generation/GenerationState.h"

#include <algorithm>

namespace suite::display {

namespace {

// A set name becomes one folder name under the configuration folder: no separators, no "."
// or "..", nothing empty.
bool isFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::uint32_t OrinRuzAda::Advise(OrinRuzAdaEvents* sink) {
  std::lock_guard lock(sinksMutex_);
  const std::uint32_t cookie = nextCookie_++;
  sinks_.emplace_back(cookie, sink);
  return cookie;
}

bool OrinRuzAda::Unadvise(std::uint32_t cookie) {
  std::lock_guard lock(sinksMutex_);
  const auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
  if (it == sinks_.end())
    return false;
  sinks_.erase(it);
  return true;
}

template <typename Call>
void OrinRuzAda::raise(Call call) {
  // Each sink is taken under the lock and called after it is released, so a handler may
  // connect, disconnect or stop the run.
  for (std::size_t i = 0;; ++i) {
    OrinRuzAdaEvents* sink = nullptr;
    {
      std::lock_guard lock(sinksMutex_);
      if (i >= sinks_.size())
        return;
      sink = sinks_[i].second;
    }
    if (sink)
      call(*sink);
  }
}

void OrinRuzAda::SetName(const std::string& name) {
  GenerationState::instance().setName(name);
  raise([&](OrinRuzAdaEvents& s) { s.SetName(name); });
}

void OrinRuzAda::GenStats(std::int32_t lines, std::int32_t total_lines) {
  GenerationState::instance().setStats(lines, total_lines);
  raise([&](OrinRuzAdaEvents& s) { s.GenStats(lines, total_lines); });
}

void OrinRuzAda::GenMessage(const std::string& msg) {
  raise([&](OrinRuzAdaEvents& s) { s.GenMessage(msg); });
}

void OrinRuzAda::GenError(const std::string& msg, bool fatal) {
  GenerationState::instance().addError();
  raise([&](OrinRuzAdaEvents& s) { s.GenError(msg, fatal); });
}

std::int32_t OrinRuzAda::DoRuzAda(const std::string& SetName, const std::optional<std::string>& rootdir) {
  if (SetName.size() > kMaxSetName || !isFolderName(SetName))
    return S_FALSE;
  const std::string root = rootdir.value_or(std::string());
  GenerationState::instance().startRun(root);
  Generation(*this, root, SetName).run();
  return S_OK;
}

std::int32_t OrinRuzAda::StopRuzAda() {
  GenerationState::instance().stop();
  return S_OK;
}

std::int32_t OrinRuzAda::FileLines() const {
  return GenerationState::instance().fileLines();
}
std::int32_t OrinRuzAda::TotalLines() const {
  return GenerationState::instance().totalLines();
}
std::string OrinRuzAda::SetName() const {
  return GenerationState::instance().currentName();
}
std::int32_t OrinRuzAda::ErrorCount() const {
  return GenerationState::instance().errorCount();
}

}  // namespace suite::display
