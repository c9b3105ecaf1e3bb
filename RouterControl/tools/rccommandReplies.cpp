#include "RouterControl/tools/rccommandReplies.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace rc::tools {

namespace {

std::uint32_t Big32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  const int n = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (n > 0)
    out.append(line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1));
}

// The fields of one board-information answer, by name; nothing for an answer this tool does
// not know (it is then shown in hex only).
void Decode(std::string& out, const std::string& name, const std::uint8_t* d, std::size_t n) {
  if (name == "generalBoardInfo" && n >= 23) {
    Append(out, "    name       %s\n", PrintableText(d, 12).c_str());
    Append(out, "    ethernet   %02x:%02x:%02x:%02x:%02x:%02x\n", d[12], d[13], d[14], d[15], d[16], d[17]);
    Append(out, "    ticks      %u\n", Big32(d + 18));
    if (n > 23)
      out += "    build      " + PrintableText(d + 23, n - 23) + "\n";
  } else if (name == "memBoardInfo" && n >= 12) {
    // A count that does not fit 32 bits comes as all ones: at least that many, not that many.
    auto bytes = [](std::uint32_t n) {
      return n == 0xFFFFFFFFu ? std::string("4294967295 bytes or more (more than a 32-bit count holds)")
                              : std::to_string(n) + " bytes";
    };
    out += "    disk free  " + bytes(Big32(d)) + "\n";
    out += "    memory free " + bytes(Big32(d + 4)) + "\n";
  } else if (name == "crcBoardInfo" && n >= 4) {
    Append(out, "    code CRC   %04x\n", d[0] << 8 | d[1]);
    Append(out, "    config CRC %04x\n", d[2] << 8 | d[3]);
  } else if (name == "pendingRebootBoardInfo" && n >= 2) {
    Append(out, "    code change waits for a reboot: %s\n", d[0] ? "yes" : "no");
    Append(out, "    configuration change waits for a reboot: %s\n", d[1] ? "yes" : "no");
  }
}

}  // namespace

std::string PrintableText(const std::uint8_t* bytes, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n && bytes[i] != 0; ++i) {
    const char c = static_cast<char>(bytes[i]);
    s += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string InfoReplyText(std::span<const std::uint8_t> reply, const std::string& from) {
  std::string out;
  Append(out, "reply from %s: %zu bytes, board %u\n", from.c_str(), reply.size(),
         reply.size() > 5 ? static_cast<unsigned>(reply[4] << 8 | reply[5]) : 0u);
  for (std::size_t at = 18; at < reply.size() && reply[at] != 0;) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(&reply[at], 0, reply.size() - at));
    if (end == nullptr)
      break;
    const std::string name(reinterpret_cast<const char*>(&reply[at]), static_cast<std::size_t>(end - &reply[at]));
    at += name.size() + 1;
    if (at >= reply.size())
      break;
    const std::size_t length = reply[at++];
    const std::size_t n = std::min<std::size_t>(length, reply.size() - at);
    out += "  " + PrintableText(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    Append(out, " (%zu):", n);
    for (std::size_t i = 0; i < n; ++i) Append(out, " %02x", reply[at + i]);
    out += "\n";
    Decode(out, name, reply.data() + at, n);
    at += n;
  }
  return out;
}

std::optional<std::string> VersionAnswerText(std::span<const std::uint8_t> a) {
  if (a.size() != 116 || a[0] != 0x80 || a[2] != 0xB2)
    return std::nullopt;
  std::string out;
  Append(out, "board %u %-8s %02X:%02X:%02X:%02X:%02X:%02X ip %u.%u.%u.%u reboot 0x%04x comm 0x%04x\n",
         static_cast<unsigned>(a[4] << 8 | a[5]), PrintableText(&a[6], 8).c_str(), a[14], a[15], a[16], a[17], a[18],
         a[19], a[27], a[26], a[25], a[24], static_cast<unsigned>(a[20] << 8 | a[21]),
         static_cast<unsigned>(a[22] << 8 | a[23]));
  Append(out, "  current  %-8s %s\n", PrintableText(&a[28 + 26], 8).c_str(), PrintableText(&a[28], 24).c_str());
  Append(out, "  previous %-8s %s\n", PrintableText(&a[71 + 26], 8).c_str(), PrintableText(&a[71], 24).c_str());
  return out;
}

}  // namespace rc::tools
