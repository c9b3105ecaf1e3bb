#pragma once
// The translator library's one trace filter, component "Translator", made on first use
// through the shared modules. Every procedure of the library reaches the trace through it.
// A test may install a Sink to read the assertions and messages the library records.

#include <cstdint>
#include <string>
#include <string_view>

#include "Orin/Common/LogFilter.h"
#include "Orin/Logger/Icons.h"

namespace orin::translator {

using orin::logger::Icons;

// The trace filter of this thread, initialised for "Translator" on first use.
orin::common::LogFilter& TraceFilter();

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Message(std::string_view text, Icons icon, int32_t mask) = 0;
  // The assertion's own text, without the "Assertion Failed: " prefix.
  virtual void Assertion(std::string_view text, int32_t mask) = 0;
};

// Sets this thread's sink (nullptr for none); returns the previous one.
TraceSink* SetTraceSink(TraceSink* sink);
TraceSink* CurrentTraceSink();

void TraceAssert(bool condition, std::string_view text, int32_t mask = 0);
void TraceMessage(const std::string& text, Icons icon, int32_t mask);

}  // namespace orin::translator
