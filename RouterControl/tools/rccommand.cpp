// rccommand: speaks to control processors as the control center does.
// Replies are awaited at most 5 seconds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RouterControl/core/util/crc16.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/tools/rccommandReplies.h"
#include "cli/arguments.h"
#include "cli/program.h"

namespace {

constexpr int kWaitMs = 5000;
constexpr std::uint16_t kVersionPort = 9381;

const cli::Program program(
    "rccommand",
    "usage: rccommand command HOST PORT WORD MAC...   a board command to the boards with these\n"
    "                                                  Ethernet addresses; WORD is one of\n"
    "                                                  ENGAGE ACTVAT REBOOT CLRPMM PSTMRT CLRFLS UPLOAD\n"
    "       rccommand info HOST PORT NAME...          a board-information query (generalBoardInfo,\n"
    "                                                  memBoardInfo, crcBoardInfo, pendingRebootBoardInfo);\n"
    "                                                  prints the board's answer field by field\n"
    "       rccommand version HOST REPLY_ADDRESS [COUNT]\n"
    "                                                  a configuration-version request; prints each\n"
    "                                                  answer (waits for COUNT, 1 to 255, default 1)\n"
    "       rccommand crc FILE                        the board's CRC-16 of a file, as the BOOTP\n"
    "                                                  server announces it (four hex digits)\n"
    "Replies are awaited at most 5 seconds. Exit code: 0 answered, 1 no answer or a failure, 2 usage.\n");

// The information a board answers for; any other name would only wait for no answer.
constexpr std::array<std::string_view, 4> kInfoNames = {"generalBoardInfo", "memBoardInfo", "crcBoardInfo",
                                                        "pendingRebootBoardInfo"};

constexpr std::array<std::string_view, 7> kCommandWords = {"ENGAGE", "ACTVAT", "REBOOT", "CLRPMM",
                                                           "PSTMRT", "CLRFLS", "UPLOAD"};

// A usage fault: thrown from the argument checks, answered with exit code 2.
struct UsageFault {
  std::string message;
};

sockaddr_in Address(const char* host, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, host, &a.sin_addr) != 1) {
    throw UsageFault{std::string("not an IPv4 address: ") + host};
  }
  return a;
}

// A port in decimal or, as the boards show their ports, in hex ("0x1e00").
std::uint16_t Port(const char* text) {
  std::optional<std::int64_t> port;
  const std::string_view word = text;
  if (word.starts_with("0x") || word.starts_with("0X")) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data() + 2, word.data() + word.size(), value, 16);
    if (error == std::errc() && end == word.data() + word.size() && word.size() > 2 && value >= 1 && value <= 65535) {
      port = value;
    }
  } else {
    port = cli::parseInteger(text, 1, 65535);
  }
  if (!port) {
    throw UsageFault{std::string("not a port number (1 to 65535): ") + text};
  }
  return static_cast<std::uint16_t>(*port);
}

// A datagram socket, bound when `bindTo` is given; -1 after an error was reported.
int Socket(const sockaddr_in* bindTo) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    program.error(std::string("socket: ") + std::strerror(errno));
    return -1;
  }
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bindTo != nullptr && ::bind(fd, reinterpret_cast<const sockaddr*>(bindTo), sizeof *bindTo) != 0) {
    program.error("cannot listen on port " + std::to_string(ntohs(bindTo->sin_port)) + ": " + std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

bool Send(int fd, const std::vector<std::uint8_t>& bytes, const sockaddr_in& to) {
  if (::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    program.error(std::string("send: ") + std::strerror(errno));
    return false;
  }
  return true;
}

// One datagram that is not `ignored` (this tool's own request, looped back) before
// `deadline`; empty when none came.
std::vector<std::uint8_t> Receive(int fd, sockaddr_in& from, std::chrono::steady_clock::time_point deadline,
                                  const std::vector<std::uint8_t>& ignored) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return {};
    std::vector<std::uint8_t> buffer(1500);
    socklen_t size = sizeof from;
    ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
    buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (!buffer.empty() && buffer != ignored) return buffer;
  }
}

std::chrono::steady_clock::time_point Deadline() {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
}

