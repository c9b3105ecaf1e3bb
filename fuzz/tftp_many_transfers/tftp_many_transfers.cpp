// The file-transfer server's TFTP (TftpServer on a loop of this process, real UDP sockets on
// the loopback) under many transfers at once: 48 client sockets on two board addresses that may
// read (127.0.0.1 and 127.0.0.2), each asking for a file of its own (one asks for a file that is
// not there), send requests in bursts, acknowledge some blocks, give up or go silent; between
// bursts, and at the end, a booting board (a client of its own on 127.0.0.1) asks for its boot
// file. An input starts at most 32 x 12 transfers, which the process's descriptors hold: the
// sanitizers need descriptors of their own for their checks and reports.
// Input: operations, each a byte (its low two bits the kind, the rest picks a client) and an
// argument byte (see ManyTransfers::Step).
// Checks: no client, the booting board least of all, is told a file that is there is not found
// (a request the server has no room for is told to try again or left unanswered); every block a
// client receives is that block of the file it asked for; once the server is gone the process
// holds no more descriptors than before.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "suite/servers/FileXferServer/tftp/TftpServer.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace tftp_many_transfers_fuzz {

namespace fs = std::filesystem;
using namespace suite::filexfer;

constexpr std::uint32_t kBoardOne = 0x7F000001, kBoardTwo = 0x7F000002;

// The server's address: one of the loopback's of this process's own (127.X.Y.1 from its id), so
// that a datagram from any other process on the machine is told apart and left alone.
std::uint32_t ServerAddress() {
  static const std::uint32_t address = 0x7F000001u | (static_cast<std::uint32_t>(::getpid()) % 0xFFFEu + 1u) << 8;
  return address;
}
constexpr int kClients = 48;

std::string Bytes(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + (i * 11 + static_cast<std::size_t>(seed)) % 26);
  return s;
}

struct Lab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  fs::path root;
  std::map<std::string, std::string> files;  // name under active/ -> bytes
  Lab() {
    root = fuzz::ProcessFolder() / "tftp-many";
    fs::create_directories(root / "active");
    fs::create_directories(root / "logdata");
    files["BOOT.SYS"] = Bytes(5 * 512 + 100, 1);
    files["CONFIG.DAT"] = Bytes(700, 2);
    files["SMALL"] = Bytes(20, 3);
    for (const auto& [name, bytes] : files)
      fuzz::WriteFile(root / "active" / name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    root = fs::canonical(root);
  }
};

Lab& TheLab() {
  static auto* lab = new Lab;  // lives for the process
  return *lab;
}

struct NoReports final : TftpEvents {
  void Started(std::uint32_t, std::uint16_t, const std::string&, std::uint32_t, bool) override {}
  void Progress(std::uint32_t, std::uint16_t, std::uint32_t, std::uint32_t) override {}
  void Status(std::uint32_t, std::uint16_t, std::uint16_t, std::uint32_t, const std::string&) override {}
};

const char* const kNames[] = {"active/BOOT.SYS", "active/CONFIG.DAT", "active/SMALL", "active/NONE"};

class ManyTransfers {
 public:
  explicit ManyTransfers(Lab& lab) : lab_(lab) {
    TftpRules rules;
    rules.root = lab.root;
    rules.mayRead = [](std::uint32_t c) { return c == kBoardOne || c == kBoardTwo; };
    rules.mayWrite = [](std::uint32_t, const std::string&) { return false; };
    // No block is sent again within an input: the transfers stay under way until the end.
    server_ = std::make_unique<TftpServer>(lab.io, TftpServer::Options{ServerAddress(), 0, std::chrono::hours(1), 2},
                                           std::move(rules), reports_, [](const std::string&) {});
    for (int i = 0; i < kClients; ++i) {
      clients_[i].fd = BindUdp(i % 2 ? kBoardTwo : kBoardOne, 0);
      clients_[i].name = kNames[i % 4];  // a client asks for the one file, so each answer is its
    }
    booting_.fd = BindUdp(kBoardOne, 0);
    booting_.name = "active/BOOT.SYS";
  }
  ~ManyTransfers() {
    server_.reset();
    lab_.io.waitScope.poll();
    for (auto& c : clients_) ::close(c.fd);
    ::close(booting_.fd);
  }

