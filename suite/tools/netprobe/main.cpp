// netprobe: sends and listens for control-network datagrams.
//
//   netprobe [--port N] send DEST HEXBYTES [--count N]
//   netprobe [--port N] lock DEST ACTION LEVEL OUTPUT PANEL PASSWORD_LEVEL
//   netprobe [--port N] listen GROUP... [--count N] [--timeout-ms MS]
//
// DEST is a logical group address (0x8050) or an IPv4 address (10.0.0.7); GROUP a
// logical group address. lock sends the control center's lock and protect request of one
// destination (ACTION lock, unlock, protect, unprotect or breaker). The port defaults to the installation's communication port.
// listen prints "listening on port P" once every group is joined, then one line per
// datagram: sender, length, envelope and body header, and the bytes in hex. It ends
// after --count datagrams (exit 0) or when --timeout-ms passes first (exit 1).
#include "cli/program.h"
#include "formats/lanAddress.h"
#include "formats/lanEnvelope.h"
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/SocketErrorLog.h"
#include "suite/lib/CorvaneSocket/messages/LockProtectRequest.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace suite::socket;
using Clock = std::chrono::steady_clock;

struct Options {
  std::optional<std::uint16_t> port;
  std::string command;
  std::vector<std::string> arguments;
  long count = -1;
  long timeoutMs = -1;
};

const cli::Program program(
    "netprobe",
    "usage: netprobe [--port N] send DEST HEXBYTES [--count N]\n"
    "       netprobe [--port N] lock DEST ACTION LEVEL OUTPUT PANEL PASSWORD_LEVEL\n"
    "       netprobe [--port N] listen GROUP... [--count N] [--timeout-ms MS]\n"
    "Sends or listens for control-network datagrams. DEST is a logical group address (0x8050)\n"
    "or an IPv4 address; GROUP a logical group address. lock sends the control center's lock\n"
    "and protect request for one logical output of a level, as control panel PANEL with its\n"
    "password level; ACTION is lock, unlock, protect, unprotect or breaker. The port defaults\n"
    "to the installation's communication port. listen prints \"listening on port P\" once every\n"
    "group is joined, then one line per datagram (sender, length, envelope and body header,\n"
    "bytes in hex).\n"
    "Exit code: 0 done, 1 a failure or the time-out passed first, 2 usage.\n");

int usage(const std::string& problem) { return program.usageError(problem); }

std::optional<unsigned long> number(const std::string& text, unsigned long max) {
  try {
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used, 0);
    if (used != text.size() || value > max)
      return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::uint16_t> groupAddress(const std::string& text) {
  const auto value = number(text, 0xFFFF);
  if (!value || !formats::isGroupAddress(static_cast<std::uint16_t>(*value)))
    return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c)))
      digits += c;
    else if (c != ' ' && c != ':')
      return std::nullopt;
  }
  if (digits.size() % 2 != 0 || digits.empty())
    return std::nullopt;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string describe(const RawPacket& packet) {
  char head[160];
  char ip[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &packet.GetAddress().sin_addr, ip, sizeof ip);
  std::snprintf(head, sizeof head, "%s:%u %u bytes", ip, ntohs(packet.GetAddress().sin_port), packet.GetLength());
  std::string line = head;
  if (const auto e = formats::LanEnvelope::decode(packet.GetBytes())) {
    std::snprintf(head, sizeof head, " body %u codes %u>%u addresses 0x%04X>0x%04X", e->bodyLength, e->sourceCode,
                  e->destinationCode, e->sourceAddress, e->destinationAddress);
    line += head;
  }
  if (const auto b = formats::LanBodyHeader::decode(packet.GetBytes())) {
    std::snprintf(head, sizeof head, " flags 0x%02X kind %u/%u", b->flags, b->kind, b->subkind);
    line += head;
  }
  line += " :";
  for (std::uint8_t byte : packet.GetBytes()) {
    std::snprintf(head, sizeof head, " %02X", byte);
    line += head;
  }
  return line;
}

// The installation's communication port; without one the user learns which setting or option gives it.
std::uint16_t installationPort() {
  try {
    return CorvaneRegistry().GetCommunicationPort();
  } catch (const std::exception&) {
    throw std::runtime_error("no port: give --port N, or set the installation's \"Communication Port\" (HKLM\\" +
                             std::string(CorvaneRegistry::kNetworkKey) + ", with corvane-settings)");
  }
}

// The destination of DEST (a group address or an IPv4 address), or nullopt.
std::optional<std::uint32_t> destination(const std::string& text) {
  if (const auto group = groupAddress(text))
    return formats::groupAddressToIp(*group);
  in_addr ip{};
  if (::inet_pton(AF_INET, text.c_str(), &ip) == 1)
    return ntohl(ip.s_addr);
  return std::nullopt;
}

