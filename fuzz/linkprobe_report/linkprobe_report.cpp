// Report files as LinkProbe plays them back: a file that reads gives records of eight
// fields each, saves again, and the saved file reads back with the same records.
#include <cstdint>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/programs/LinkProbe/Report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::ProcessFolder() / "report.LOG";
  fuzz::WriteFile(file, std::span(data, size));
  linkprobe::Report report;
  report.reportFile = file.string();
  if (!report.ReadReport().ok) {
    fuzz::Require(report.events.empty() && report.records.empty(), "a refused file keeps no event");
    return 0;
  }
  for (std::size_t i = 0; i < report.records.size(); ++i) {
    fuzz::Require(report.records[i]->event != nullptr, "each record belongs to an event");
    report.FormatRecordLine(i, true);
  }
  if (report.events.empty())
    return 0;
  const auto saved = fuzz::ProcessFolder() / "saved.LOG";
  report.SaveReportAs(saved.string());
  report.CloseReportFile();
  linkprobe::Report again;
  again.reportFile = saved.string();
  const auto result = again.ReadReport();
  fuzz::Require(result.ok && result.invalid == 0, "a saved report reads back whole");
  fuzz::Require(again.records.size() == report.records.size(), "a saved report keeps its records");
  fuzz::Require(again.events.size() == report.events.size(), "a saved report keeps its events");
  for (std::size_t i = 0; i < report.records.size(); ++i)
    fuzz::Require(again.FormatRecordLine(i, false) == report.FormatRecordLine(i, false),
                  "a saved report keeps each record's fields");
  return 0;
}
