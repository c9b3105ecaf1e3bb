#include "suite/programs/RouterVault/RouterSaveFile.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/ui/services/UiServices.h"

namespace suite::routervault {

namespace ui = platform::ui;

namespace {

// One item of a line: a quoted text or an unquoted number text.
struct Item {
  bool quoted = false;
  std::string_view text;
};

// The items of a line; nothing when a quote is not closed or a quoted item is followed
// by anything but a comma.
std::optional<std::vector<Item>> Items(std::string_view line) {
  std::vector<Item> items;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    Item item;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos)
        return std::nullopt;
      item = {true, line.substr(i + 1, close - i - 1)};
      i = close + 1;
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i < line.size() && line[i] != ',')
        return std::nullopt;
    } else {
      std::size_t end = line.find(',', i);
      if (end == std::string_view::npos)
        end = line.size();
      std::string_view t = line.substr(i, end - i);
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
      item = {false, t};
      i = end;
    }
    items.push_back(item);
    if (i >= line.size())
      return items;
    ++i;  // the comma
  }
}

// Why a line is no status line: the error number and text a read of it gives.
struct ReadError {
  int number;
  const char* description;
};
constexpr ReadError kTypeMismatch{13, "Type mismatch"};
constexpr ReadError kOverflow{6, "Overflow"};
constexpr ReadError kPastEnd{62, "Input past end of file"};

// A 16-bit number item: decimal with an optional leading "-".
std::optional<ReadError> Number(const Item& item, std::int16_t& out) {
  std::string_view t = item.text;
  if (item.quoted || t.empty() || t == "-")
    return kTypeMismatch;
  std::size_t digits = t[0] == '-' ? 1 : 0;
  for (std::size_t i = digits; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9')
      return kTypeMismatch;
  long long value = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range || value < -32768 || value > 32767)
    return kOverflow;
  if (ec != std::errc() || p != t.data() + t.size())
    return kTypeMismatch;
  out = static_cast<std::int16_t>(value);
  return std::nullopt;
}

std::optional<ReadError> ParseStatus(std::string_view line, SavedStatus& s) {
  auto items = Items(line);
  if (!items || items->size() != 5)
    return kTypeMismatch;
  std::int16_t* fields[] = {&s.output, &s.level, &s.input, &s.flags, &s.panel};
  for (std::size_t i = 0; i < 5; ++i)
    if (auto e = Number((*items)[i], *fields[i]))
      return e;
  return std::nullopt;
}

std::string Quoted(const std::string& text) {
  std::string t;
  for (char c : text)
    if (c != '"')
      t += c;
  return '"' + t + '"';
}

ui::Answer Ask(std::string text, std::string title, ui::Buttons buttons, ui::MessageIcon icon = ui::MessageIcon::None) {
  return ui::services().messageBox({std::move(text), std::move(title), buttons, icon, 0});
}

bool InDigits(std::string_view t, std::size_t& i, int minDigits, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  while (i < t.size() && n < maxDigits && t[i] >= '0' && t[i] <= '9') {
    value = value * 10 + (t[i] - '0');
    ++i;
    ++n;
  }
  return n >= minDigits;
}

}  // namespace

std::string FormatSavedAt(const std::tm& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

bool ReadsAsDate(std::string_view t) {
  // Month, day, year, hours, minutes, seconds; the year has four digits, the others one or two.
  const int maxDigits[] = {2, 2, 4, 2, 2, 2};
  const int minDigits[] = {1, 1, 4, 1, 1, 1};
  int v[6];
  std::size_t i = 0;
  for (int k = 0; k < 6; ++k) {
    if (k > 0) {
      if (i >= t.size() || (t[i] >= '0' && t[i] <= '9'))
        return false;
      ++i;
    }
    if (!InDigits(t, i, minDigits[k], maxDigits[k], v[k]))
      return false;
  }
  if (i != t.size())
    return false;
  const int month = v[0], day = v[1], year = v[2];
  if (month < 1 || month > 12 || day < 1 || v[3] > 23 || v[4] > 59 || v[5] > 59)
    return false;
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && !leap ? 28 : days[month - 1]);
}

std::string HeaderLine(const SaveHeader& h) {
  return Quoted(h.setName) + "," + std::to_string(h.setNumber) + "," + Quoted(h.version) + "," + Quoted(h.savedAt) +
         "\r\n";
}

std::string StatusLine(const SavedStatus& s) {
  return std::to_string(s.output) + "," + std::to_string(s.level) + "," + std::to_string(s.input) + "," +
         std::to_string(s.flags & kSavedFlagsMask) + "," + std::to_string(s.panel) + "\r\n";
}

std::string TerminatorLine() {
  return "-1,-1,-1,-1,-1\r\n";
}

std::int16_t SecurityCode(std::int16_t flags) {
  if (flags & 0x0004)
    return 3;
  if (flags & 0x0002)
    return 1;
  return 0;
}

