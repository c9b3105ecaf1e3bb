#pragma once
// The socket error log: "socketerrors.log" in the installation's log folder BIN/logdata/ (under
// CORVANE_ROOT, the run's installation), beside the event-log databases.
// Writers of all processes take turns on the file; a record is the local time as
// "Wed Aug 20 12:55:16 2014" and a line feed, a comma, the message, CR LF. When the
// file cannot be opened nothing is written. Thread-safe.

#include <filesystem>
#include <string_view>

namespace suite::socket {

void LogSocketError(std::string_view message);

// Shows a report to the person at the console: "PROGRAM: CAPTION: message" on standard error,
// followed by what went wrong underneath (the text written to the log) when `cause` is given.
void ShowSocketError(std::string_view caption, std::string_view message, std::string_view cause = {});

// The log file of this process, for the messages that send a reader to it.
std::filesystem::path SocketErrorLogPath();

}  // namespace suite::socket
