// Remap tables as LinkProbe reads them from the file-access server: any bytes through the
// read window and the table reader give records whose runs stop at 65535, or the table
// refused; the lines put back together are the bytes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzzCheck.h"
#include "suite/programs/LinkProbe/RemapTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  linkprobe::LineWindow window([&](std::size_t n) -> std::optional<std::string> {
    const std::size_t take = std::min(n, text.size() - at);
    at += take;
    return text.substr(at - take, take);
  });
  std::string joined;
  const auto read = linkprobe::ReadRemapTable(
      [&](std::string& line) {
        if (!window.ReadLine(line))
          return false;
        fuzz::Require(!line.empty(), "a line is never empty");
        fuzz::Require(line.find('\n') == std::string::npos || line.find('\n') == line.size() - 1,
                      "a line ends at its first line feed");
        joined += line;
        return true;
      },
      0x1234);
  if (read.ok)
    fuzz::Require(joined == text, "the lines of a read table are its bytes");
  // At most one row per original number of each run, none past 65535.
  std::size_t bound = 0;
  for (const auto& r : read.records)
    if (r.OriginalLast >= r.OriginalFirst && r.OriginalFirst >= 0 && r.OriginalFirst <= 65535)
      bound += static_cast<std::size_t>(std::min<std::int64_t>(r.OriginalLast, 65535) - r.OriginalFirst + 1);
  // The rows are built only for tables of at most four full runs: the expansion costs one row
  // per number, and the fuzzer's inputs soon hold dozens of runs of 65536 numbers each, which
  // made an input cost milliseconds for no new path.
  constexpr std::size_t kRowsBuilt = 4 * 65536;
  if (bound <= kRowsBuilt) {
    const auto rows = linkprobe::RemapRows(read.records);
    fuzz::Require(rows.size() <= bound, "a run gives at most one row per number up to 65535");
  }
  for (const auto& r : read.records) linkprobe::FormatRemapRecordLine(r);
  return 0;
}
