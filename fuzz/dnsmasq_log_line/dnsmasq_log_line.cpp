// Any text as a line of dnsmasq's log read by the control center: an event or nothing. A
// reply names the board's address and ends with its Ethernet address as 12 hexadecimal
// digits; no event is empty or longer than the line.
#include <cctype>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/CommandDeckServer/bootp/DnsmasqLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::commanddeck;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  auto event = ReadDnsmasqLogLine(line);
  if (!event)
    return 0;
  fuzz::Require(!event->text.empty(), "an event carries a text");
  if (event->kind == DnsmasqLogEvent::Kind::Reply) {
    const std::string& t = event->text;
    fuzz::Require(t.rfind("Bootp reply sent to ", 0) == 0, "a reply says so");
    fuzz::Require(t.size() >= 12 + 1 + 7 + 20, "a reply holds an address and an Ethernet address");
    for (std::size_t i = t.size() - 12; i < t.size(); ++i)
      fuzz::Require(std::isxdigit(static_cast<unsigned char>(t[i])) && !std::islower(static_cast<unsigned char>(t[i])),
                    "a reply ends with 12 upper-case hexadecimal digits");
  } else {
    fuzz::Require(event->text.size() <= std::min(line.size(), kDnsmasqLineLimit), "no longer than the line");
  }
  return 0;
}
