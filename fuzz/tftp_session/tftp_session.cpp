// Whole TFTP transfers against the file-transfer server's session logic (TftpServer on a loop of
// this process, real UDP sockets on the loopback): requests, then data, acknowledgements, errors
// and stray packets from three clients (two ports of 127.0.0.1, the board that may read and
// upload UPLOAD.BIN, and 127.0.0.3, which may do neither), the server's loop run between them.
// The root holds links that lead out of it, also where an upload writes its temporary file.
//
// Input: the first byte's bit 0 sets the time-out (clear: an hour, so a block is never sent
// again; set: none, so every turn of the loop times the block in flight out, up to the server's
// retries). Then operations, each a byte (its low three bits the kind, the next two the client)
// and its arguments (see TftpSession::Step).
// Checks: every data block a client receives is that block of a file of the read folder; no
// request port sends data; once the server is gone every transfer it started has been reported
// ended or was cut off, nothing outside the root, in the read folder or beside it changed, the
// upload folder holds at most UPLOAD.BIN (never a temporary file) and it is no link, and the
// process holds no more descriptors than before.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "suite/servers/FileXferServer/tftp/TftpServer.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace tftp_session_fuzz {

namespace fs = std::filesystem;
using namespace suite::filexfer;

constexpr std::uint32_t kSessionBoard = 0x7F000001, kSessionStranger = 0x7F000003;
// The server's address on the loopback, one of this process's own: a port that one of its
// transfers let go may be taken at once by a socket of another process on the machine (another
// fuzzer, or a worker of the same fork run), whose datagrams its clients would take for the
// server's if it served on an address all share.
std::uint32_t SessionServerAddress() {
  static const std::uint32_t address = 0x7F000001u | (static_cast<std::uint32_t>(::getpid()) % 0xFFFEu + 1u) << 8;
  return address;
}

std::string SessionBytes(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(seed)) % 23);
  return s;
}
std::string SessionRead(const fs::path& p) {
  std::string bytes;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return bytes;
  char buffer[8192];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}
std::set<std::string> SessionListing(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
  return names;
}

struct SessionLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  fs::path root, outside;
  std::map<std::string, std::string> served;  // the read folder's files
  std::string secret = SessionBytes(600, 3), target = SessionBytes(700, 5);
  std::set<std::string> readListing;

  SessionLab() {
    const auto top = fuzz::ProcessFolder() / "tftp";
    root = top / "root";
    outside = top / "outside";
    fs::create_directories(root / "active" / "sub");
    fs::create_directories(root / "logdata");
    fs::create_directories(outside);
    served["ONE"] = SessionBytes(300, 1);
    served["EXACT"] = SessionBytes(1024, 2);  // its last block is empty
    served["MANY"] = SessionBytes(9 * 512 + 7, 4);
    for (const auto& [name, bytes] : served) fuzz::WriteFile(root / "active" / name, AsBytes(bytes));
    fuzz::WriteFile(root / "active" / "sub" / "x", AsBytes("sub"));
    fuzz::WriteFile(root / "secret", AsBytes(secret));
    fuzz::WriteFile(outside / "target", AsBytes(target));
    fs::create_symlink("../secret", root / "active" / "LINK");
    fs::create_symlink(outside / "target", root / "active" / "OUT");
    fs::create_directory_symlink(outside, root / "logdata" / "away");
    readListing = SessionListing(root / "active");
    root = fs::canonical(root);
  }
  static std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }
};

SessionLab& TftpLab() {
  static auto* lab = new SessionLab;  // lives for the process
  return *lab;
}

struct SessionReader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool More() const { return at < size; }
  std::uint8_t U8() { return at < size ? data[at++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() << 8 | U8()); }
};

struct SessionReports final : TftpEvents {
  std::map<std::uint16_t, int> transfers;  // transfer: 0 while running, then its final status
  void Started(std::uint32_t client, std::uint16_t transfer, const std::string&, std::uint32_t, bool) override {
    fuzz::Require(client == kSessionBoard, "only the board's requests start transfers");
    fuzz::Require(!transfers.contains(transfer) || transfers[transfer] != 0, "a running transfer's id is not reused");
    transfers[transfer] = 0;
  }
  void Progress(std::uint32_t, std::uint16_t transfer, std::uint32_t, std::uint32_t) override {
    fuzz::Require(transfers.contains(transfer) && transfers[transfer] == 0, "progress only of a running transfer");
  }
  void Status(std::uint32_t, std::uint16_t transfer, std::uint16_t status, std::uint32_t, const std::string&) override {
    // A transfer refused before it started (its file cannot be opened) is told ended at once.
    fuzz::Require(!transfers.contains(transfer) || transfers[transfer] == 0, "no status after a transfer's end");
    fuzz::Require(transfers.contains(transfer) || status == 3, "a transfer not started only fails");
    if (status == 2 || status == 3)
      transfers[transfer] = status;
  }
};

