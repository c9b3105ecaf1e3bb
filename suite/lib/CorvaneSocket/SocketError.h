#pragma once
// Reports of the socket library. Every refusal and failure is a SocketException whose
// text names the library's source file and the line of the report, for instance
// "SocketThread.cpp:That's not a Corvane multicast address!212". Socket errors carry
// the error's text in the control network's own numbering (10000 + the classic code).

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace suite::socket {

class SocketException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a plain report.
std::string ReportText(std::string_view message, const std::source_location& where = std::source_location::current());

// The message of a report made by ReportText, without the source file before it and the line
// after it ("Error binding the socket." of "SocketThread.cpp:Error binding the socket.112");
// any other text as it is.
std::string ReportMessage(std::string_view report);

// The text of a socket error report for `code` (a network error code of 10001 to 11004,
// 0 for none), with "(detail)" appended when a detail is given.
std::string SocketErrorText(int code, std::string_view detail = {},
                            const std::source_location& where = std::source_location::current());

// The network error code of an errno value; 10000 + errno for values without one.
int NetworkErrorCode(int errnoValue);

// The table text of a network error code; empty for codes that have none.
std::string_view NetworkErrorName(int code);

[[noreturn]] inline void Raise(std::string_view message,
                               const std::source_location& where = std::source_location::current()) {
  throw SocketException(ReportText(message, where));
}

[[noreturn]] inline void RaiseSocketError(int errnoValue, std::string_view detail = {},
                                          const std::source_location& where = std::source_location::current()) {
  throw SocketException(SocketErrorText(NetworkErrorCode(errnoValue), detail, where));
}

}  // namespace suite::socket
