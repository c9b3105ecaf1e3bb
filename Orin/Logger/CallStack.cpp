#include "Orin/Logger/CallStack.h"

#include <stdexcept>

#include "Orin/Logger/TraceLines.h"
#include "Orin/Logger/Utility.h"

namespace orin::logger {

const std::string& CallStack::Item(int n) const {
  if (n < 1 || n > Count()) throw std::out_of_range("call stack index out of range");
  return entries_[static_cast<std::size_t>(top_ + 1 - n)];
}

void CallStack::Push(std::string text) {
  ++top_;
  if (top_ + 1 >= static_cast<int>(entries_.size())) entries_.resize(entries_.size() + 10);
  entries_[static_cast<std::size_t>(top_)] = std::move(text);
}

void CallStack::PopTo(const std::string& text) {
  for (int j = top_; j >= 0; --j) {
    if (entries_[static_cast<std::size_t>(j)] == text) {
      top_ = j - 1;
      return;
    }
  }
}

std::shared_ptr<CallStack> CallStack::Clone() const {
  auto copy = std::make_shared<CallStack>();
  for (int i = 0; i <= top_; ++i) copy->Push(entries_[static_cast<std::size_t>(i)]);
  return copy;
}

void CallStack::Write(std::ostream& out) const {
  for (int k = 1; k <= top_ + 1; ++k) {
    writeLine(out, "CallStack" + std::to_string(k) + "=" + EscapeLineBreaks(entries_[static_cast<std::size_t>(k - 1)]));
  }
}

void CallStack::Read(std::istream& in) {
  std::string line;
  while (readLine(in, line) && !line.empty()) Push(ValueOf(line));
}

}  // namespace orin::logger
