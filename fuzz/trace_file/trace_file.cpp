// Trace files as the trace viewer opens them: a file that loads saves again, and the saved
// file loads with the same messages.
#include <cstdint>
#include <span>

#include "Orin/Logger/Document.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::ProcessFolder() / "trace.nci";
  fuzz::WriteFile(file, std::span(data, size));
  orin::logger::Document document;
  if (!document.Load(file)) return 0;
  for (std::size_t i = 1; i <= document.Count(); ++i) document.Item(i).Time();
  const auto saved = fuzz::ProcessFolder() / "saved.nci";
  fuzz::Require(document.Save(saved), "a loaded trace saves");
  orin::logger::Document again;
  fuzz::Require(again.Load(saved), "a saved trace loads");
  fuzz::Require(again.Count() == document.Count(), "a saved trace keeps its messages");
  for (std::size_t i = 1; i <= document.Count(); ++i)
    fuzz::Require(again.Item(i).Text() == document.Item(i).Text(), "a saved trace keeps each message's text");
  return 0;
}