const char* const kSessionNames[] = {"active/ONE",
                                     "active/EXACT",
                                     "active/MANY",
                                     "active/LINK",
                                     "active/OUT",
                                     "active/sub/x",
                                     "ACTIVE\\one",
                                     "active/../secret",
                                     "../secret",
                                     "/active/ONE",
                                     "secret",
                                     "logdata/UPLOAD.BIN",
                                     "logdata/upload.bin",
                                     "logdata/OTHER",
                                     "logdata/away/UPLOAD.BIN",
                                     "logdata/UPLOAD.BIN.part"};

class TftpSession {
 public:
  TftpSession(SessionLab& lab, SessionReader& in, bool timeouts) : lab_(lab), in_(in) {
    TftpRules rules;
    rules.root = lab.root;
    rules.mayRead = [](std::uint32_t c) { return c == kSessionBoard; };
    rules.mayWrite = [](std::uint32_t c, const std::string& name) {
      return c == kSessionBoard && name == "UPLOAD.BIN";
    };
    server_ = std::make_unique<TftpServer>(
        lab.io, TftpServer::Options{SessionServerAddress(), 0, std::chrono::milliseconds(timeouts ? 0 : 3600 * 1000), 2},
        std::move(rules), reports_, nullptr);
    clients_[0].fd = BindUdp(kSessionBoard, 0);
    clients_[1].fd = BindUdp(kSessionBoard, 0);
    clients_[2].fd = BindUdp(kSessionStranger, 0);
  }
  ~TftpSession() {
    server_.reset();
    lab_.io.waitScope.poll();
    for (auto& c : clients_) ::close(c.fd);
  }

  void Run() {
    for (int steps = 0; in_.More() && steps < 24; ++steps) {
      Step();
      Pump();
    }
    server_.reset();  // the clients stop; whatever still runs is cut off
    lab_.io.waitScope.poll();
  }
  const SessionReports& reports() const { return reports_; }

 private:
  struct Client {
    int fd = -1;
    std::uint16_t transferPort = 0;  // where the transfer's packets came from
    std::uint16_t lastData = 0, lastAck = 0;
  };

  void SendTo(const Client& c, std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    SendDatagram(c.fd, SessionServerAddress(), port, bytes);
  }
  std::uint16_t TransferPort(const Client& c) const { return c.transferPort ? c.transferPort : server_->port(); }

  void Step() {
    const std::uint8_t op = in_.U8();
    Client& c = clients_[(op >> 3) % 3];
    switch (op & 7) {
      case 0: {  // a request
        const std::uint8_t how = in_.U8();
        std::string name;
        if ((how & 0xF0) != 0xF0) {
          name = kSessionNames[how >> 4];
        } else {
          const std::size_t n = in_.U8() % 64;
          for (std::size_t i = 0; i < n && in_.More(); ++i) name += static_cast<char>(in_.U8());
        }
        static const char* const kModes[] = {"octet", "netascii", "OCTET", "mail"};
        auto p = TftpRequestPacket((how & 1) != 0, name, kModes[(how >> 1) % 4]);
        if (how & 8) {  // options, which the server declines
          static const char kOptions[] =
              "blksize\0"
              "1428\0"
              "tsize\0"
              "0";
          p.insert(p.end(), kOptions, kOptions + sizeof kOptions);
        }
        c.transferPort = 0;
        c.lastData = c.lastAck = 0;
        SendTo(c, server_->port(), p);
        break;
      }
      case 1: {  // an acknowledgement: of the last block, one either side, or any
        const std::uint8_t b = in_.U8();
        const auto block = b < 240 ? static_cast<std::uint16_t>(c.lastData + b % 3 - 1) : in_.U16();
        SendTo(c, TransferPort(c), TftpAckPacket(block));
        break;
      }
      case 2: {  // data: the next block, the same again, or any; full, short, empty or too long
        const std::uint8_t b = in_.U8();
        const auto block = b < 240 ? static_cast<std::uint16_t>(c.lastAck + b % 3) : in_.U16();
        const std::uint8_t s = in_.U8();
        const std::size_t n = s % 4 == 0 ? 512 : s % 4 == 1 ? 0 : s % 4 == 2 ? (s * 3u) % 512 : 513;
        std::vector<std::uint8_t> bytes(n, static_cast<std::uint8_t>('A' + s % 26));
        SendTo(c, TransferPort(c), TftpDataPacket(block, bytes));
        break;
      }
      case 3:  // the client gives up
        SendTo(c, TransferPort(c), TftpErrorPacketBytes(static_cast<TftpError>(in_.U8() % 9), "given up"));
        break;
      case 4:
      case 5: {  // any bytes, to the transfer's port or to the request port
        std::vector<std::uint8_t> p;
        const std::size_t n = in_.U8();
        for (std::size_t i = 0; i < n && in_.More(); ++i) p.push_back(in_.U8());
        SendTo(c, (op & 7) == 4 ? TransferPort(c) : server_->port(), p);
        break;
      }
      case 6: {  // the same request many times at once
        const int n = in_.U8() % 8;
        const bool write = in_.U8() & 1;
        for (int i = 0; i < n; ++i)
          SendTo(c, server_->port(), TftpRequestPacket(write, write ? "logdata/UPLOAD.BIN" : "active/MANY"));
        break;
      }
      default:  // the loop turns a few more times
        for (int i = in_.U8() % 4; i > 0; --i) lab_.io.waitScope.poll();
        break;
    }
  }

