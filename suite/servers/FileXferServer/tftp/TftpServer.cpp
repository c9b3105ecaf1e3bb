#include "suite/servers/FileXferServer/tftp/TftpServer.h"

#include "platform/sys/OpenBeneath.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace suite::filexfer {

namespace fs = std::filesystem;

namespace {

std::string Dotted(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                address & 0xFF);
  return text;
}

// Opens `path` beneath the folder `dir` following no link, so that a link planted after the
// rules looked at the name leads nowhere.
int OpenBeneath(int dir, const std::string& path, int flags, mode_t mode = 0) {
  return platform::sys::OpenBeneath(dir, path, flags, mode, platform::sys::Links::kRefused);
}

// Descriptors kept free of transfers for the server's own needs.
constexpr std::uint64_t kDescriptorsKept = 128;
constexpr std::size_t kMostTransfers = 256;

// Out of descriptors or memory for the moment: the request may succeed later, the file may well
// be there.
bool LacksResources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS;
}

// The answer then: code 0 is the protocol's one code for a condition it does not name ("not
// defined, see error message"); it claims nothing of the file.
constexpr const char* kBusyText = "Server busy, try again later";

// What a client is told, and the log says, of an upload its file system cannot take.
struct WriteFailure {
  TftpError error;
  const char* text;
  std::string reason;
};
WriteFailure UploadNotWritten(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG)
    return {TftpError::DiskFull, "Disk full or allocation exceeded",
            std::string("disk full: the upload cannot be written (") + std::strerror(error) + ")"};
  return {TftpError::NotDefined, "Write error", std::string("the upload cannot be written: ") + std::strerror(error)};
}

}  // namespace

std::size_t TransferBound(std::uint64_t descriptors) {
  if (descriptors <= kDescriptorsKept + 2)
    return 1;
  return static_cast<std::size_t>(std::min<std::uint64_t>((descriptors - kDescriptorsKept) / 2, kMostTransfers));
}

int OpenToSend(int dir, const std::string& path) {
  // Without O_NONBLOCK the open of a named pipe waits for a writer, and the server's one loop
  // with it; the type is checked on what was opened.
  const int fd = OpenBeneath(dir, path, O_RDONLY | O_NONBLOCK);
  if (fd < 0)
    return -1;
  if (platform::sys::KeepPlainFile(fd, true) < 0) {
    if (errno == EISDIR)
      errno = kNotAPlainFile;
    return -1;
  }
  return fd;
}