  void Step(fuzz::ByteReader& in) {
    const std::uint8_t op = in.Next(), arg = in.Next();
    Client& c = clients_[(op >> 2) % kClients];
    switch (op & 3) {
      case 0: {  // a burst of requests from one client for its file
        const int n = 1 + arg % 12;
        for (int i = 0; i < n; ++i) SendDatagram(c.fd, ServerAddress(), server_->port(), TftpRequestPacket(false, c.name));
        break;
      }
      case 1:  // the client acknowledges the last block it received
        if (c.transferPort != 0)
          SendDatagram(c.fd, ServerAddress(), c.transferPort, TftpAckPacket(static_cast<std::uint16_t>(c.lastBlock)));
        break;
      case 2:  // the client gives up its transfer
        if (c.transferPort != 0)
          SendDatagram(c.fd, ServerAddress(), c.transferPort, TftpErrorPacketBytes(TftpError::NotDefined, "gone"));
        break;
      default:  // the booting board asks for its boot file
        Boot();
        break;
    }
    Pump();
  }
  void Boot() {
    booting_.transferPort = 0;
    SendDatagram(booting_.fd, ServerAddress(), server_->port(), TftpRequestPacket(false, booting_.name));
    Pump();
  }

 private:
  struct Client {
    int fd = -1;
    std::string name;
    std::uint16_t transferPort = 0;
    int lastBlock = 0;
  };

  void Pump() {
    for (int i = 0; i < 3; ++i) lab_.io.waitScope.poll();
    for (auto& c : clients_) Receive(c);
    Receive(booting_);
  }
  void Receive(Client& c) {
    std::uint8_t buffer[1024];
    for (;;) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const auto n = ::recvfrom(c.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n < 0)
        break;
      if (n < 4 || ntohl(from.sin_addr.s_addr) != ServerAddress())
        continue;  // not the server's
      const int opcode = buffer[0] << 8 | buffer[1];
      const int code = buffer[2] << 8 | buffer[3];
      fuzz::Require(opcode != 5 || code != static_cast<int>(TftpError::FileNotFound) || c.name == "active/NONE",
                    "no client is told a file that is there is not found");
      if (opcode != 3)
        continue;
      c.transferPort = ntohs(from.sin_port);
      c.lastBlock = code;
      const auto file = lab_.files.find(c.name.substr(7));
      fuzz::Require(file != lab_.files.end(), "data comes only for a file that is there");
      const std::size_t at = (static_cast<std::size_t>(code) - 1) * 512;
      const std::string got(reinterpret_cast<const char*>(buffer) + 4, static_cast<std::size_t>(n - 4));
      fuzz::Require(code >= 1 && at <= file->second.size() && file->second.compare(at, got.size(), got) == 0 &&
                        got.size() == std::min<std::size_t>(512, file->second.size() - at),
                    "a block received is that block of the file asked for");
    }
  }

  Lab& lab_;
  NoReports reports_;
  std::unique_ptr<TftpServer> server_;
  Client clients_[kClients];
  Client booting_;
};

}  // namespace tftp_many_transfers_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tftp_many_transfers_fuzz;
  if (size > 256)
    return 0;
  Lab& lab = TheLab();
  const int descriptors = fuzz::OpenDescriptors();
  {
    ManyTransfers transfers(lab);
    fuzz::ByteReader in{data, size};
    for (int steps = 0; in.More() && steps < 32; ++steps) transfers.Step(in);
    transfers.Boot();
  }
  fuzz::Require(fuzz::OpenDescriptors() <= descriptors, "the server leaves no descriptor open");
  return 0;
}
