#pragma once
// A TFTP server (RFC 1350) on an event loop: read and write requests in 512-byte blocks,
// each transfer on a port of its own, a block sent again after a time-out (at most five
// times), options declined. What a request may do is TftpRules'; every refusal and every
// malformed packet is logged and counted. A request repeated from the address and port of a
// transfer under way is that client's retransmission of it: the transfer's first packet is sent
// again while the client has not answered it, and nothing more starts. Transfers under way are
// bounded, in all and per client address, so that no client's requests take every descriptor or
// every transfer. At a bound a transfer gives way to the new request: first the oldest one whose
// client never answered (a request forged from an address that cannot hear the answer, or a client
// long gone), of the address that holds the most places, once what waits on its port has been
// read (an answer read there keeps the transfer); else the one whose client answers far slower
// than its time-outs allow (fewer than two blocks a time-out, after a time-out's time), so that a
// client that answers at a useful pace always gets a place. A transfer whose client answered at
// that pace keeps its place whatever arrives; a request for which no place can be made is told
// "Server busy", never left unanswered. A transfer ended for any reason but its client's own
// error tells its client so with an error packet (one that gave way: "Server busy"), and so does
// a server that stops. The log says each transfer whose client answered (its start at the first
// answer, its end); lines that outside packets cause one each (refusals, strays, transfers never
// answered, requests past the bounds) are written a few at once, then at most one a second of a
// kind, with a count of those left out. An upload is written to a temporary file of its own and acknowledged last
// once it is in place. After that last acknowledgement the upload's port stays open a while (it
// dallies): a client whose copy of it was lost sends its last block again and is acknowledged
// again, the file untouched. A port that dallies holds no transfer's place, and gives way to a new
// transfer that needs its descriptor. Lives on the loop that runs it; not thread-safe.

#include <kj/async-io.h>
#include <kj/async-unix.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "suite/servers/FileXferServer/tftp/TftpRules.h"

namespace suite::filexfer {

// What the server reports of its transfers, on its loop. `client` in host byte order.
class TftpEvents {
 public:
  virtual ~TftpEvents() = default;
  virtual void Started(std::uint32_t client, std::uint16_t transfer, const std::string& path, std::uint32_t size,
                       bool write) = 0;
  virtual void Progress(std::uint32_t client, std::uint16_t transfer, std::uint32_t blocks, std::uint32_t bytes) = 0;
  // status 2 succeeded, 3 failed (text), 4 a block timed out and was sent again.
  virtual void Status(std::uint32_t client, std::uint16_t transfer, std::uint16_t status, std::uint32_t timeouts,
                      const std::string& text) = 0;
};

class TftpServer {
 public:
  struct Options {
    std::uint32_t address = 0;  // host byte order; 0: every interface
    std::uint16_t port = 69;
    std::chrono::milliseconds retransmit{1000};
    int retries = 5;
    // Transfers under way at once, each holding two descriptors (its socket, its file); 0: as
    // many as the process's descriptor limit leaves room for (TransferBound()).
    std::size_t maxTransfers = 0;
    // Transfers under way at once for one client address.
    std::size_t maxPerClient = 8;
  };

  // Binds the port; throws std::system_error when it cannot.
  TftpServer(kj::AsyncIoContext& io, Options options, TftpRules rules, TftpEvents& events,
             std::function<void(const std::string&)> log);
  ~TftpServer();
  TftpServer(const TftpServer&) = delete;
  TftpServer& operator=(const TftpServer&) = delete;

  std::uint16_t port() const { return port_; }
  TftpRules& rules() { return rules_; }
  // Refused and dropped requests and malformed or unexpected packets so far.
  std::uint64_t refused() const { return refused_; }
  // The transfers under way it admits at once.
  std::size_t maxTransfers() const { return maxTransfers_; }

  class Transfer;
  class Dally;