int Command(int argc, char** argv) {
  if (argc < 5) throw UsageFault{"command needs HOST PORT WORD and at least one MAC"};
  const std::string_view word = argv[3];
  if (std::find(kCommandWords.begin(), kCommandWords.end(), word) == kCommandWords.end()) {
    throw UsageFault{"unknown command word: " + std::string(word)};
  }
  const sockaddr_in to = Address(argv[1], Port(argv[2]));
  std::vector<std::uint8_t> datagram(word.begin(), word.end());
  for (int i = 4; i < argc; ++i) {
    auto mac = rtos::parseMac(argv[i]);
    if (!mac) throw UsageFault{std::string("not an Ethernet address: ") + argv[i]};
    datagram.insert(datagram.end(), mac->begin(), mac->end());
  }
  datagram.insert(datagram.end(), 6, 0);
  int fd = Socket(nullptr);
  return fd >= 0 && Send(fd, datagram, to) ? 0 : 1;
}

int Info(int argc, char** argv) {
  if (argc < 4) throw UsageFault{"info needs HOST PORT and at least one NAME"};
  const auto port = Port(argv[2]);
  const sockaddr_in to = Address(argv[1], port);
  std::vector<std::uint8_t> request(14, 0);
  const std::uint8_t id[4] = {0, 0, 0x12, 0x34};
  request.insert(request.end(), id, id + 4);
  for (int i = 3; i < argc; ++i) {
    const std::size_t length = std::strlen(argv[i]);
    if (std::find(kInfoNames.begin(), kInfoNames.end(), std::string_view(argv[i])) == kInfoNames.end()) {
      throw UsageFault{std::string("unknown information name ") + argv[i] +
                       " (generalBoardInfo, memBoardInfo, crcBoardInfo or pendingRebootBoardInfo)"};
    }
    request.insert(request.end(), argv[i], argv[i] + length + 1);
  }
  request.push_back(0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);  // the board answers to its own information port
  int fd = Socket(&local);
  if (fd < 0 || !Send(fd, request, to)) return 1;
  sockaddr_in from{};
  auto reply = Receive(fd, from, Deadline(), request);
  if (reply.empty()) return program.fail(std::string("no answer from ") + argv[1]);
  std::fputs(rc::tools::InfoReplyText(reply, inet_ntoa(from.sin_addr)).c_str(), stdout);
  return 0;
}

int Version(int argc, char** argv) {
  if (argc < 3 || argc > 4) throw UsageFault{"version needs HOST REPLY_ADDRESS [COUNT]"};
  int wanted = 1;
  if (argc == 4) {
    const auto count = cli::parseInteger(argv[3], 1, 255);
    if (!count) throw UsageFault{std::string("not a count (1 to 255): ") + argv[3]};
    wanted = static_cast<int>(*count);
  }
  const sockaddr_in to = Address(argv[1], kVersionPort);
  sockaddr_in local = Address(argv[2], kVersionPort);
  const std::uint32_t reply = ntohl(local.sin_addr.s_addr);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  int fd = Socket(&local);
  if (fd < 0) return 1;
  std::vector<std::uint8_t> request(116, 0);
  request[2] = 0xB2;
  for (int i = 0; i < 4; ++i) request[24 + i] = static_cast<std::uint8_t>(reply >> (8 * i));
  if (!Send(fd, request, to)) return 1;
  int answers = 0;
  const auto deadline = Deadline();
  while (answers < wanted) {
    sockaddr_in from{};
    auto a = Receive(fd, from, deadline, request);
    if (a.empty()) break;
    const auto text = rc::tools::VersionAnswerText(a);
    if (!text) continue;
    ++answers;
    std::fputs(text->c_str(), stdout);
  }
  if (answers == 0) return program.fail(std::string("no answer from ") + argv[1]);
  if (answers < wanted) {
    return program.fail(std::to_string(answers) + " of " + std::to_string(wanted) + " answers from " + argv[1]);
  }
  return 0;
}

int Crc(const char* path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return program.fail(std::string(path) + ": is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return program.fail(std::string("cannot read ") + path + ": " + std::strerror(errno));
  std::printf("%04x\n", rc::GetFileCrc16(path));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) return code;
  if (argc < 2) return program.usageError("a request is needed");
  const std::string what = argv[1];
  try {
    if (what == "command") return Command(argc - 1, argv + 1);
    if (what == "info") return Info(argc - 1, argv + 1);
    if (what == "version") return Version(argc - 1, argv + 1);
    if (what == "crc") {
      if (argc != 3) throw UsageFault{"crc needs one FILE"};
      return Crc(argv[2]);
    }
    throw UsageFault{"unknown request: " + what};
  } catch (const UsageFault& fault) {
    return program.usageError(fault.message);
  }
}
