#pragma once
// The report of one log window: its events, every status record of every event in event
// and chain order, the panel it belongs to, and its report file. A report file is a header
// comment ("Panel: <name>, KPD ID: <hex>"), one line of eight comma-separated fields per
// record and the closing comment "LOG CLOSED". Saving writes the whole report to a
// temporary file beside the target and renames it over the target, so each record is in
// the file once and a failed save leaves the earlier file whole.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "suite/programs/LinkProbe/Logger.h"
#include "suite/programs/LinkProbe/Records.h"

namespace linkprobe {

inline constexpr int kRecordsPerPage = 49;

class Report {
 public:
  Report() = default;
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // The line of record `index`: the fixed-width text line when printing, else the file line.
  std::string FormatRecordLine(std::size_t index, bool printing) const;
  static std::string PrintHeaderLine();
  std::string HeaderText() const;

  // Opens `reportFile` as this report's file: created with its header line when live,
  // read only otherwise. Raises LogFileError; no file is then open.
  void OpenReportFile();
  struct ReadResult {
    bool ok = false;
    int invalid = 0;  // record lines of more or fewer than eight fields, left out
  };
  // Reads `reportFile` back (playback): false when it cannot be opened, has no header or
  // holds an empty line among its records (then no event is kept). Raises LogFileError
  // when it cannot be opened.
  ReadResult ReadReport();
  // The record lines of `lines` after the header, as ReadReport reads them.
  ReadResult ReadReportRecords(const std::vector<std::string>& lines);
  // Writes the whole report to the open report file; nothing when none is open. Raises
  // LogFileError (the earlier file is then whole).
  void SaveReport();
  // Writes the whole report as a new report file at `path`; nothing without events.
  void SaveReportAs(const std::string& path);
  // Closes the report file (with its closing line when it was written here).
  void CloseReportFile();
  bool FileOpen() const { return logger_ != nullptr; }

  // Keeps the event whose chain starts at `first`; its records go to `records`.
  CEvent& AddEvent(const CSelection& selection, std::unique_ptr<CStatusRecord> first);
  void ClearEvents();
  // Pages of printed lines: the header line, then up to 49 record lines each; at least one page.
  std::vector<std::vector<std::string>> PrintPages() const;

  std::vector<std::unique_ptr<CEvent>> events;
  std::vector<CStatusRecord*> records;  // not owned
  bool live = true;
  bool unsaved = false;
  std::string panelName;
  std::uint32_t panelId = 0;
  std::string reportFile;

 private:
  std::unique_ptr<CLogger> logger_;
};

// The field reader of a record line: the text up to the next comma (moving past it and
// counting it), or the whole rest of the line (moving nowhere); nullopt when the line has
// no text left at `position`.
std::optional<std::string> ReadField(const std::string& line, std::size_t& position, int& count);

}  // namespace linkprobe
