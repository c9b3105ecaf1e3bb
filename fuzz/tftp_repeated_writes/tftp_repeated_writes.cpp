// Uploads to the file-transfer server's TFTP (TftpServer on a loop of this process, real UDP
// sockets on the loopback) with their write requests repeated and interleaved: three client
// ports of the board, each uploading one of two armed names, send their request again (as a
// client whose answer came late does), tell an answer "Unknown transfer ID", send blocks once
// or twice, give up; meanwhile requests of the same names come from fresh ports of the board's
// address (forged: they never send a block). The server's loop runs between the steps.
// Input: operations, each a byte (its low three bits the kind, the next two the client) and an
// argument byte (see RepeatedWrites::Step).
// Checks: a request repeated from a port whose upload is under way never starts a second
// transfer (every acknowledgement the port hears comes from its one transfer); an upload's name
// holds what it held before until a client is told its last block was acknowledged, and from
// then on exactly that client's bytes; once the server is gone the upload folder holds only the
// armed names (no temporary file) and the process holds no more descriptors than before.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "suite/servers/FileXferServer/tftp/TftpServer.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace tftp_repeated_writes_fuzz {

namespace fs = std::filesystem;
using namespace suite::filexfer;

constexpr std::uint32_t kUploadingBoard = 0x7F000001;
constexpr int kUploaders = 3;
const char* const kUploadNames[] = {"UPLOAD.BIN", "OTHER.BIN"};

// The server's address: one of the loopback's of this process's own (127.X.Y.1 from its id), so
// that the workers of a run never hear each other's server.
std::uint32_t UploadServerAddress() {
  static const std::uint32_t address = 0x7F000001u | (static_cast<std::uint32_t>(::getpid()) % 0xFFFEu + 1u) << 8;
  return address;
}

std::string ReadWhole(const fs::path& p) {
  std::string bytes;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return "(none)";
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

struct UploadLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  fs::path root;
  UploadLab() {
    root = fuzz::ProcessFolder() / "tftp-repeated";
    fs::create_directories(root / "logdata");
    root = fs::canonical(root);
  }
  fs::path Upload(int name) const { return root / "logdata" / kUploadNames[name]; }
};

UploadLab& TheUploadLab() {
  static auto* lab = new UploadLab;  // lives for the process
  return *lab;
}

struct NoUploadReports final : TftpEvents {
  void Started(std::uint32_t, std::uint16_t, const std::string&, std::uint32_t, bool) override {}
  void Progress(std::uint32_t, std::uint16_t, std::uint32_t, std::uint32_t) override {}
  void Status(std::uint32_t, std::uint16_t, std::uint16_t, std::uint32_t, const std::string&) override {}
};

class RepeatedWrites {
 public:
  explicit RepeatedWrites(UploadLab& lab) : lab_(lab) {
    for (int n = 0; n < 2; ++n) {
      const std::string before = "before " + std::to_string(n);
      fuzz::WriteFile(lab.Upload(n), {reinterpret_cast<const std::uint8_t*>(before.data()), before.size()});
      inPlace_[n] = before;
    }
    TftpRules rules;
    rules.root = lab.root;
    rules.mayRead = [](std::uint32_t) { return false; };
    rules.mayWrite = [](std::uint32_t c, const std::string& name) {
      return c == kUploadingBoard && (name == kUploadNames[0] || name == kUploadNames[1]);
    };
    // No block is sent again within an input; the bounds leave room for every request an input
    // makes, so no transfer gives way.
    TftpServer::Options options{UploadServerAddress(), 0, std::chrono::hours(1), 2, 256, 128};
    server_ = std::make_unique<TftpServer>(lab.io, options, std::move(rules), reports_, nullptr);
    for (auto& c : clients_) c.fd = BindUdp(kUploadingBoard, 0);
  }
  ~RepeatedWrites() {
    server_.reset();
    lab_.io.waitScope.poll();
    for (auto& c : clients_) ::close(c.fd);
    for (int fd : forged_) ::close(fd);
  }

  void Step(fuzz::ByteReader& in) {
    const std::uint8_t op = in.Next(), arg = in.Next();
    Client& c = clients_[(op >> 3) % kUploaders];
    switch (op & 7) {
      case 0:                            // a new upload: of which name, how many bytes
        if (c.underWay && c.tid != 0) {  // the one before is given up first
          Send(c, c.tid, TftpErrorPacketBytes(TftpError::NotDefined, "starting again"));
          Pump();
        }
        {
          const int fd = c.fd;
          c = Client{};
          c.fd = fd;
        }
        c.name = arg & 1;
        c.bytes.resize((arg >> 1) % 4 * kTftpBlockSize + (arg >> 3) % 3 * 200);
        ++uploads_;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
          c.bytes[i] = static_cast<char>('A' + (i + static_cast<std::size_t>(uploads_) * 7) % 26);
        c.underWay = true;
        Send(c, server_->port(), Request(c.name));
        break;
      case 1:  // the request again, from the same port
        if (c.underWay)
          Send(c, server_->port(), Request(c.name));
        break;
      case 2:  // the next block
        if (c.underWay && c.tid != 0)
          SendBlock(c, static_cast<std::uint16_t>(c.acked + 1));
        break;
      case 3:  // the block sent last, again
        if (c.underWay && c.tid != 0 && c.acked > 0)
          SendBlock(c, c.acked);
        break;
      case 4:  // "Unknown transfer ID" to its transfer, or to another port that answered it
        if (c.tid != 0)
          Send(c, arg & 1 && c.other ? c.other : c.tid,
               TftpErrorPacketBytes(TftpError::UnknownTransferId, "Unknown transfer ID"));
        break;
      case 5:  // the client gives up
        if (c.underWay && c.tid != 0) {
          Send(c, c.tid, TftpErrorPacketBytes(TftpError::NotDefined, "given up"));
          c.underWay = false;
        }
        break;
      case 6: {  // a request of a name from a fresh port of the board's address, never followed by a block
        const int fd = BindUdp(kUploadingBoard, 0);
        forged_.push_back(fd);
        SendDatagram(fd, UploadServerAddress(), server_->port(), Request(arg & 1));
        break;
      }
      default:  // the loop turns a few more times
        for (int i = arg % 4; i > 0; --i) lab_.io.waitScope.poll();
        break;
    }
    Pump();
  }