  // Turns the server's loop, then reads what the clients received.
  void Pump() {
    for (int i = 0; i < 2; ++i) lab_.io.waitScope.poll();
    for (auto& c : clients_) {
      std::uint8_t buffer[1024];
      for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const auto n = ::recvfrom(c.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0)
          break;
        if (ntohl(from.sin_addr.s_addr) != SessionServerAddress())
          continue;  // not the server's
        const std::uint16_t port = ntohs(from.sin_port);
        fuzz::Require(&c != &clients_[2] || n < 4 || buffer[1] == 5, "the stranger gets nothing but errors");
        if (n < 4)
          continue;
        const int opcode = buffer[0] << 8 | buffer[1];
        const auto block = static_cast<std::uint16_t>(buffer[2] << 8 | buffer[3]);
        if (port != server_->port())
          c.transferPort = port;
        if (opcode == 3) {
          fuzz::Require(port != server_->port(), "the request port sends no data");
          fuzz::Require(n <= 516, "a data block holds at most 512 bytes");
          CheckBlock(block, std::string(reinterpret_cast<const char*>(buffer) + 4, static_cast<std::size_t>(n - 4)));
          c.lastData = block;
        } else if (opcode == 4) {
          c.lastAck = block;
        }
      }
    }
  }
  void CheckBlock(std::uint16_t block, const std::string& bytes) {
    fuzz::Require(block >= 1, "data blocks count from 1");
    const std::size_t from = (block - 1u) * 512u;
    for (const auto& [name, file] : lab_.served)
      if (from <= file.size() && bytes.size() == std::min<std::size_t>(512, file.size() - from) &&
          file.compare(from, bytes.size(), bytes) == 0)
        return;
    fuzz::Require(false, "a block received is that block of a file of the read folder");
  }

  SessionLab& lab_;
  SessionReader& in_;
  SessionReports reports_;
  std::unique_ptr<TftpServer> server_;
  Client clients_[3];
};

}  // namespace tftp_session_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tftp_session_fuzz;
  if (size < 1 || size > 1024)
    return 0;
  auto& lab = TftpLab();
  // The upload folder as every input finds it: the link out, and a link planted at the
  // upload's temporary name.
  const auto upload = lab.root / "logdata";
  for (const auto& name : SessionListing(upload))
    if (name != "away")
      fs::remove(upload / name);
  fs::create_symlink(lab.outside / "target", upload / "UPLOAD.BIN.part");
  const int descriptors = fuzz::OpenDescriptors();
  {
    SessionReader in{data + 1, size - 1};
    TftpSession session(lab, in, (data[0] & 1) != 0);
    session.Run();
  }
  fuzz::Require(fuzz::OpenDescriptors() <= descriptors, "the server leaves no descriptor open");
  fuzz::Require(SessionRead(lab.outside / "target") == lab.target, "the file outside the root is unchanged");
  fuzz::Require(SessionListing(lab.outside) == std::set<std::string>{"target"}, "nothing is made outside the root");
  fuzz::Require(SessionRead(lab.root / "secret") == lab.secret, "the file beside the folders is unchanged");
  fuzz::Require(SessionListing(lab.root / "active") == lab.readListing, "nothing is made in the read folder");
  for (const auto& [name, bytes] : lab.served)
    fuzz::Require(SessionRead(lab.root / "active" / name) == bytes, "the read folder's files are unchanged");
  for (const auto& name : SessionListing(upload))
    fuzz::Require(name == "away" || name == "UPLOAD.BIN" || name == "UPLOAD.BIN.part",
                  "the upload folder holds only the armed name");
  struct stat st {};
  if (::lstat((upload / "UPLOAD.BIN").c_str(), &st) == 0)
    fuzz::Require(S_ISREG(st.st_mode), "an upload is put in place as a file of its own");
  if (::lstat((upload / "UPLOAD.BIN.part").c_str(), &st) == 0)
    fuzz::Require(S_ISLNK(st.st_mode), "no temporary file is left behind");
  return 0;
}
