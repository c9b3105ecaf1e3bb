#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace orin::logger {

// The procedures a trace is inside of, innermost on top. Entries are opaque texts
// ("module routine arguments"). Not thread-safe; the Builder serialises access.
class CallStack {
 public:
  // Number of entries.
  int Count() const { return top_ + 1; }
  // Entry n: 1 is the top (innermost), Count() the bottom. n outside 1..Count() is a caller error (throws).
  const std::string& Item(int n) const;

  void Push(std::string text);
  // Removes the topmost entry equal to text and everything above it; nothing when it is not on the stack.
  void PopTo(const std::string& text);
  std::shared_ptr<CallStack> Clone() const;
  // "CallStack1=" bottom entry ... one line per entry, escaped.
  void Write(std::ostream& out) const;
  // Pushes the value of every line up to the first empty one (or the end).
  void Read(std::istream& in);

  // Room for entries: grows in steps of 10, never shrinks.
  int capacity() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<std::string> entries_ = std::vector<std::string>(1);  // index 0 is the bottom
  int top_ = -1;
};

}  // namespace orin::logger
