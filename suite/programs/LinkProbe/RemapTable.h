#pragma once
// The input and output remap tables as LinkProbe reads them: text files kept by the
// remapping utility on the file-access server, one record per line of ten comma-separated
// fields, the first line optionally naming the CRC of the set the table was made under.
// Reading only; the lines come from a read window over the server's file (LineWindow).

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace linkprobe {

inline constexpr const char* kInputRemapFile = "RemapTool.IXT";
inline constexpr const char* kOutputRemapFile = "RemapTool.OXT";

struct CRemapRecord {
  std::string Text1, Text2, SwitcherName, LevelName;
  std::int32_t Value5 = 0, OriginalFirst = 0, OriginalLast = 0, NewFirst = 0, Value9 = 0;
  std::string Rest;  // everything after the ninth comma, line end included
};

// A record line with no field left at the cursor.
struct NoFieldLeft : std::runtime_error {
  NoFieldLeft() : std::runtime_error("the record line has no field left") {}
};

// The next field of a record line from `cursor`: the text before the next comma (after its
// first lower-case "x", when it has one), the cursor moving past the comma; with no comma
// left, the whole rest and the cursor stays. Raises NoFieldLeft at the end of the line.
std::string NextField(const std::string& line, std::size_t& cursor);

struct RemapTableRead {
  bool ok = true;             // false: a line could not be split; no record is to be shown
  bool crcMismatch = false;   // the first line named another set's CRC
  std::vector<CRemapRecord> records;
};

// Reads a table from its lines (each with its line feed, the last one perhaps without).
// `nextLine` gives false at the end.
RemapTableRead ReadRemapTable(const std::function<bool(std::string&)>& nextLine, std::uint16_t activeSetCrc);

// "%s,%s,%s,%s,%d,%d,%d,%d,%d,%s": the record in its file form, for printing.
std::string FormatRemapRecordLine(const CRemapRecord& r);

// One shown row per remapped number: original number -> new number; a run whose numbers
// would pass 65535 stops at 65535.
struct RemapRow {
  std::string switcherName, levelName;
  std::uint16_t original = 0, renumbered = 0;
};
std::vector<RemapRow> RemapRows(const std::vector<CRemapRecord>& records);

// A window of reads over a file: lines returned whole with their line feed, the last line
// without one. `read(n)` gives up to n bytes (fewer at the end of the file), nullopt when the
// read failed. A line longer than the window grows it; the reads stay window-sized.
class LineWindow {
 public:
  static constexpr std::size_t kWindow = 1024;
  explicit LineWindow(std::function<std::optional<std::string>(std::size_t)> read) : read_(std::move(read)) {}
  bool ReadLine(std::string& line);
  bool failed() const { return failed_; }

 private:
  bool Refill();
  std::function<std::optional<std::string>(std::size_t)> read_;
  std::string buffer_;  // unread bytes
  bool endOfFile_ = false;
  bool failed_ = false;
};

}  // namespace linkprobe