std::optional<RouterSaveReader> RouterSaveReader::Open(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad())
    return std::nullopt;
  return RouterSaveReader(bytes.str());
}

RouterSaveReader::RouterSaveReader(std::string bytes) : bytes_(std::move(bytes)) {
  std::string_view all = bytes_;
  while (!all.empty()) {
    std::size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines_.push_back(line);
    if (end == std::string_view::npos)
      break;
    all.remove_prefix(end + 1);
  }
}

RouterSaveReader::HeaderCheck RouterSaveReader::CheckHeader(const ActiveSet& set) {
  set_ = set;
  line_ = 0;
  skipOutOfRange_ = false;
  ended_ = false;
  std::optional<std::vector<Item>> items;
  if (!lines_.empty())
    items = Items(lines_[0]);
  std::int16_t number = 0;
  if (!items || items->size() != 4 || !(*items)[0].quoted || Number((*items)[1], number) || !(*items)[2].quoted ||
      !(*items)[3].quoted || !ReadsAsDate((*items)[3].text)) {
    Ask("The Selected File is not compatible with this\rVersion of 'RouterVault'.\r\rCannot Restore Router !",
        "Incompatible File", ui::Buttons::Ok, ui::MessageIcon::Critical);
    return HeaderCheck::Incompatible;
  }
  if ((*items)[0].text != set.name || number != set.number) {
    if (Ask("This router save file was not saved under the current configuration set.  Are you sure you want to "
            "restore it?",
            "WARNING!", ui::Buttons::YesNo) != ui::Answer::Yes)
      return HeaderCheck::Declined;
  }
  return HeaderCheck::Accepted;
}

int RouterSaveReader::CountLines() const {
  int n = 0;
  for (std::size_t i = 1; i < lines_.size(); ++i) {
    SavedStatus s;
    if (ParseStatus(lines_[i], s) || s.output < 0)
      break;
    ++n;
  }
  return n;
}

bool RouterSaveReader::AskResume(int number, const std::string& description) {
  return Ask("Error Sending Restore Switches: " + std::to_string(number) + ":" + description +
                 ". InputLine = " + std::to_string(line_) + ". Resume?",
             kProgramName, ui::Buttons::YesNo) == ui::Answer::Yes;
}

RouterSaveReader::Step RouterSaveReader::Next(RestoreEntry& entry) {
  while (!ended_) {
    ++line_;
    if (static_cast<std::size_t>(line_) >= lines_.size()) {
      ended_ = true;
      return AskResume(kPastEnd.number, kPastEnd.description) ? Step::End : Step::Quit;
    }
    SavedStatus s;
    if (auto e = ParseStatus(lines_[line_], s)) {
      if (!AskResume(e->number, e->description)) {
        ended_ = true;
        return Step::Quit;
      }
      continue;
    }
    if (s.output == -1) {
      ended_ = true;
      return Step::End;
    }
    const bool badOutput = s.output < 0 || s.output >= set_.outputs;
    const bool badLevel = s.level < 0 || s.level >= set_.levels;
    const bool badInput = s.input < 0 || s.input >= set_.inputs;
    if (badOutput || badLevel || badInput) {
      if (skipOutOfRange_)
        continue;
      const std::string note = badLevel    ? "(only " + std::to_string(set_.levels) + " levels)."
                               : badOutput ? "(only " + std::to_string(set_.outputs) + " outputs)."
                                           : "(only " + std::to_string(set_.inputs) + " inputs).";
      const std::string text = "InputLine " + std::to_string(line_) + " designates restoration of a\r\n" +
                               "nonexistent status (Level " + std::to_string(s.level) + ", Output " +
                               std::to_string(s.output) + ")\r\nin the current configuration " + note +
                               "\r\nIf you continue, input lines with out-of-range\r\noutputs/levels will be "
                               "ignored.\r\n\r\nContinue?";
      if (Ask(text, "WARNING!", ui::Buttons::YesNo) == ui::Answer::Yes) {
        skipOutOfRange_ = true;
        continue;
      }
      ended_ = true;
      return Step::End;
    }
    entry = {s.output, s.level, s.input, SecurityCode(s.flags), s.panel};
    return Step::Entry;
  }
  return Step::End;
}

std::vector<RestoreEntry> RestoreRequests::Next() {
  std::vector<RestoreEntry> request;
  while (request.size() < kMaxEntries) {
    RestoreEntry e;
    if (waiting_) {
      e = *waiting_;
      waiting_.reset();
    } else {
      if (ended_)
        break;
      auto step = reader_.Next(e);
      if (step != RouterSaveReader::Step::Entry) {
        ended_ = true;
        quit_ = step == RouterSaveReader::Step::Quit;
        if (quit_)
          request.clear();  // the user ended the program: nothing more is sent
        break;
      }
    }
    if (group_ && !request.empty() && e.code != request.front().code) {
      waiting_ = e;
      break;
    }
    request.push_back(e);
  }
  return request;
}

}  // namespace suite::routervault