namespace {

// The folder part of a path below the root ('/' separators) and its last name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos)
    return {std::string(), path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

int BindUdp(std::uint32_t address, std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot make a UDP socket");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    int e = errno;
    ::close(fd);
    throw std::system_error(e, std::generic_category(), "cannot bind UDP port " + std::to_string(port));
  }
  return fd;
}

namespace {

// One datagram waiting on the non-blocking socket, with its sender (host byte order);
// nothing when none waits.
struct Received {
  std::uint8_t bytes[kTftpPacketLimit + 1];
  std::size_t size = 0;
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  std::span<const std::uint8_t> datagram() const { return {bytes, size}; }
};
bool ReceiveDatagram(int fd, Received& r) {
  sockaddr_in from{};
  socklen_t length = sizeof from;
  auto n = ::recvfrom(fd, r.bytes, sizeof r.bytes, 0, reinterpret_cast<sockaddr*>(&from), &length);
  if (n < 0)
    return false;
  r.size = static_cast<std::size_t>(n);
  r.address = ntohl(from.sin_addr.s_addr);
  r.port = ntohs(from.sin_port);
  return true;
}

}  // namespace

void SendDatagram(int fd, std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(address);
  (void)::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// One transfer: its own socket (the server's transfer id), the file, the block in flight
// and its retransmission timer.
class TftpServer::Transfer {
 public:
  Transfer(TftpServer& server, std::uint16_t id, std::uint64_t serial, std::uint32_t client, std::uint16_t clientPort,
           const TftpRequest& request, const TftpDecision& decision)
      : server_(server),
        id_(id),
        serial_(serial),
        client_(client),
        clientPort_(clientPort),
        requested_(request.name),
        path_(decision.path),
        write_(request.write),
        started_(server.io_.provider->getTimer().now()) {
    fd_ = BindUdp(server.options_.address, 0);
    observer_ = kj::heap<kj::UnixEventPort::FdObserver>(server.io_.unixEventPort, fd_,
                                                        kj::UnixEventPort::FdObserver::OBSERVE_READ);
  }
  ~Transfer() {
    reading_ = nullptr;
    timer_ = nullptr;
    observer_ = nullptr;
    if (fd_ >= 0)
      ::close(fd_);
    if (file_fd_ >= 0)
      ::close(file_fd_);
    if (!partial_.empty())
      ::unlinkat(folder_, partial_.c_str(), 0);
    if (folder_ >= 0)
      ::close(folder_);
  }

  std::uint32_t client() const { return client_; }
  std::uint64_t serial() const { return serial_; }
  bool done() const { return done_; }
  // Whether this was an upload that landed and whose last block was acknowledged.
  bool landed() const { return landed_; }
  // The transfer's socket, handed over to dally with the last acknowledgement sent from it;
  // the transfer no longer reads it or sends from it.
  int ReleaseSocket() {
    reading_ = nullptr;
    timer_ = nullptr;
    observer_ = nullptr;
    return std::exchange(fd_, -1);
  }
  const std::vector<std::uint8_t>& lastPacket() const { return packet_; }
  std::uint16_t block() const { return block_; }
  const std::string& path() const { return path_; }
  std::uint16_t clientPort() const { return clientPort_; }
  // Whether the client ever answered: acknowledged a block sent, or sent a block.
  bool answered() const { return answered_; }
  // Whether the client answers far slower than its time-outs allow: after a time-out's time, fewer
  // than two blocks moved a time-out.
  bool Slow(kj::TimePoint now) const {
    const kj::Duration took = now - started_;
    const kj::Duration timeOut = server_.options_.retransmit.count() * kj::MILLISECONDS;
    return took >= timeOut && static_cast<std::int64_t>(moved_) * timeOut < took * 2;
  }
  // Blocks moved (acknowledged, or received) for each second under way, for choosing the slowest.
  double Pace(kj::TimePoint now) const {
    const double seconds = static_cast<double>((now - started_) / kj::MICROSECONDS) / 1e6;
    return seconds > 0 ? moved_ / seconds : static_cast<double>(moved_);
  }
  // Reads what waits on the transfer's port now (an answer read in the same turn as a flood of
  // requests counts before any of them displaces the transfer).
  void ReadWaiting() {
    if (!done_ && fd_ >= 0)
      Read();
  }
  // Whether `request` from the client's address and port asks for this transfer again.
  bool Repeats(std::uint32_t client, std::uint16_t clientPort, const TftpRequest& request) const {
    return !done_ && client == client_ && clientPort == clientPort_ && request.write == write_ &&
           request.name == requested_;
  }

  // The client's request came again: its first answer was lost or late. Until the client has
  // answered, that answer (the acknowledgement of the request, or the first block) is sent
  // again; later the request is a stray duplicate and changes nothing.
  void Repeat() {
    if (!answered_ && !packet_.empty())
      SendDatagram(fd_, client_, clientPort_, packet_);
  }

  // Ends the transfer to free its place for a newer request; its client is told the server is
  // busy, so that a client that still wants the file asks again at once.
  void GiveWay(const std::string& why) { Fail(TftpError::NotDefined, kBusyText, "its place went to a newer request: " + why); }

  // The server stops: a transfer under way tells its client.
  void ServerStops() {
    if (!done_ && fd_ >= 0)
      SendDatagram(fd_, client_, clientPort_, TftpErrorPacketBytes(TftpError::NotDefined, "Server shutting down"));
  }

  // Files are reached beneath the root as the rules named them (`path_`), never by a link: an
  // upload goes to a temporary file of its own in the upload folder, made new and never through
  // a link (a name taken already, by a file or a link, is passed over), and is renamed into
  // place in that folder; two uploads of one name never share a temporary file.
  void Begin() {
    std::uint32_t size = 0;
    const int root = ::open(server_.rules_.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0 && LacksResources(errno))
      return Fail(TftpError::NotDefined, kBusyText,
                  std::string("the root cannot be opened now: ") + std::strerror(errno));
    if (root < 0)
      return Fail(write_ ? TftpError::AccessViolation : TftpError::FileNotFound,
                  write_ ? "Access violation" : "File not found", "the root cannot be opened");
    if (write_) {
      const auto [folder, name] = SplitPath(path_);
      folder_ = OpenBeneath(root, folder, O_PATH | O_DIRECTORY);
      ::close(root);
      if (folder_ < 0)
        return Fail(TftpError::AccessViolation, "Access violation", "the upload folder cannot be opened");
      name_ = name;
      // Named by this process and the transfer's serial, which no other transfer of the
      // process has; O_EXCL refuses a name that exists, and the next is tried.
      std::string partial;
      for (int attempt = 0; attempt < 16 && file_fd_ < 0; ++attempt) {
        partial = name + "." + std::to_string(::getpid()) + "-" + std::to_string(serial_) +
                  (attempt ? "-" + std::to_string(attempt) : "") + ".part";
        file_fd_ = OpenBeneath(folder_, partial, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (file_fd_ < 0 && errno != EEXIST && errno != ELOOP)
          break;
      }
      if (file_fd_ < 0)
        return Fail(TftpError::AccessViolation, "Access violation", "the upload cannot be written");
      partial_ = partial;
    } else {
      file_fd_ = OpenToSend(root, path_);
      const int error = errno;
      ::close(root);
      if (file_fd_ < 0 && LacksResources(error))
        return Fail(TftpError::NotDefined, kBusyText,
                    std::string("the file cannot be opened now: ") + std::strerror(error));
      if (file_fd_ < 0)
        return Fail(TftpError::FileNotFound, "File not found",
                    error == kNotAPlainFile ? "the name is no plain file (a named pipe, a device or a folder)"
                                            : "the file cannot be read");
      struct stat st {};
      ::fstat(file_fd_, &st);
      size = static_cast<std::uint32_t>(st.st_size);
    }
    server_.events_.Started(client_, id_, path_, size, write_);
    Listen();
    if (write_) {
      packet_ = TftpAckPacket(0);
    } else {
      block_ = 0;
      if (!NextBlock())
        return;
    }
    Send();
  }

 private:
  void Listen() { reading_ = ReadLoop().eagerlyEvaluate(nullptr); }
  kj::Promise<void> ReadLoop() {
    return observer_->whenBecomesReadable().then([this]() -> kj::Promise<void> {
      Read();
      if (done_)
        return kj::READY_NOW;
      return ReadLoop();
    });
  }

  void Read() {
    Received r;
    while (ReceiveDatagram(fd_, r)) {
      const auto address = r.address;
      const auto port = r.port;
      if (address != client_ || port != clientPort_) {
        ++server_.refused_;
        server_.LogLimited(Line::Stray, [&] {
          return "a packet from " + Dotted(address) + ":" + std::to_string(port) + " for transfer " +
                 std::to_string(id_) + " of another client: Unknown transfer ID";
        });
        auto error = TftpErrorPacketBytes(TftpError::UnknownTransferId, "Unknown transfer ID");
        SendDatagram(fd_, address, port, error);
        continue;
      }
      OnPacket(ReadTftpPacket(r.datagram()));
      if (done_)
        return;
    }
  }

  void OnPacket(const TftpPacket& packet) {
    if (auto* ack = std::get_if<TftpAck>(&packet); ack && !write_) {
      if (ack->block == block_) {
        Answered();
        ++moved_;
        server_.events_.Progress(client_, id_, block_, bytes_);
        if (last_)
          return Succeed();
        if (NextBlock())
          Send();
      } else if (ack->block != static_cast<std::uint16_t>(block_ - 1)) {
        // An acknowledgement of a block never sent: counted and dropped.
        ++server_.refused_;
        server_.LogLimited(Line::Stray, [&] {
          return "transfer " + std::to_string(id_) + ": an acknowledgement of block " + std::to_string(ack->block) +
                 ", which was never sent";
        });
      }
      return;
    }
    if (auto* data = std::get_if<TftpData>(&packet); data && write_) {
      const auto expected = static_cast<std::uint16_t>(block_ + 1);
      if (data->block == expected) {
        if (block_ == 0xFFFF)
          return Fail(TftpError::DiskFull, "File too large", "the upload passed 65535 blocks");
        Answered();
        ++moved_;
        if (!WriteAll(data->bytes)) {
          const auto failure = UploadNotWritten(errno);
          return Fail(failure.error, failure.text, failure.reason);
        }
        block_ = expected;
        bytes_ += static_cast<std::uint32_t>(data->bytes.size());
        packet_ = TftpAckPacket(block_);
        if (data->bytes.size() < kTftpBlockSize) {
          // The last block: acknowledged only once the upload is in place.
          server_.events_.Progress(client_, id_, block_, bytes_);
          return Succeed();
        }
        Send();
        server_.events_.Progress(client_, id_, block_, bytes_);
      } else if (data->block == block_) {
        Send();  // our acknowledgement was lost
      }
      return;
    }
    if (auto* error = std::get_if<TftpErrorPacket>(&packet)) {
      // "Unknown transfer ID" tells of a packet its sender did not expect and ends nothing
      // (a client that repeated its request may say so of an answer to the repetition).
      if (error->code == static_cast<std::uint16_t>(TftpError::UnknownTransferId)) {
        ++server_.refused_;
        server_.LogLimited(Line::Stray, [&] {
          return "transfer " + std::to_string(id_) + ": the client answered \"Unknown transfer ID\", ignored";
        });
        return;
      }
      return End(3, "the client ended the transfer: " + error->text);
    }
    ++server_.refused_;
    auto reason = std::holds_alternative<TftpMalformed>(packet) ? std::get<TftpMalformed>(packet).reason
                                                                : std::string("a packet this transfer does not take");
    server_.LogLimited(Line::Stray, [&] { return "transfer " + std::to_string(id_) + ": " + reason; });
    Fail(TftpError::IllegalOperation, "Illegal TFTP operation", reason);
  }

  bool WriteAll(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      auto n = ::write(file_fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n == 0)
        errno = ENOSPC;  // a write that takes nothing: the file system has no room
      if (n <= 0)
        return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Reads the next block into the packet; false when the transfer failed.
  bool NextBlock() {
    std::uint8_t bytes[kTftpBlockSize];
    std::size_t n = 0;
    while (n < sizeof bytes) {
      auto got = ::read(file_fd_, bytes + n, sizeof bytes - n);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0) {
        Fail(TftpError::NotDefined, "Read error", "the file cannot be read");
        return false;
      }
      if (got == 0)
        break;
      n += static_cast<std::size_t>(got);
    }
    if (block_ == 0xFFFF) {
      Fail(TftpError::NotDefined, "File too large", "the file has more than 65535 blocks");
      return false;
    }
    ++block_;
    bytes_ += static_cast<std::uint32_t>(n);
    last_ = n < kTftpBlockSize;
    packet_ = TftpDataPacket(block_, std::span<const std::uint8_t>(bytes, n));
    return true;
  }

  void Send() {
    tries_ = 0;
    Transmit();
  }

  void Transmit() {
    SendDatagram(fd_, client_, clientPort_, packet_);
    timer_ = Retransmissions().eagerlyEvaluate(nullptr);
  }

  // The packet in flight sent again after each time-out, until the tries are used up. The
  // chain is the transfer's own promise, so it goes with the transfer whenever that ends.
  kj::Promise<void> Retransmissions() {
    return server_.io_.provider->getTimer()
        .afterDelay(server_.options_.retransmit.count() * kj::MILLISECONDS)
        .then([this]() -> kj::Promise<void> {
          if (done_)
            return kj::READY_NOW;
          if (++tries_ > server_.options_.retries) {
            Fail(TftpError::NotDefined, "Transfer timed out", "the client stopped answering");
            return kj::READY_NOW;
          }
          ++timeouts_;
          server_.events_.Status(client_, id_, 4, timeouts_, "Packet timed out");
          SendDatagram(fd_, client_, clientPort_, packet_);
          return Retransmissions();
        });
  }

  // A read: its last block was acknowledged. An upload: its last block came; the file is made
  // durable and put in place, and only then is the block acknowledged, so that a client told
  // its upload arrived finds it there (or it is told the error instead).
  void Succeed() {
    if (write_) {
      const int synced = ::fsync(file_fd_);
      const int syncError = errno;
      const int closed = ::close(file_fd_);
      file_fd_ = -1;
      if (synced != 0 || closed != 0) {
        const auto failure = UploadNotWritten(synced != 0 ? syncError : errno);
        return Fail(failure.error, failure.text, failure.reason);
      }
      // Within the one folder: a link at the upload's name is replaced, never followed.
      if (::renameat(folder_, partial_.c_str(), folder_, name_.c_str()) != 0)
        return Fail(TftpError::AccessViolation, "Access violation",
                    std::string("the upload cannot be put in place: ") + std::strerror(errno));
      partial_.clear();
      SendDatagram(fd_, client_, clientPort_, packet_);
      landed_ = true;
    }
    End(2, "");
  }

  void Fail(TftpError error, const std::string& errorText, const std::string& reason) {
    auto packet = TftpErrorPacketBytes(error, errorText);
    SendDatagram(fd_, client_, clientPort_, packet);
    End(3, reason);
  }

  void End(std::uint16_t status, const std::string& text) {
    if (done_)
      return;
    done_ = true;
    // An upload that did not land leaves no temporary file from the moment its end is told.
    if (!partial_.empty()) {
      if (file_fd_ >= 0)
        ::close(file_fd_);
      file_fd_ = -1;
      ::unlinkat(folder_, partial_.c_str(), 0);
      partial_.clear();
    }
    const auto line = [&] {
      return (write_ ? "write of " : "read of ") + path_ + " by " + Dotted(client_) +
             (status == 2 ? " succeeded" : " failed: " + text);
    };
    if (answered_)
      server_.Log(line());
    else  // a request forged, refused or never followed: one of a flood, perhaps
      server_.LogLimited(Line::Unanswered, [&] {
        return line() + (text.find("never answered") == std::string::npos ? " (the client never answered)" : "");
      });
    server_.events_.Status(client_, id_, status, timeouts_, text);
    server_.Finished(id_, serial_);
  }

  // The client's first answer: the transfer is under way, and said so.
  void Answered() {
    if (answered_)
      return;
    answered_ = true;
    server_.Log((write_ ? "write of " : "read of ") + path_ + " by " + Dotted(client_) + " started");
  }

  TftpServer& server_;
  std::uint16_t id_;
  std::uint64_t serial_;
  std::uint32_t client_;
  std::uint16_t clientPort_;
  std::string requested_;  // the name as the request spelled it
  std::string path_;
  bool write_;
  kj::TimePoint started_;
  std::uint32_t moved_ = 0;  // blocks acknowledged or received
  int fd_ = -1;
  int folder_ = -1;      // an upload's folder
  std::string name_;     // the upload's name in it
  std::string partial_;  // the temporary file there, while it exists
  int file_fd_ = -1;     // the file read, or the temporary file written
  kj::Own<kj::UnixEventPort::FdObserver> observer_;
  kj::Promise<void> reading_ = nullptr;
  kj::Promise<void> timer_ = nullptr;
  std::vector<std::uint8_t> packet_;
  std::uint16_t block_ = 0;
  std::uint32_t bytes_ = 0;
  bool last_ = false;
  int tries_ = 0;
  std::uint32_t timeouts_ = 0;
  bool answered_ = false;
  bool done_ = false;
  bool landed_ = false;
};

// A landed upload's port after its last acknowledgement: the client may not have heard that
// acknowledgement, and then sends its last block again, once or more, until it gives up and
// reports a failure of an upload that is in place. For as long as the server itself waits for a
// client's answer before it gives up (every time-out of its tries), the block that comes again
// is acknowledged again; the file is not touched. Anything else from the client is ignored, a
// packet from another port is told "Unknown transfer ID" as by the transfer.
class TftpServer::Dally {
 public:
  Dally(TftpServer& server, std::uint64_t serial, int fd, const Transfer& transfer)
      : server_(server),
        serial_(serial),
        fd_(fd),
        client_(transfer.client()),
        clientPort_(transfer.clientPort()),
        block_(transfer.block()),
        path_(transfer.path()),
        ack_(transfer.lastPacket()) {}
  ~Dally() {
    reading_ = nullptr;
    end_ = nullptr;
    observer_ = nullptr;
    if (fd_ >= 0)
      ::close(fd_);
  }

  void Begin() {
    observer_ = kj::heap<kj::UnixEventPort::FdObserver>(server_.io_.unixEventPort, fd_,
                                                        kj::UnixEventPort::FdObserver::OBSERVE_READ);
    // What came between the acknowledgement and now waits in the socket already.
    Read();
    reading_ = ReadLoop().eagerlyEvaluate(nullptr);
    const auto lasts = server_.options_.retransmit * (server_.options_.retries + 1);
    end_ = server_.io_.provider->getTimer()
               .afterDelay(lasts.count() * kj::MILLISECONDS)
               .then([this] { server_.DallyEnded(serial_); })
               .eagerlyEvaluate(nullptr);
  }

 private:
  kj::Promise<void> ReadLoop() {
    return observer_->whenBecomesReadable().then([this] {
      Read();
      return ReadLoop();
    });
  }

  void Read() {
    Received r;
    while (ReceiveDatagram(fd_, r)) {
      if (r.address != client_ || r.port != clientPort_) {
        ++server_.refused_;
        server_.LogLimited(Line::Stray, [&] {
          return "a packet from " + Dotted(r.address) + ":" + std::to_string(r.port) + " for the ended upload of " +
                 path_ + " of another client: Unknown transfer ID";
        });
        SendDatagram(fd_, r.address, r.port, TftpErrorPacketBytes(TftpError::UnknownTransferId, "Unknown transfer ID"));
        continue;
      }
      const auto packet = ReadTftpPacket(r.datagram());
      if (const auto* data = std::get_if<TftpData>(&packet); data && data->block == block_) {
        server_.LogLimited(Line::Repeated, [&] {
          return "the last block of the upload of " + path_ + " by " + Dotted(client_) + " came again: acknowledged again";
        });
        SendDatagram(fd_, client_, clientPort_, ack_);
        continue;
      }
      ++server_.refused_;
      server_.LogLimited(Line::Stray, [&] {
        return "a packet from " + Dotted(client_) + " after the end of its upload of " + path_ + ", ignored";
      });
    }
  }

  TftpServer& server_;
  std::uint64_t serial_;
  int fd_;
  std::uint32_t client_;
  std::uint16_t clientPort_;
  std::uint16_t block_;
  std::string path_;
  std::vector<std::uint8_t> ack_;
  kj::Own<kj::UnixEventPort::FdObserver> observer_;
  kj::Promise<void> reading_ = nullptr;
  kj::Promise<void> end_ = nullptr;
};

TftpServer::TftpServer(kj::AsyncIoContext& io, Options options, TftpRules rules, TftpEvents& events,
                       std::function<void(const std::string&)> log)
    : io_(io), options_(options), rules_(std::move(rules)), events_(events), log_(std::move(log)), ending_(errors_) {
  fd_ = BindUdp(options_.address, options_.port);
  sockaddr_in a{};
  socklen_t length = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  maxTransfers_ = options_.maxTransfers;
  if (maxTransfers_ == 0) {
    rlimit limit{};
    maxTransfers_ = TransferBound(::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                      ? static_cast<std::uint64_t>(limit.rlim_cur)
                                      : std::uint64_t{1} << 20);
  }
  observer_ =
      kj::heap<kj::UnixEventPort::FdObserver>(io_.unixEventPort, fd_, kj::UnixEventPort::FdObserver::OBSERVE_READ);
  Receive();
}

TftpServer::~TftpServer() {
  for (const auto& [id, transfer] : transfers_) transfer->ServerStops();
  dallies_.clear();
  transfers_.clear();
  places_.clear();
  receiving_ = nullptr;
  observer_ = nullptr;
  if (fd_ >= 0)
    ::close(fd_);
}

void TftpServer::Receive() {
  receiving_ = ReceiveLoop().eagerlyEvaluate(nullptr);
}

kj::Promise<void> TftpServer::ReceiveLoop() {
  return observer_->whenBecomesReadable().then([this] {
    Received r;
    while (ReceiveDatagram(fd_, r)) Handle(r.address, r.port, r.datagram());
    return ReceiveLoop();
  });
}

void TftpServer::Handle(std::uint32_t client, std::uint16_t clientPort, std::span<const std::uint8_t> datagram) {
  const auto packet = ReadTftpPacket(datagram);
  const auto refuse = [&](TftpError error, const std::string& text, const std::string& reason) {
    ++refused_;
    LogLimited(Line::Refused, [&] { return "refused from " + Dotted(client) + ":" + std::to_string(clientPort) + ": " + reason; });
    SendDatagram(fd_, client, clientPort, TftpErrorPacketBytes(error, text));
  };
  if (auto* bad = std::get_if<TftpMalformed>(&packet))
    return refuse(bad->error, "Illegal TFTP operation", bad->reason);
  auto* request = std::get_if<TftpRequest>(&packet);
  if (request == nullptr) {
    // Data, acknowledgements and errors belong to a transfer's own port.
    if (std::holds_alternative<TftpErrorPacket>(packet)) {
      ++refused_;
      LogLimited(Line::Stray, [&] { return "an error packet from " + Dotted(client) + " on the request port, ignored"; });
      return;
    }
    return refuse(TftpError::UnknownTransferId, "Unknown transfer ID", "a transfer's packet on the request port");
  }
  if (auto* transfer = Repeated(client, clientPort, *request)) {
    LogLimited(Line::Repeated, [&] {
      return "a repeated " + std::string(request->write ? "write" : "read") + " request from " + Dotted(client) + ":" +
             std::to_string(clientPort) +
             " of the transfer under way: " + (transfer->answered() ? "ignored" : "its first answer sent again");
    });
    return transfer->Repeat();
  }
  auto decision = DecideTftpRequest(rules_, client, *request);
  if (!decision.allowed)
    return refuse(decision.error, decision.errorText,
                  std::string(request->write ? "write" : "read") + " of \"" + request->name.substr(0, 255) +
                      "\": " + decision.reason);
  if (!MakeRoom(client, clientPort))
    return;
  std::uint16_t id = 0;
  do {  // an id no transfer under way has
    id = nextId_++;
    if (nextId_ == 0)
      nextId_ = 1;
  } while (transfers_.count(id) != 0);
  try {
    auto transfer = std::make_unique<Transfer>(*this, id, nextSerial_++, client, clientPort, *request, decision);
    auto* raw = transfer.get();
    transfers_[id] = std::move(transfer);
    ++places_[client];
    raw->Begin();
  } catch (const std::system_error& e) {
    refuse(TftpError::NotDefined, "Server error", e.what());
  }
}

TftpServer::Transfer* TftpServer::Repeated(std::uint32_t client, std::uint16_t clientPort, const TftpRequest& request) {
  for (const auto& [id, transfer] : transfers_)
    if (transfer->Repeats(client, clientPort, request))
      return transfer.get();
  return nullptr;
}

bool TftpServer::MakeRoom(std::uint32_t client, std::uint16_t clientPort) {
  // Transfers that ended are gone from the table by the next turn; here, outside their own
  // promises, they go at once, so that their descriptors are free before new ones are taken.
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    auto at = it++;
    if (at->second->done())
      Retire(at);
  }
  const auto held = places_.find(client);
  if (const std::size_t ofClient = held == places_.end() ? 0 : held->second;
      ofClient >= options_.maxPerClient && !GiveWay(true, client)) {
    Drop(client, clientPort, "already " + std::to_string(ofClient) + " transfers under way for this address, each one moving");
    return false;
  }
  if (const auto all = transfers_.size(); all >= maxTransfers_ && !GiveWay(false, client)) {
    Drop(client, clientPort, "already " + std::to_string(all) + " transfers under way, each one moving");
    return false;
  }
  // Dallying ports hold one descriptor each of those the transfers are bounded by (two a
  // transfer): the oldest end early when the new transfer needs theirs.
  while (!dallies_.empty() && dallies_.size() + 2 * (transfers_.size() + 1) > 2 * maxTransfers_)
    dallies_.erase(dallies_.begin());
  return true;
}

bool TftpServer::GiveWay(bool ofClient, std::uint32_t client) {
  // A transfer never answered is taken from the address that holds the most places: a flood from a
  // few addresses then never displaces a board's one transfer.
  const auto held = [&](std::uint32_t address) { return ofClient ? 0 : places_.find(address)->second; };
  const auto candidate = [&](const Transfer& t) { return !t.done() && (!ofClient || t.client() == client); };
  // The oldest transfer never answered, of the address holding the most places. What waits on its
  // port is read first: an answer there keeps it, and the next is looked at. Each is read once.
  for (;;) {
    auto victim = transfers_.end();
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
      const Transfer& t = *it->second;
      if (!candidate(t) || t.answered())
        continue;
      if (victim == transfers_.end())
        victim = it;
      else if (const auto h = held(t.client()), v = held(victim->second->client());
               h > v || (h == v && t.serial() < victim->second->serial()))
        victim = it;
    }
    if (victim == transfers_.end())
      break;
    Transfer& t = *victim->second;
    t.ReadWaiting();
    if (t.done()) {  // its answer ended it (a file of one block): its place is free
      Retire(victim);
      return true;
    }
    if (t.answered())
      continue;
    t.GiveWay("the client never answered");
    Forget(victim);  // its descriptors freed at once: a flood read in one turn holds none
    return true;
  }
  // Else the slowest transfer whose client answers far slower than its time-outs allow.
  const auto now = io_.provider->getTimer().now();
  auto slowest = transfers_.end();
  for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
    const Transfer& t = *it->second;
    if (candidate(t) && t.Slow(now) && (slowest == transfers_.end() || t.Pace(now) < slowest->second->Pace(now)))
      slowest = it;
  }
  if (slowest == transfers_.end())
    return false;
  slowest->second->GiveWay("its client answers far slower than its time-outs allow");
  Forget(slowest);
  return true;
}

