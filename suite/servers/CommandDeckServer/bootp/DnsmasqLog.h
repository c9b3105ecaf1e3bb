#pragma once
// What the BOOTP server's log lines say, as the control center relays them: a reply sent to
// a board ("Bootp reply sent to" with the board's address and its Ethernet address as 12
// hexadecimal digits), a warning, an error, or that the server serves. Any other line
// says nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace suite::commanddeck {

struct DnsmasqLogEvent {
  enum class Kind {
    Reply,    // text: "Bootp reply sent to 10.10.1.11 00000A0A010B"
    Warning,  // text: the line after the program's name
    Error,    // text: the line after the program's name
    Started,  // the server serves; text: the line after the program's name
  };
  Kind kind;
  std::string text;
};

// The longest line read; the rest of a longer line is dropped.
inline constexpr std::size_t kDnsmasqLineLimit = 1024;

// Reads one line of the log (without its line end); nothing for a line that says nothing
// the control center relays.
std::optional<DnsmasqLogEvent> ReadDnsmasqLogLine(std::string_view line);

}  // namespace suite::commanddeck
