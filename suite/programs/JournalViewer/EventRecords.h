#pragma once
// The router, machine, board-error and suite-error records: their grid rows, their All
// Events lines and the tables that turn codes into words. A 16-bit field whose stored value
// does not fit 16 bits arrives as nothing and shows as "?".
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

using Small = std::optional<std::int16_t>;
// A stored number as a 16-bit value; nothing when it does not fit.
Small Small16(std::optional<std::int64_t> stored);

struct RouterEvent {
  DateTime time;
  std::optional<std::int64_t> milliseconds;
  Small output, level, input, flags, panel, response;
};

struct MachineEvent {
  DateTime time;
  std::optional<std::int64_t> milliseconds;
  Small machine, state;
};

struct ErrorEvent {
  DateTime time;
  std::optional<std::int64_t> milliseconds;
  Small board;
  std::string message;
};

// Each formatter gives nothing when the event is left out.
std::optional<std::string> FormatRouterStatusRow(const NameCacheSet& names, const RouterEvent& e);
std::optional<std::string> FormatRouterEventLine(const NameCacheSet& names, const RouterEvent& e);
std::optional<std::string> FormatMachineStatusRow(const NameCacheSet& names, const MachineEvent& e);
std::optional<std::string> FormatMachineEventLine(const NameCacheSet& names, const MachineEvent& e);
std::optional<std::string> FormatErrorStatusRow(const NameCacheSet& names, const ErrorEvent& e);
std::optional<std::string> FormatErrorEventLine(const NameCacheSet& names, const ErrorEvent& e);
// The suite error's line of the All Events display (its Table cell "TKS").
std::string FormatSuiteErrorEventLine(const DateTime& time, std::optional<std::int64_t> milliseconds,
                                      std::span<const std::uint8_t> message);
// The suite error's row of its own screen: the time cells and the text.
std::string FormatSuiteErrorRow(const DateTime& time, std::optional<std::int64_t> milliseconds,
                                std::span<const std::uint8_t> message);

// A board error message of the "Error Status" table: the first byte is shown only as
// " (" when it is "(".
std::string ErrorMessageText(std::span<const std::uint8_t> bytes);

// The status-flag words; nothing when the flags are 0 (the event is shown nowhere).
std::optional<std::string> StatusFlagText(std::int16_t flags);
std::string ResponseCodeText(std::int16_t code);
std::string PanelText(std::int16_t panel, const NameCacheSet& names);
std::string MachineStateText(std::int16_t state);

}  // namespace suite::journalviewer
