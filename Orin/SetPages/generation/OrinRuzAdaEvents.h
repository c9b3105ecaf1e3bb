#pragma once

#include <cstdint>
#include <string>

namespace suite::display {

// What a status page generation tells its listeners, synchronously on the generating thread
// and before the run goes on. A listener overrides the events it wants.
class OrinRuzAdaEvents {
 public:
  virtual ~OrinRuzAdaEvents() = default;
  // A page file ("==>" and its path) or a table file (its list name) is taken up.
  virtual void SetName(const std::string& name) { (void)name; }
  // On every read request (lines, -1) and every written line (-1, total_lines); -1 means
  // that value has not changed.
  virtual void GenStats(std::int32_t lines, std::int32_t total_lines) { (void)lines, (void)total_lines; }
  // A progress text.
  virtual void GenMessage(const std::string& msg) { (void)msg; }
  // An error; the run goes on. `fatal` is always false.
  virtual void GenError(const std::string& msg, bool fatal) { (void)msg, (void)fatal; }
  // Declared for listeners of the interface; never raised.
  virtual void GenStopped() {}
};

}  // namespace suite::display
