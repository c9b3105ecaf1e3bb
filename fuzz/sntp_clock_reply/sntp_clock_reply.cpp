// The board's clock set from an SNTP server (sntpTimeGet, the shell's sntpTimeGet and
// clockSet): a server on loopback takes the board's request and sends the input's reply, then,
// so that every run ends at once, a well-formed answer of a fixed time.
// Input: the first byte's low bit says whether a stranger (another socket) first sends a
// well-formed answer of its own time, the next bit whether the reply echoes the request's stamp
// as its originate stamp; the rest is the reply (at most 64 bytes).
// Checks: the board takes its clock from the input's reply exactly when it is the server's
// answer to the request (48 bytes, a server's mode, the request's stamp, synchronised, a
// stratum and a transmit stamp), from the fixed answer otherwise; never from the stranger.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/fuzzCheck.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace sntp_clock_reply_fuzz {

constexpr std::uint32_t kFixedSeconds = 3'900'000'000u;     // 2023-08-02, counted from 1900
constexpr std::uint32_t kStrangerSeconds = 3'000'000'000u;  // 1995-01-24

int Bound() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  fuzz::Require(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
                "a loopback socket is bound");
  return fd;
}

std::vector<std::uint8_t> Answer(const std::uint8_t* request, std::uint32_t seconds) {
  std::vector<std::uint8_t> packet(48, 0);
  packet[0] = 0x24;
  packet[1] = 2;
  std::memcpy(packet.data() + 24, request + 40, 8);
  for (int i = 0; i < 4; ++i) packet[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
  return packet;
}

std::uint32_t Seconds(const std::vector<std::uint8_t>& reply) {
  std::uint32_t seconds = 0;
  for (int i = 0; i < 4; ++i) seconds = (seconds << 8) | reply[40 + i];
  return seconds;
}

// The server's answer to the request whose transmit stamp is at request[40..47].
bool Answers(const std::vector<std::uint8_t>& reply, const std::uint8_t* request) {
  return reply.size() == 48 && (reply[0] & 7) == 4 && (reply[0] >> 6) != 3 && reply[1] != 0 &&
         std::memcmp(reply.data() + 24, request + 40, 8) == 0 &&
         std::any_of(reply.begin() + 40, reply.end(), [](std::uint8_t b) { return b != 0; });
}

}  // namespace sntp_clock_reply_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sntp_clock_reply_fuzz;
  if (size < 1 || size > 65)
    return 0;
  fuzz::Board();
  const bool stranger = data[0] & 1, echo = data[0] & 2;
  std::vector<std::uint8_t> reply(data + 1, data + size);
  const int server = Bound(), other = Bound();
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string name = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  bool answered = false;
  std::thread serving([&] {
    std::uint8_t request[48] = {};
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    if (::recvfrom(server, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) != 48)
      return;
    auto send = [&](int fd, const std::vector<std::uint8_t>& bytes) {
      ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    };
    if (stranger)
      send(other, Answer(request, kStrangerSeconds));
    if (echo && reply.size() >= 32)
      std::memcpy(reply.data() + 24, request + 40, 8);
    answered = Answers(reply, request);
    send(server, reply);
    send(server, Answer(request, kFixedSeconds));
  });
  const int result = bsp::sntpTimeGet(name.c_str(), 600);
  serving.join();
  ::close(server);
  ::close(other);
  fuzz::Require(result == 0, "the board takes the server's answer");
  std::uint32_t now[2] = {};
  bsp::sntpsClockHook(3, now);
  fuzz::Require(now[0] != kStrangerSeconds || (answered && Seconds(reply) == kStrangerSeconds),
                "a stranger's datagram never sets the clock");
  fuzz::Require(now[0] == (answered ? Seconds(reply) : kFixedSeconds),
                "the clock comes from the server's answer to the request, and only from it");
  return 0;
}
