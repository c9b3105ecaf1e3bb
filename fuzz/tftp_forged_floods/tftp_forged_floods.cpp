// The file-transfer server's TFTP (TftpServer on a loop of this process, real UDP sockets on
// the loopback, small bounds: 12 transfers under way, 4 an address) under floods of read
// requests that never answer, forged from the booting board's own address or sent from two
// other addresses that may read, some of those acknowledging their first block and so holding
// their places; between the floods a booting board fetches its boot file as a boot client does
// (its request sent again from its one port, five tries), answering each block at once while
// a few more flooding requests (fewer than an address's places) come between its packets.
// Input: operations, each a byte (its low two bits the kind) and an argument byte (see
// ForgedFloods::Step).
// Checks: the board gets its whole boot file within its five tries, every block the right one
// and no error; every block a flooding socket hears is a block of the file it asked for; once
// the server is gone the process holds no more descriptors than before.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "suite/servers/FileXferServer/tftp/TftpServer.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace tftp_forged_floods_fuzz {

namespace fs = std::filesystem;
using namespace suite::filexfer;

constexpr std::uint32_t kBootingBoard = 0x7F000001, kOtherReaderA = 0x7F000002, kOtherReaderB = 0x7F000003;
constexpr std::size_t kFloodAll = 12, kFloodPerAddress = 4;
constexpr int kFlooders = 42;      // a third on each address
constexpr int kMostAnswering = 6;  // flooding transfers that answered, at most: half the places
constexpr int kMostBetween = 3;    // flooding requests between two packets of the board: fewer than its places

std::uint32_t FloodServerAddress() {
  static const std::uint32_t address = 0x7F000001u | (static_cast<std::uint32_t>(::getpid()) % 0xFFFEu + 1u) << 8;
  return address;
}

std::string BootBytes() {
  std::string s(3 * kTftpBlockSize + 88, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + (i * 5) % 26);
  return s;
}

struct FloodLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  fs::path root;
  std::string boot = BootBytes();
  FloodLab() {
    root = fuzz::ProcessFolder() / "tftp-floods";
    fs::create_directories(root / "active");
    fuzz::WriteFile(root / "active" / "RC.SYS", {reinterpret_cast<const std::uint8_t*>(boot.data()), boot.size()});
    root = fs::canonical(root);
  }
};

FloodLab& TheFloodLab() {
  static auto* lab = new FloodLab;  // lives for the process
  return *lab;
}

struct NoFloodReports final : TftpEvents {
  void Started(std::uint32_t, std::uint16_t, const std::string&, std::uint32_t, bool) override {}
  void Progress(std::uint32_t, std::uint16_t, std::uint32_t, std::uint32_t) override {}
  void Status(std::uint32_t, std::uint16_t, std::uint16_t, std::uint32_t, const std::string&) override {}
};

class ForgedFloods {
 public:
  ForgedFloods(FloodLab& lab, fuzz::ByteReader& in) : lab_(lab), in_(in) {
    TftpRules rules;
    rules.root = lab.root;
    rules.mayRead = [](std::uint32_t c) { return c == kBootingBoard || c == kOtherReaderA || c == kOtherReaderB; };
    // No block is sent again within an input: a flooding transfer holds its place until it
    // gives way.
    TftpServer::Options options{FloodServerAddress(), 0, std::chrono::hours(1), 2, kFloodAll, kFloodPerAddress};
    server_ = std::make_unique<TftpServer>(lab.io, options, std::move(rules), reports_, nullptr);
    static const std::uint32_t kAddresses[] = {kBootingBoard, kOtherReaderA, kOtherReaderB};
    for (int i = 0; i < kFlooders; ++i) flooders_[i].fd = BindUdp(kAddresses[i % 3], 0);
    board_ = BindUdp(kBootingBoard, 0);
  }
  ~ForgedFloods() {
    server_.reset();
    lab_.io.waitScope.poll();
    for (auto& f : flooders_) ::close(f.fd);
    ::close(board_);
  }

  void Step() {
    const std::uint8_t op = in_.Next(), arg = in_.Next();
    switch (op & 3) {
      case 0:  // a flood: requests from the next flooding sockets
        Flood(1 + arg % kFlooders, op >> 2);
        break;
      case 1:  // one flooding socket of another address acknowledges its first block
        Answer(arg);
        break;
      case 2:
        Boot();
        break;
      default:  // the loop turns a few more times
        for (int i = arg % 4; i > 0; --i) lab_.io.waitScope.poll();
        Pump();
        break;
    }
  }

  // The board fetches its boot file: a request, sent again from the same port when no block
  // came, five tries; each block acknowledged at once. Between its packets the input puts a
  // few flooding requests.
  void Boot() {
    std::string got;
    std::uint16_t tid = 0, expected = 1;
    for (int attempt = 0; attempt < 5 && expected == 1; ++attempt) {
      tid = 0;  // no block came: the next one may come from a transfer of its own
      SendDatagram(board_, FloodServerAddress(), server_->port(), TftpRequestPacket(false, "active/RC.SYS"));
      FloodBetween();
      Pump();
      for (;;) {
        const auto block = BoardReceive(tid, expected, got);
        if (block == 0)
          break;  // nothing more came this turn
        SendDatagram(board_, FloodServerAddress(), tid, TftpAckPacket(block));
        if (block != expected)
          continue;  // a block sent again, acknowledged again
        if (got.size() < static_cast<std::size_t>(expected) * kTftpBlockSize) {
          fuzz::Require(got == lab_.boot, "the board gets its boot file whole");
          return;
        }
        ++expected;
        Pump();  // the acknowledgement is in: the transfer has been answered
        FloodBetween();
        Pump();
      }
    }
    fuzz::Require(false, "the board gets its boot file within its five tries");
  }

