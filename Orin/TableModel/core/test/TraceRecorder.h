#pragma once

// A trace sink for tests: keeps the assertion texts, messages and errors that
// the library records while it is installed.

#include <algorithm>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Trace.h"

namespace orin::model::test {

class TraceRecorder : public trace::Sink {
 public:
  TraceRecorder() : previous_(trace::SetSink(this)) {}
  ~TraceRecorder() override { trace::SetSink(previous_); }

  void Message(std::string_view text, trace::Icons, int32_t) override { messages.emplace_back(text); }
  void Assertion(std::string_view text, int32_t) override { assertions.emplace_back(text); }
  void Error(std::string_view module, std::string_view routine, std::string_view what) override {
    errors.push_back(std::string(module) + " " + std::string(routine) + ": " + std::string(what));
  }

  bool Asserted(const std::string& text) const {
    return std::find(assertions.begin(), assertions.end(), text) != assertions.end();
  }
  void Clear() {
    assertions.clear();
    messages.clear();
    errors.clear();
  }

  std::vector<std::string> assertions;
  std::vector<std::string> messages;
  std::vector<std::string> errors;

 private:
  trace::Sink* previous_;
};

}  // namespace orin::model::test
