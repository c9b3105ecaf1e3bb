#include "suite/programs/LinkProbe/Report.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/outputFile.h"
#include "suite/programs/LinkProbe/Strings.h"

namespace linkprobe {
namespace {

std::string Format(const char* format, auto... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<std::size_t>(n), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// The number a field holds: hexadecimal after its "0x", else decimal, read as far as its
// digits go; 0 when it starts with none.
long ReadNumber(const std::string& field, bool hex) {
  const char* p = field.c_str();
  if (hex) {
    if (!(p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
      return 0;
    p += 2;
    if (*p == '-' || *p == '+' || *p == ' ')
      return 0;
  }
  errno = 0;
  const unsigned long long u = hex ? std::strtoull(p, nullptr, 16) : 0;
  if (hex)
    return static_cast<long>(static_cast<std::uint32_t>(u));
  return static_cast<long>(std::strtoll(p, nullptr, 10));
}

}  // namespace

std::optional<std::string> ReadField(const std::string& line, std::size_t& position, int& count) {
  if (position >= line.size())
    return std::nullopt;
  const auto comma = line.find(',', position);
  if (comma == std::string::npos)
    return line.substr(position);
  std::string field = line.substr(position, comma - position);
  position = comma + 1;
  ++count;
  return field;
}

Report::~Report() {
  try {
    CloseReportFile();
  } catch (const LogFileError&) {
    // The window is going; its closing line is lost.
  }
}

std::string Report::FormatRecordLine(std::size_t index, bool printing) const {
  const CStatusRecord& r = *records.at(index);
  const CSelection& s = r.event->selection;
  const std::string title = r.pathFinding ? LoadString(1026) : r.title;
  if (printing)
    return Format("%14.14s%10s%10s%10s%10s% 7d% 7d% 7d", title.c_str(), s.outputName.c_str(), s.levelName.c_str(),
                  s.inputName.c_str(), r.routerName.c_str(), r.levelNumber, int{r.physicalInput},
                  int{r.physicalOutput});
  return Format("%s,%s,%s,%s,%s,0x%X,%d,%d", title.c_str(), s.outputName.c_str(), s.levelName.c_str(),
                s.inputName.c_str(), r.routerName.c_str(), static_cast<unsigned>(r.levelNumber), int{r.physicalInput},
                int{r.physicalOutput});
}

std::string Report::PrintHeaderLine() {
  return Format("%-14.14s%10s%10s%10s%10s%7s%7s%7s", "Title", "Output", "Level", "Input", "Router", "Lvl#", "Ph In",
                "Ph Out");
}

std::string Report::HeaderText() const {
  return Format("%s: %s, %s: %X", LoadString(1001).c_str(), panelName.c_str(), LoadString(1000).c_str(), panelId);
}

void Report::OpenReportFile() {
  logger_.reset();
  auto logger = std::make_unique<CLogger>(reportFile, live ? CLogger::kCreate : CLogger::kReadOnly);
  logger->NoClosingLine = !live;
  logger->ClosingTextId = 1025;
  if (live) {
    logger->WriteComment(HeaderText());
    logger->Flush();
  }
  logger_ = std::move(logger);
}

Report::ReadResult Report::ReadReport() {
  const bool wasLive = live;
  live = false;
  try {
    OpenReportFile();
  } catch (...) {
    live = wasLive;
    throw;
  }
  std::string header;
  if (!logger_->ReadString(header))
    return {};
  const auto panel = header.find(LoadString(1001));
  const auto kpd = header.find(LoadString(1000));
  if (panel == std::string::npos || kpd == std::string::npos)
    return {};
  const auto nameStart = panel + LoadString(1001).size() + 2;
  std::string name = nameStart < kpd ? header.substr(nameStart, kpd - nameStart) : std::string();
  const auto comma = name.find(',');
  panelName = comma == std::string::npos ? std::string() : name.substr(0, comma);
  const auto idStart = kpd + LoadString(1000).size() + 2;
  panelId = idStart < header.size()
                ? static_cast<std::uint32_t>(std::strtoul(header.substr(idStart).c_str(), nullptr, 16))
                : 0;
  if (idStart < header.size() && !std::isxdigit(static_cast<unsigned char>(header[idStart])))
    panelId = 0;
  std::vector<std::string> lines;
  std::string line;
  while (logger_->ReadString(line)) {
    if (line.find(LoadString(1025)) != std::string::npos)
      break;
    lines.push_back(line);
  }
  return ReadReportRecords(lines);
}

Report::ReadResult Report::ReadReportRecords(const std::vector<std::string>& lines) {
  CStatusRecord* previous = nullptr;
  ReadResult result;
  for (const std::string& line : lines) {
    std::size_t position = 0;
    int count = 0;
    auto record = std::make_unique<CStatusRecord>();
    CSelection selection;
    selection.input = selection.level = selection.output = 0;
    std::optional<std::string> f[8];
    for (auto& field : f) {
      field = ReadField(line, position, count);
      if (!field) {
        ClearEvents();
        return {false, result.invalid};
      }
    }
    if (count != 7) {
      ++result.invalid;
      continue;
    }
    selection.outputName = *f[1];
    selection.levelName = *f[2];
    selection.inputName = *f[3];
    record->routerName = *f[4];
    record->levelNumber = static_cast<std::int32_t>(ReadNumber(*f[5], true));
    record->physicalInput = static_cast<std::int16_t>(ReadNumber(*f[6], false));
    record->physicalOutput = static_cast<std::int16_t>(ReadNumber(*f[7], false));
    if (strcasecmp(f[0]->c_str(), LoadString(1026).c_str()) == 0) {
      if (!previous) {
        // Nothing before it to continue.
        ++result.invalid;
        continue;
      }
      record->pathFinding = true;
      record->event = previous->event;
      previous->next = std::move(record);
      previous = previous->next.get();
      records.push_back(previous);
      continue;
    }
    record->title = *f[0];
    auto& event = *events.emplace_back(std::make_unique<CEvent>(selection));
    record->event = &event;
    event.first = std::move(record);
    previous = event.first.get();
    records.push_back(previous);
  }
  live = false;
  result.ok = true;
  return result;
}

void Report::SaveReport() {
  if (!logger_)
    return;
  std::string bytes = "# " + HeaderText() + "\r\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string line = FormatRecordLine(i, false);
    if (!line.empty())
      bytes += line + "\r\n";
  }
  // The open file is put aside while the whole report replaces it; it is opened again for
  // appending, so that its closing line follows the records.
  logger_->NoClosingLine = true;
  logger_->Close();
  logger_.reset();
  std::string error;
  const bool written = cli::replaceFile(reportFile, bytes, &error);
  auto logger = std::make_unique<CLogger>(reportFile, CLogger::kAppend);
  logger->ClosingTextId = 1025;
  logger_ = std::move(logger);
  if (!written)
    throw LogFileError(reportFile, EIO, error);
  unsaved = false;
}

void Report::SaveReportAs(const std::string& path) {
  if (events.empty())
    return;
  CloseReportFile();
  reportFile = path;
  const bool wasLive = live;
  live = true;
  try {
    OpenReportFile();
  } catch (...) {
    live = wasLive;
    throw;
  }
  live = wasLive;
  SaveReport();
}

void Report::CloseReportFile() {
  if (!logger_)
    return;
  auto logger = std::move(logger_);
  logger->Close();
}

CEvent& Report::AddEvent(const CSelection& selection, std::unique_ptr<CStatusRecord> first) {
  auto& event = *events.emplace_back(std::make_unique<CEvent>(selection));
  event.first = std::move(first);
  for (CStatusRecord* r = event.first.get(); r; r = r->next.get()) {
    r->event = &event;
    records.push_back(r);
  }
  unsaved = true;
  return event;
}

void Report::ClearEvents() {
  records.clear();
  events.clear();
}

std::vector<std::vector<std::string>> Report::PrintPages() const {
  std::vector<std::vector<std::string>> pages;
  const std::size_t count = std::max<std::size_t>(1, (records.size() + kRecordsPerPage - 1) / kRecordsPerPage);
  for (std::size_t p = 0; p < count; ++p) {
    auto& page = pages.emplace_back();
    page.push_back(PrintHeaderLine());
    for (std::size_t i = p * kRecordsPerPage; i < records.size() && i < (p + 1) * kRecordsPerPage; ++i)
      page.push_back(FormatRecordLine(i, true));
  }
  return pages;
}

}  // namespace linkprobe