 private:
  friend class Transfer;
  friend class Dally;
  void Receive();
  kj::Promise<void> ReceiveLoop();
  void Handle(std::uint32_t client, std::uint16_t clientPort, std::span<const std::uint8_t> datagram);
  // Ends the transfer of `serial` on the next turn, unless another one took its id meanwhile.
  void Finished(std::uint16_t id, std::uint64_t serial);
  // Removes an ended transfer from the table; an upload that landed leaves its port dallying.
  void Retire(std::map<std::uint16_t, std::unique_ptr<Transfer>>::iterator at);
  // Takes a transfer out of the table (and out of its address's count of places); it ends with what
  // is returned.
  std::unique_ptr<Transfer> Forget(std::map<std::uint16_t, std::unique_ptr<Transfer>>::iterator at);
  // Ends the dally of `serial` on the next turn.
  void DallyEnded(std::uint64_t serial);
  // The transfer under way that a request from the client's address and port repeats, if any.
  Transfer* Repeated(std::uint32_t client, std::uint16_t clientPort, const TftpRequest& request);
  // Makes a place for a new transfer of the client: true when one is free, or once a transfer (of
  // the client's address when its places are full) gave way.
  bool MakeRoom(std::uint32_t client, std::uint16_t clientPort);
  // Ends the transfer that gives way to a new request at a bound (of `client`'s address only, or of
  // any); false when every one moves at a useful pace.
  bool GiveWay(bool ofClient, std::uint32_t client);
  // A request past a bound: counted, told "Server busy", and logged at most once a second.
  void Drop(std::uint32_t client, std::uint16_t clientPort, const std::string& reason);
  void Log(const std::string& text) {
    if (log_)
      log_(text);
  }
  // The lines that outside packets cause one each: of each kind a few at once, then one a second
  // (a flood of them is written as a line a second, with the count of those left out).
  enum class Line : std::uint8_t { Refused, Repeated, Stray, Unanswered, Busy, kKinds };
  static constexpr double kLinesAtOnce = 10;
  template <typename Text>
  void LogLimited(Line kind, Text text) {
    if (log_ == nullptr)
      return;
    auto& limit = limits_[static_cast<std::size_t>(kind)];
    const auto now = io_.provider->getTimer().now();
    KJ_IF_MAYBE (last, limit.at) {
      limit.credit = std::min(kLinesAtOnce, limit.credit + static_cast<double>((now - *last) / kj::MILLISECONDS) / 1000);
    }
    limit.at = now;
    if (limit.credit < 1) {
      ++limit.unlogged;
      return;
    }
    limit.credit -= 1;
    std::string line = text();
    if (limit.unlogged != 0)
      line += " (" + std::to_string(limit.unlogged) + " more such lines left out since the last one)";
    log_(line);
    limit.unlogged = 0;
  }

  kj::AsyncIoContext& io_;
  Options options_;
  TftpRules rules_;
  TftpEvents& events_;
  std::function<void(const std::string&)> log_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  kj::Own<kj::UnixEventPort::FdObserver> observer_;
  kj::Promise<void> receiving_ = nullptr;
  std::map<std::uint16_t, std::unique_ptr<Transfer>> transfers_;
  std::unordered_map<std::uint32_t, std::size_t> places_;  // transfers under way of each address
  // Landed uploads' ports that dally, by their transfer's serial (the oldest first).
  std::map<std::uint64_t, std::unique_ptr<Dally>> dallies_;
  std::uint16_t nextId_ = 1;
  std::uint64_t nextSerial_ = 1;  // transfers in the order they started
  std::uint64_t refused_ = 0;
  std::size_t maxTransfers_ = 0;
  struct Limit {
    double credit = kLinesAtOnce;  // lines that may be written now, one more each second
    kj::Maybe<kj::TimePoint> at;   // when the credit was counted
    std::uint64_t unlogged = 0;    // left out since the last line written
  };
  Limit limits_[static_cast<std::size_t>(Line::kKinds)];
  kj::TaskSet ending_;
  class Errors : public kj::TaskSet::ErrorHandler {
   public:
    void taskFailed(kj::Exception&&) override {}
  } errors_;
};

// Transfers under way a server admits at once under a limit of `descriptors` open descriptors:
// two each, after the room kept for what the server itself needs (its sockets, its log, a
// component's connections), and at most 256.
std::size_t TransferBound(std::uint64_t descriptors);

// The errno of OpenToSend for a name that is not a plain file.
inline constexpr int kNotAPlainFile = EINVAL;
// Opens the file `path` (relative, '/' separators) beneath the folder `dir` to be sent, never
// following a link and never waiting: a named pipe, a device, a socket or a folder, swapped in
// after the rules looked at the name, is refused (kNotAPlainFile). The descriptor, blocking, or -1 with
// errno.
int OpenToSend(int dir, const std::string& path);

// Sends `datagram` from `fd` to the address (host byte order) and port.
void SendDatagram(int fd, std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram);
// A non-blocking UDP socket bound to the address and port (0: any); throws std::system_error.
int BindUdp(std::uint32_t address, std::uint16_t port);

}  // namespace suite::filexfer
