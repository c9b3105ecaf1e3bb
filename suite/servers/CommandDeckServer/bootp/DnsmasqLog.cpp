#include "suite/servers/CommandDeckServer/bootp/DnsmasqLog.h"

#include <arpa/inet.h>

#include <cctype>
#include <vector>

namespace suite::commanddeck {

namespace {

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end > at)
      words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsAddress(std::string_view word) {
  if (word.size() > 15)
    return false;
  std::string text(word);
  in_addr a{};
  return ::inet_pton(AF_INET, text.c_str(), &a) == 1;
}

// "02:00:00:00:10:01" as "020000001001", upper case; empty when it is no Ethernet address.
std::string EthernetDigits(std::string_view word) {
  if (word.size() != 17)
    return {};
  std::string digits;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (i % 3 == 2) {
      if (c != ':')
        return {};
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return {};
    digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return digits;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::optional<DnsmasqLogEvent> ReadDnsmasqLogLine(std::string_view line) {
  if (line.size() > kDnsmasqLineLimit)
    line = line.substr(0, kDnsmasqLineLimit);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  // "dnsmasq: text", "dnsmasq-dhcp: text", with or without "[pid]" after the name.
  if (line.substr(0, 7) != "dnsmasq")
    return std::nullopt;
  auto colon = line.find(": ");
  if (colon == std::string_view::npos)
    return std::nullopt;
  std::string_view name = line.substr(0, colon);
  if (auto bracket = name.find('['); bracket != std::string_view::npos)
    name = name.substr(0, bracket);
  if (name != "dnsmasq" && name != "dnsmasq-dhcp")
    return std::nullopt;
  std::string_view text = line.substr(colon + 2);
  // With log-dhcp a line of an exchange starts with the exchange's number.
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits > 0 && digits < text.size() && text[digits] == ' ')
    text.remove_prefix(digits + 1);
  if (text.empty())
    return std::nullopt;

  // "BOOTP(br0) 10.10.1.11 00:00:0a:0a:01:0b": the reply; with a word after the Ethernet
  // address ("ignored", "disabled", ...) the request was not answered.
  if (text.substr(0, 6) == "BOOTP(") {
    auto words = Words(text);
    if (words.size() != 3 || words[0].back() != ')' || !IsAddress(words[1]))
      return std::nullopt;
    auto digits = EthernetDigits(words[2]);
    if (digits.empty())
      return std::nullopt;
    return DnsmasqLogEvent{DnsmasqLogEvent::Kind::Reply, "Bootp reply sent to " + std::string(words[1]) + " " + digits};
  }
  if (text.substr(0, 9) == "started, ")
    return DnsmasqLogEvent{DnsmasqLogEvent::Kind::Started, std::string(text)};
  if (text.substr(0, 8) == "warning:" || Contains(text, "no space left in packet") ||
      Contains(text, "no address range available"))
    return DnsmasqLogEvent{DnsmasqLogEvent::Kind::Warning, std::string(text)};
  if (text.substr(0, 6) == "failed" || text.substr(0, 6) == "FAILED" || text.substr(0, 4) == "bad " ||
      text.substr(0, 7) == "cannot " || text.substr(0, 7) == "unknown" || Contains(text, "error"))
    return DnsmasqLogEvent{DnsmasqLogEvent::Kind::Error, std::string(text)};
  return std::nullopt;
}

}  // namespace suite::commanddeck