// Sends `bytes` to `to` `count` times from any free port.
int sendTo(std::uint32_t to, const Options& o, const std::vector<std::uint8_t>& bytes, long count) {
  const std::uint16_t port = o.port ? *o.port : installationPort();
  SocketThread socket;  // any free port
  for (long i = 0; i < count; ++i) {
    auto packet = std::make_shared<RawPacket>(to, port, bytes);
    socket.Send(packet);
    if (!packet->WaitDone(std::chrono::seconds(5))) {
      return program.fail("send timed out");
    }
    if (!packet->WasSent()) {
      return program.fail("the datagram could not be sent (see the socket error log " +
                          suite::socket::SocketErrorLogPath().string() + ")");
    }
  }
  return 0;
}

const char* const kDestinationUsage = "destination must be a group address (bit 15 set) or an IPv4 address";

int send(const Options& o) {
  if (o.arguments.size() != 2)
    return usage("send needs a destination and the bytes");
  const auto bytes = hexBytes(o.arguments[1]);
  if (!bytes)
    return usage("the bytes must be pairs of hex digits");
  const auto to = destination(o.arguments[0]);
  if (!to)
    return usage(kDestinationUsage);
  return sendTo(*to, o, *bytes, o.count < 0 ? 1 : o.count);
}

int lock(const Options& o) {
  if (o.arguments.size() != 6)
    return usage("lock needs a destination, an action, a level, an output, a panel and a password level");
  const auto to = destination(o.arguments[0]);
  if (!to)
    return usage(kDestinationUsage);
  static constexpr std::pair<const char*, LockProtectRequest::Action> kActions[] = {
      {"lock", LockProtectRequest::kLock},       {"unlock", LockProtectRequest::kUnlock},
      {"protect", LockProtectRequest::kProtect}, {"unprotect", LockProtectRequest::kUnprotect},
      {"breaker", LockProtectRequest::kLockBreaker}};
  const auto action = std::find_if(std::begin(kActions), std::end(kActions),
                                   [&](const auto& a) { return o.arguments[1] == a.first; });
  if (action == std::end(kActions))
    return usage("the action must be lock, unlock, protect, unprotect or breaker");
  std::uint16_t values[4];
  const char* const names[4] = {"level", "output", "panel", "password level"};
  for (int i = 0; i < 4; ++i) {
    const auto v = number(o.arguments[static_cast<std::size_t>(i) + 2], i == 3 ? 0xFF : 0xFFFE);
    if (!v)
      return usage(std::string("bad ") + names[i] + ": " + o.arguments[static_cast<std::size_t>(i) + 2]);
    values[i] = static_cast<std::uint16_t>(*v);
  }
  const std::uint16_t actions[] = {action->second};
  const LockProtectRequest request(actions, std::span(values, 1), std::span(values + 1, 1), std::span(values + 2, 1),
                                   std::span(values + 3, 1));
  const auto bytes = request.GetBytes();
  return sendTo(*to, o, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), 1);
}

int listen(const Options& o) {
  if (o.arguments.empty())
    return usage("listen needs at least one group address");
  std::vector<std::uint16_t> groups;
  for (const auto& a : o.arguments) {
    const auto group = groupAddress(a);
    if (!group)
      return usage("not a group address: " + a);
    groups.push_back(*group);
  }
  SocketThread socket(o.port ? *o.port : installationPort());
  auto arrived = socket.NotifyMe(nullptr, "netprobe");
  for (auto g : groups) socket.ListenFor(g);
  const auto joinBy = Clock::now() + std::chrono::seconds(5);
  for (auto g : groups) {
    while (!socket.IsListeningFor(g)) {
      if (Clock::now() > joinBy) {
        return program.fail("could not join the group; see the socket error log " +
                            suite::socket::SocketErrorLogPath().string());
      }
      std::this_thread::yield();
    }
  }
  std::cout << "listening on port " << socket.GetPort() << std::endl;

  const auto deadline =
      o.timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(o.timeoutMs);
  long seen = 0;
  while (o.count < 0 || seen < o.count) {
    arrived->Reset();
    while (auto packet = socket.GetRawPacket()) {
      std::cout << describe(*packet) << std::endl;
      if (++seen == o.count)
        return 0;
    }
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
      return program.fail(std::to_string(seen) + " datagram(s) within " + std::to_string(o.timeoutMs) + " ms");
    arrived->Wait(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::min<Clock::duration>(left, std::chrono::hours(1))));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--port" && hasValue) {
      const auto v = number(argv[++i], 0xFFFF);
      if (!v)
        return usage("bad port");
      o.port = static_cast<std::uint16_t>(*v);
    } else if (a == "--count" && hasValue) {
      const auto v = number(argv[++i], 1000000000);
      if (!v)
        return usage("bad count");
      o.count = static_cast<long>(*v);
    } else if (a == "--timeout-ms" && hasValue) {
      const auto v = number(argv[++i], 86400000);
      if (!v)
        return usage("bad time-out");
      o.timeoutMs = static_cast<long>(*v);
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.arguments.push_back(a);
    }
  }
  try {
    if (o.command == "send")
      return send(o);
    if (o.command == "lock")
      return lock(o);
    if (o.command == "listen")
      return listen(o);
    return usage(o.command.empty() ? "no command" : "unknown command " + o.command);
  } catch (const std::exception& e) {
    return program.fail(e.what());
  }
}