std::unique_ptr<TftpServer::Transfer> TftpServer::Forget(std::map<std::uint16_t, std::unique_ptr<Transfer>>::iterator at) {
  std::unique_ptr<Transfer> transfer = std::move(at->second);
  transfers_.erase(at);
  if (const auto held = places_.find(transfer->client()); held != places_.end() && --held->second == 0)
    places_.erase(held);
  return transfer;
}

void TftpServer::Retire(std::map<std::uint16_t, std::unique_ptr<Transfer>>::iterator at) {
  std::unique_ptr<Transfer> transfer = Forget(at);
  if (!transfer->landed())
    return;
  // Within the descriptors of the transfers under way and the bound of all.
  while (!dallies_.empty() && dallies_.size() + 1 + 2 * transfers_.size() > 2 * maxTransfers_)
    dallies_.erase(dallies_.begin());
  if (1 + 2 * transfers_.size() > 2 * maxTransfers_)
    return;
  const std::uint64_t serial = transfer->serial();
  const int fd = transfer->ReleaseSocket();
  auto dally = std::make_unique<Dally>(*this, serial, fd, *transfer);
  auto* raw = dally.get();
  dallies_[serial] = std::move(dally);
  raw->Begin();
}

void TftpServer::DallyEnded(std::uint64_t serial) {
  // Not from inside the dally's own promise: it goes on the next turn, unless it gave way already.
  ending_.add(kj::evalLater([this, serial] { dallies_.erase(serial); }));
}

void TftpServer::Drop(std::uint32_t client, std::uint16_t clientPort, const std::string& reason) {
  ++refused_;
  SendDatagram(fd_, client, clientPort, TftpErrorPacketBytes(TftpError::NotDefined, kBusyText));
  LogLimited(Line::Busy, [&] {
    return "refused a request from " + Dotted(client) + ":" + std::to_string(clientPort) + ", told \"Server busy\": " +
           reason;
  });
}

void TftpServer::Finished(std::uint16_t id, std::uint64_t serial) {
  // Not from inside the transfer's own promise: it goes on the next turn, unless it went
  // already (it gave way) and a newer transfer has its id.
  ending_.add(kj::evalLater([this, id, serial] {
    const auto it = transfers_.find(id);
    if (it != transfers_.end() && it->second->serial() == serial)
      Retire(it);
  }));
}

}  // namespace suite::filexfer