 private:
  struct Flooder {
    int fd = -1;
    std::uint16_t tid = 0;  // the port its first block came from
    bool answered = false;
  };

  void Flood(int n, int from) {
    next_ += from;
    for (int i = 0; i < n; ++i) FloodOne();
    Pump();
  }
  void FloodBetween() {
    for (int n = in_.Next() % (kMostBetween + 1); n > 0; --n) FloodOne();
  }
  // A request from the next flooding socket that has not answered (one that answered keeps its
  // transfer; a request from it again would change nothing).
  void FloodOne() {
    Flooder* f = &flooders_[next_++ % kFlooders];
    while (f->answered) f = &flooders_[next_++ % kFlooders];
    f->tid = 0;
    SendDatagram(f->fd, FloodServerAddress(), server_->port(), TftpRequestPacket(false, "active/RC.SYS"));
  }
  void Answer(std::uint8_t which) {
    int answering = 0;
    for (const auto& f : flooders_) answering += f.answered;
    Flooder& f = flooders_[(which % (kFlooders / 3)) * 3 + 1 + (which >> 7)];  // never on the board's address
    if (answering >= kMostAnswering || f.tid == 0 || f.answered)
      return;
    f.answered = true;
    SendDatagram(f.fd, FloodServerAddress(), f.tid, TftpAckPacket(1));
    Pump();
  }

  void Pump() {
    for (int i = 0; i < 3; ++i) lab_.io.waitScope.poll();
    for (auto& f : flooders_) {
      std::uint8_t buffer[1024];
      for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const auto n = ::recvfrom(f.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0)
          break;
        if (n < 4 || ntohl(from.sin_addr.s_addr) != FloodServerAddress() || buffer[1] != 3)
          continue;
        const int block = buffer[2] << 8 | buffer[3];
        const std::size_t at = (static_cast<std::size_t>(block) - 1) * kTftpBlockSize;
        fuzz::Require(
            block >= 1 && at <= lab_.boot.size() &&
                lab_.boot.compare(at, static_cast<std::size_t>(n - 4), reinterpret_cast<const char*>(buffer) + 4,
                                  static_cast<std::size_t>(n - 4)) == 0,
            "a block a flooding socket hears is that block of the file");
        if (block == 1 && f.tid == 0)
          f.tid = ntohs(from.sin_port);
      }
    }
  }
  // The next block the board heard (0: none waits), appended to `got` when it is the one
  // expected; the first block names the transfer's port.
  std::uint16_t BoardReceive(std::uint16_t& tid, std::uint16_t expected, std::string& got) {
    std::uint8_t buffer[1024];
    for (;;) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const auto n =
          ::recvfrom(board_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
      if (n < 0)
        return 0;
      if (n < 4 || ntohl(from.sin_addr.s_addr) != FloodServerAddress())
        continue;
      fuzz::Require(buffer[1] == 3, "the board is sent blocks, never an error");
      const auto block = static_cast<std::uint16_t>(buffer[2] << 8 | buffer[3]);
      const std::uint16_t port = ntohs(from.sin_port);
      if (tid == 0)
        tid = port;
      fuzz::Require(port == tid, "the board's request, sent again, is answered by its one transfer");
      if (block == expected) {
        const std::size_t at = (block - 1u) * kTftpBlockSize;
        const std::string bytes(reinterpret_cast<const char*>(buffer) + 4, static_cast<std::size_t>(n - 4));
        fuzz::Require(lab_.boot.compare(at, bytes.size(), bytes) == 0 &&
                          bytes.size() == std::min<std::size_t>(kTftpBlockSize, lab_.boot.size() - at),
                      "a block the board gets is that block of its boot file");
        got += bytes;
      }
      return block;
    }
  }

  FloodLab& lab_;
  fuzz::ByteReader& in_;
  NoFloodReports reports_;
  std::unique_ptr<TftpServer> server_;
  Flooder flooders_[kFlooders];
  int board_ = -1;
  int next_ = 0;
};

}  // namespace tftp_forged_floods_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tftp_forged_floods_fuzz;
  if (size > 256)
    return 0;
  FloodLab& lab = TheFloodLab();
  const int descriptors = fuzz::OpenDescriptors();
  {
    fuzz::ByteReader in{data, size};
    ForgedFloods floods(lab, in);
    for (int steps = 0; in.More() && steps < 32; ++steps) floods.Step();
    floods.Boot();
  }
  fuzz::Require(fuzz::OpenDescriptors() <= descriptors, "the server leaves no descriptor open");
  return 0;
}
