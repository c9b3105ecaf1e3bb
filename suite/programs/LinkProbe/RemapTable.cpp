#include "suite/programs/LinkProbe/RemapTable.h"

#include <cstdio>
#include <cstdlib>

namespace linkprobe {

std::string NextField(const std::string& line, std::size_t& cursor) {
  if (cursor >= line.size())
    throw NoFieldLeft();
  const std::string rest = line.substr(cursor);
  const auto comma = rest.find(',');
  if (comma == std::string::npos)
    return rest;
  std::string field = rest.substr(0, comma);
  cursor += comma + 1;
  if (const auto x = field.find('x'); x != std::string::npos)
    field.erase(0, x + 1);
  return field;
}

namespace {

std::int32_t Number(const std::string& text) {
  // Leading blanks, an optional sign, the leading digits; no digits give 0. Values beyond
  // 32 bits are clamped rather than left to overflow.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT32_MAX)
    return INT32_MAX;
  if (v < INT32_MIN)
    return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace

RemapTableRead ReadRemapTable(const std::function<bool(std::string&)>& nextLine, std::uint16_t activeSetCrc) {
  RemapTableRead result;
  std::string line;
  bool first = true;
  while (nextLine(line)) {
    if (first) {
      first = false;
      if (const auto at = line.find("CONFIGCRC("); at != std::string::npos) {
        const std::string after = line.substr(at + 10);
        const std::string digits = after.substr(0, after.find_first_not_of("-0123456789"));
        const auto crc = static_cast<std::uint16_t>(std::atoi(digits.c_str()));
        result.crcMismatch = crc != activeSetCrc;
        continue;
      }
    }
    CRemapRecord r;
    std::size_t cursor = 0;
    try {
      r.Text1 = NextField(line, cursor);
      r.Text2 = NextField(line, cursor);
      r.SwitcherName = NextField(line, cursor);
      r.LevelName = NextField(line, cursor);
      r.Value5 = Number(NextField(line, cursor));
      r.OriginalFirst = Number(NextField(line, cursor));
      r.OriginalLast = Number(NextField(line, cursor));
      r.NewFirst = Number(NextField(line, cursor));
      r.Value9 = Number(NextField(line, cursor));
      // The tenth field is the rest of the line with its line end and any further commas.
      if (cursor >= line.size())
        throw NoFieldLeft();
      r.Rest = line.substr(cursor);
    } catch (const NoFieldLeft&) {
      result.ok = false;
      return result;
    }
    result.records.push_back(std::move(r));
  }
  return result;
}

std::string FormatRemapRecordLine(const CRemapRecord& r) {
  return r.Text1 + "," + r.Text2 + "," + r.SwitcherName + "," + r.LevelName + "," + std::to_string(r.Value5) + "," +
         std::to_string(r.OriginalFirst) + "," + std::to_string(r.OriginalLast) + "," + std::to_string(r.NewFirst) +
         "," + std::to_string(r.Value9) + "," + r.Rest;
}

std::vector<RemapRow> RemapRows(const std::vector<CRemapRecord>& records) {
  std::vector<RemapRow> rows;
  for (const auto& r : records) {
    if (r.OriginalFirst < 0 || r.OriginalFirst > 65535 || r.NewFirst < 0 || r.NewFirst > 65535)
      continue;  // no physical number to show
    const std::int64_t last = std::min<std::int64_t>(r.OriginalLast, 65535);
    for (std::int64_t k = 0; r.OriginalFirst + k <= last && r.NewFirst + k <= 65535; ++k)
      rows.push_back({r.SwitcherName, r.LevelName, static_cast<std::uint16_t>(r.OriginalFirst + k),
                      static_cast<std::uint16_t>(r.NewFirst + k)});
  }
  return rows;
}

bool LineWindow::Refill() {
  if (endOfFile_ || failed_)
    return false;
  const std::size_t ask = buffer_.size() < kWindow ? kWindow - buffer_.size() : kWindow;
  const auto bytes = read_(ask);
  if (!bytes) {
    failed_ = true;
    return false;
  }
  if (bytes->size() < ask)
    endOfFile_ = true;
  buffer_ += *bytes;
  return true;
}

bool LineWindow::ReadLine(std::string& line) {
  for (;;) {
    if (const auto lf = buffer_.find('\n'); lf != std::string::npos) {
      line = buffer_.substr(0, lf + 1);
      buffer_.erase(0, lf + 1);
      return true;
    }
    if (endOfFile_ || failed_) {
      if (buffer_.empty())
        return false;
      line = std::move(buffer_);
      buffer_.clear();
      return true;
    }
    if (!Refill() && failed_ && buffer_.empty())
      return false;
  }
}

}  // namespace linkprobe