 private:
  struct Client {
    int fd = -1;
    int name = 0;
    std::string bytes;
    bool underWay = false;
    std::uint16_t tid = 0;    // its transfer's port: where the first acknowledgement came from
    std::uint16_t other = 0;  // another port that acknowledged its request, if any did
    std::uint16_t acked = 0;
  };

  static std::vector<std::uint8_t> Request(int name) {
    return TftpRequestPacket(true, std::string("logdata/") + kUploadNames[name]);
  }
  void Send(const Client& c, std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    SendDatagram(c.fd, UploadServerAddress(), port, bytes);
  }
  // Blocks count from 1; the last one is short (empty when the bytes fill whole blocks).
  std::uint16_t LastBlock(const Client& c) const {
    return static_cast<std::uint16_t>(c.bytes.size() / kTftpBlockSize + 1);
  }
  void SendBlock(const Client& c, std::uint16_t block) {
    if (block > LastBlock(c))
      return;
    const std::size_t from = (block - 1u) * kTftpBlockSize;
    const auto n = std::min<std::size_t>(kTftpBlockSize, c.bytes.size() - from);
    Send(c, c.tid, TftpDataPacket(block, {reinterpret_cast<const std::uint8_t*>(c.bytes.data()) + from, n}));
  }

  // Turns the server's loop, reads what the clients heard, and checks the names in place.
  void Pump() {
    for (int i = 0; i < 3; ++i) lab_.io.waitScope.poll();
    for (auto& c : clients_) Receive(c);
    for (int fd : forged_) {
      std::uint8_t buffer[64];
      while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
      }
    }
    for (int n = 0; n < 2; ++n)
      fuzz::Require(ReadWhole(lab_.Upload(n)) == inPlace_[n],
                    "a name holds what it held until an upload of it is acknowledged whole, then that upload");
  }
  void Receive(Client& c) {
    std::uint8_t buffer[1024];
    for (;;) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const auto n = ::recvfrom(c.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n < 0)
        break;
      if (n < 4 || ntohl(from.sin_addr.s_addr) != UploadServerAddress())
        continue;
      const std::uint16_t port = ntohs(from.sin_port);
      const int opcode = buffer[0] << 8 | buffer[1];
      const auto block = static_cast<std::uint16_t>(buffer[2] << 8 | buffer[3]);
      if (!c.underWay || port == server_->port())
        continue;  // an answer to an upload given up, or a refusal of a packet
      if (opcode == 5) {
        if (port == c.tid)
          c.underWay = false;  // the upload failed: the name keeps what it held
        continue;
      }
      fuzz::Require(opcode == 4, "an upload hears only acknowledgements and errors");
      if (c.tid == 0 && block == 0)
        c.tid = port;
      if (port != c.tid) {
        fuzz::Require(block != 0, "a request repeated from a port with an upload under way starts no second transfer");
        c.other = port;
        continue;
      }
      if (block == c.acked + 1 && block <= LastBlock(c)) {
        c.acked = block;
        if (block == LastBlock(c)) {  // told its upload arrived: it is in place, whole
          inPlace_[c.name] = c.bytes;
          c.underWay = false;
        }
      }
    }
  }

  UploadLab& lab_;
  NoUploadReports reports_;
  std::unique_ptr<TftpServer> server_;
  Client clients_[kUploaders];
  std::vector<int> forged_;
  std::string inPlace_[2];
  int uploads_ = 0;
};

}  // namespace tftp_repeated_writes_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tftp_repeated_writes_fuzz;
  if (size > 256)
    return 0;
  UploadLab& lab = TheUploadLab();
  const int descriptors = fuzz::OpenDescriptors();
  {
    RepeatedWrites writes(lab);
    fuzz::ByteReader in{data, size};
    for (int steps = 0; in.More() && steps < 32; ++steps) writes.Step(in);
  }
  fuzz::Require(fuzz::OpenDescriptors() <= descriptors, "the server leaves no descriptor open");
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(lab.root / "logdata")) names.insert(e.path().filename().string());
  fuzz::Require(names == std::set<std::string>{kUploadNames[0], kUploadNames[1]},
                "the upload folder holds the armed names only, no temporary file");
  return 0;
}
