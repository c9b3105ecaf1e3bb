#pragma once
// The router save file (".rsv"): 8-bit text with CR LF line ends, items separated by one
// comma. Line 1 is the header (the quoted set name, the set number, the quoted program
// version and the quoted date "MM/DD/YYYY hh:mm:ss"); then one line of five numbers per
// saved status (output, level, input, flags masked with 0x008E, panel); last the
// terminator, five -1. The writer makes the file's bytes; the reader walks a file's lines
// for a restore, asking its questions through the user-interface services. UI thread only.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::routervault {

inline constexpr std::int16_t kSavedFlagsMask = 0x008E;
inline constexpr const char* kProgramName = "RouterVault";
inline constexpr const char* kFileFilter = "Router Save Files(*.rsv)|*.rsv";

struct SaveHeader {
  std::string setName;
  std::int16_t setNumber = -1;
  std::string version;  // "major.minor.revision"
  std::string savedAt;  // "MM/DD/YYYY hh:mm:ss"
};

struct SavedStatus {
  std::int16_t output = 0, level = 0, input = 0, flags = 0, panel = 0;
  bool operator==(const SavedStatus&) const = default;
};

// The date of the header for a local time: "/" and ":" whatever the user's locale.
std::string FormatSavedAt(const std::tm& local);
// Whether a header's fourth item reads as a date and time: month, day, year, hours,
// minutes and seconds, each pair joined by one character that is not a digit.
bool ReadsAsDate(std::string_view text);

std::string HeaderLine(const SaveHeader& header);
// A status line; its flags masked with 0x008E.
std::string StatusLine(const SavedStatus& status);
std::string TerminatorLine();

// Security code of a restored status: 3 protected, else 1 locked, else 0.
std::int16_t SecurityCode(std::int16_t flags);

// What the restore knows of the active set.
struct ActiveSet {
  std::string name;
  std::int16_t number = -1;
  std::int16_t outputs = 0, inputs = 0, levels = 0;
};

// One entry of a restore request.
struct RestoreEntry {
  std::int16_t output = 0, level = 0, input = 0, code = 0, panel = 0;
  bool operator==(const RestoreEntry&) const = default;
};

// A restore request's entries column by column, as the router control takes them.
struct RestoreColumns {
  explicit RestoreColumns(const std::vector<RestoreEntry>& entries) {
    for (const auto& e : entries) {
      levels.push_back(e.level);
      inputs.push_back(e.input);
      outputs.push_back(e.output);
      codes.push_back(e.code);
      panels.push_back(e.panel);
    }
  }
  std::vector<std::int16_t> levels, inputs, outputs, codes, panels;
};

// Reads a save file for a restore: the header checks, the counting pass and the status
// lines one at a time, examined against the active set. Its questions and messages are
// message boxes of the user-interface services, titled as the program's.
class RouterSaveReader {
 public:
  // The file's bytes; nothing when it cannot be read (the caller shows "Could not open").
  static std::optional<RouterSaveReader> Open(const std::filesystem::path& path);
  explicit RouterSaveReader(std::string bytes);

  enum class HeaderCheck { Accepted, Incompatible, Declined };
  // The header against the active set: an incompatible file is refused with its message;
  // another set's file is restored only when the user answers Yes to the set question.
  HeaderCheck CheckHeader(const ActiveSet& set);
  // The number of status lines before the first line with a negative output (or the
  // first line that is no status line).
  int CountLines() const;

  enum class Step { Entry, End, Quit };
  // The next usable status line as an entry. End: the terminator, the end of the data,
  // or No to the range question. Quit: No to the "Error Sending Restore Switches" prompt
  // (the program ends).
  Step Next(RestoreEntry& entry);
  // Asks the "Error Sending Restore Switches" question for a failure at the current
  // line; true to go on.
  bool AskResume(int number, const std::string& description);
  // The number of the status line read last (from 1).
  int LineNumber() const { return line_; }

 private:
  std::vector<std::string_view> lines_;
  std::string bytes_;
  ActiveSet set_;
  int line_ = 0;  // status lines examined (the header is not counted)
  bool skipOutOfRange_ = false;
  bool ended_ = false;
};

// Gathers restore entries into requests of at most 18 entries, keeping one entry of
// look-ahead: with `groupBySecurity`, an entry whose security code differs from the
// request's ends the request and opens the next one.
class RestoreRequests {
 public:
  static constexpr std::size_t kMaxEntries = 18;
  RestoreRequests(RouterSaveReader& reader, bool groupBySecurity) : reader_(reader), group_(groupBySecurity) {}
  // The next request; empty at the end of the data. quit() tells whether the end came
  // from the user's No to an error prompt.
  std::vector<RestoreEntry> Next();
  bool quit() const { return quit_; }

 private:
  RouterSaveReader& reader_;
  bool group_;
  std::optional<RestoreEntry> waiting_;
  bool ended_ = false;
  bool quit_ = false;
};

}  // namespace suite::routervault
