#pragma once
// The address forms of the network description: the object model holds an IP board's
// address dotted ("192.168.1.10"), the set file as "0000" and eight hexadecimal digits.

#include <optional>
#include <string>

namespace orin::translator::router {

// Four decimal parts of 0 to 255 become "0000" and eight digits; a text without a dot (an
// Ethernet address) crosses unchanged; anything else gives nothing (kept, with a warning).
std::optional<std::string> IPToHEX(const std::string& address);
// "0000" and eight hexadecimal digits become the dotted form; twelve hexadecimal digits of
// another kind (an Ethernet address) and the empty text cross unchanged; anything else
// gives nothing.
std::optional<std::string> HexToIP(const std::string& address);

}  // namespace orin::translator::router
