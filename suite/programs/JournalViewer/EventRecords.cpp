#include "suite/programs/JournalViewer/EventRecords.h"

#include <limits>

#include "suite/programs/JournalViewer/RowText.h"

namespace suite::journalviewer {

namespace {

using Names = NameCacheSet;

// A name of a list, or "?" when it has none for the number.
std::string NameOr(const NameCache& list, Small n) {
  const auto* name = n ? list.name(*n) : nullptr;
  return name ? *name : "?";
}

// The status-flag cell ("?" for flags beyond 16 bits); nothing when the flags are 0.
std::optional<std::string> FlagsCell(Small flags) {
  return flags ? StatusFlagText(*flags) : std::optional<std::string>("?");
}

std::string CodeText(Small code, std::string (*text)(std::int16_t)) {
  return code ? text(*code) : "?";
}

}  // namespace

Small Small16(std::optional<std::int64_t> stored) {
  if (!stored || *stored < std::numeric_limits<std::int16_t>::min() ||
      *stored > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(*stored);
}

std::optional<std::string> StatusFlagText(std::int16_t flags) {
  if (flags == 0)
    return std::nullopt;
  struct Word {
    int bit;
    const char* word;
  };
  static const Word words[] = {{0x0002, "Lock"},
                               {0x0004, " Protect"},
                               {0x0008, " Chop"},
                               {0x0020, "Unlock"},
                               {0x0080, "Unconfirmed"},
                               {0x0100, "Audio Level Reversed"},
                               {0x0200, "Audio Level Mixed"},
                               {0x0400, "Path"}};
  std::string text = (flags & 1) ? " Take" : "";
  for (const auto& w : words)
    if (flags & w.bit)
      AppendWithSeparator(text, w.word, ", ");
  return text;
}

std::string ResponseCodeText(std::int16_t code) {
  static const char* texts[] = {"OK",
                                "Illegal",
                                "Ready",
                                "Timeout",
                                "Invalid",
                                "Not assigned",
                                "On Air",
                                "Lock",
                                "Excluded",
                                "Bad Password",
                                "Wrong Panel",
                                "Following Links",
                                "Memory Failure",
                                "No Connection",
                                "Not Available",
                                "Full",
                                "Empty",
                                "Security Board Violation",
                                "Not for this M-board",
                                "Output is Protected",
                                "Output is not locked",
                                "Output is not protected",
                                "Unconfirmed",
                                "Finished CHOP",
                                "CHOP",
                                "Path Full"};
  if (code == -1)
    return "Undefined";
  return code >= 0 && code <= 25 ? texts[code] : "?";
}

std::string PanelText(std::int16_t panel, const NameCacheSet& names) {
  const auto& panels = names[Names::Panels];
  const int count = panels.count;
  if (panel >= 0 && panel <= 12799 && panel < count)
    return *panels.name(panel);
  if (panel >= -1500 && panel <= -2)
    return "SCP " + NumberText(panel);
  if (panel >= 12800 && panel < 12800 + count)
    return *panels.name(panel - 12800);
  if (panel >= -4096 && panel <= -3073 && panel < count - 4096) {
    const int p = panel + 4096;
    return "PL" + NumberText(p / 128 + 1) + "-" + NumberText(p % 128);
  }
  const auto& channels = names[Names::Channels];
  if (panel >= -1536 && panel < -1536 + channels.count)
    return *channels.name(panel + 1536);
  return NumberText(panel);
}

std::string MachineStateText(std::int16_t state) {
  static const char* texts[] = {"Unknown", "Bad",          "Off",    "No remote",    "Stop",          "Stop Ready",
                                "Play",    "Record",       "Cueing", "Cued",         "Variable Play", "Eject",
                                "Still",   "Fast-forward", "Rewind", "Shuttle-plus", "Shuttle-minus"};
  return state >= 0 && state <= 16 ? texts[state] : "?";
}

std::optional<std::string> FormatRouterStatusRow(const NameCacheSet& names, const RouterEvent& e) {
  const auto flags = FlagsCell(e.flags);
  if (!flags)
    return std::nullopt;
  std::string row;
  AppendTimeAndMilliseconds(e.time, e.milliseconds, row);
  AppendField(NameOr(names[Names::Outputs], e.output), row);
  AppendField(NameOr(names[Names::Levels], e.level), row);
  const auto* input = e.input ? names[Names::Inputs].name(*e.input) : nullptr;
  AppendField(input ? *input : (e.input ? NumberText(*e.input) : std::string("?")) + "(?)", row);
  AppendField(*flags, row);
  AppendField(e.panel ? PanelText(*e.panel, names) : "?", row);
  AppendField(CodeText(e.response, ResponseCodeText), row);
  return row;
}

std::optional<std::string> FormatRouterEventLine(const NameCacheSet& names, const RouterEvent& e) {
  const auto flags = FlagsCell(e.flags);
  if (!flags)
    return std::nullopt;
  std::string row;
  AppendTimeAndMilliseconds(e.time, e.milliseconds, row);
  AppendField("Router", row);
  AppendField("TAKE: Output: " + NameOr(names[Names::Outputs], e.output) + ", Level: " +
                  NameOr(names[Names::Levels], e.level) + ", Input: " + NameOr(names[Names::Inputs], e.input) +
                  ", Status Flags: " + *flags + ", Panel: " + (e.panel ? PanelText(*e.panel, names) : "?") +
                  ", Response Code: " + CodeText(e.response, ResponseCodeText),
              row);
  return row;
}

std::optional<std::string> FormatMachineStatusRow(const NameCacheSet& names, const MachineEvent& e) {
  const auto* machine = e.machine ? names[Names::Machines].name(*e.machine) : nullptr;
  if (!machine)
    return std::nullopt;
  std::string row;
  AppendTimeAndMilliseconds(e.time, e.milliseconds, row);
  AppendField(*machine, row);
  AppendField(CodeText(e.state, MachineStateText), row);
  return row;
}

std::optional<std::string> FormatMachineEventLine(const NameCacheSet& names, const MachineEvent& e) {
  const auto* machine = e.machine ? names[Names::Machines].name(*e.machine) : nullptr;
  if (!machine)
    return std::nullopt;
  std::string row;
  AppendTimeAndMilliseconds(e.time, e.milliseconds, row);
  AppendField("Machine", row);
  AppendField("Machine: " + *machine + ", Status:  " + CodeText(e.state, MachineStateText), row);
  return row;
}

std::optional<std::string> FormatErrorStatusRow(const NameCacheSet& names, const ErrorEvent& e) {
  std::string row;
  AppendTimeAndMilliseconds(e.time, e.milliseconds, row);
  AppendField(NameOr(names[Names::Boards], e.board), row);
  AppendField(e.message, row);
  return row;
}

std::optional<std::string> FormatErrorEventLine(const NameCacheSet& names, const ErrorEvent& e) {
  const auto* board = e.board ? names[Names::Boards].name(*e.board) : nullptr;
  if (!board)
    return std::nullopt;
  std::string row;
  AppendTimeAndMilliseconds(e.time, e.milliseconds, row);
  AppendField("Error", row);
  AppendField("ERROR - Board:" + *board + ", Message: " + e.message, row);
  return row;
}

std::string FormatSuiteErrorEventLine(const DateTime& time, std::optional<std::int64_t> milliseconds,
                                      std::span<const std::uint8_t> message) {
  std::string row;
  AppendTimeAndMilliseconds(time, milliseconds, row);
  AppendField("TKS", row);
  AppendField("ERROR: Message: " + AnsiText(message), row);
  return row;
}

std::string FormatSuiteErrorRow(const DateTime& time, std::optional<std::int64_t> milliseconds,
                                std::span<const std::uint8_t> message) {
  std::string row;
  AppendTimeAndMilliseconds(time, milliseconds, row);
  AppendField(AnsiText(message), row);
  return row;
}

std::string ErrorMessageText(std::span<const std::uint8_t> bytes) {
  if (bytes.empty())
    return "";
  return (bytes[0] == '(' ? " (" : "") + AnsiText(bytes.subspan(1));
}

}  // namespace suite::journalviewer
