#include "suite/lib/CorvaneSocket/SocketThread.h"

#include "formats/lanAddress.h"
#include "suite/lib/CorvaneSocket/CorvaneRegistry.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/SocketErrorLog.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>

namespace suite::socket {

namespace {

constexpr std::uint32_t kBroadcastIp = 0xFFFFFFFF;
constexpr int kReceiveSocketBuffer = 0x20000;
constexpr int kReceiveBatch = 32;     // datagrams per recvmmsg call
constexpr int kReceivePerPass = 256;  // datagrams read before requests and idle work get a turn
constexpr int kIdleCallsPerPass = 256;
// How long an ending socket waits for room in its buffer for the packets still queued.
constexpr auto kFinalSendBound = std::chrono::seconds(2);
constexpr char kConnectFailed[] = "Could not connect to the network.  TKS Clients require a network connection.";
constexpr char kNetworkError[] = "Network Error.  Check your network connection and click OK to attempt to resume.";

std::uint16_t checkedLength(std::span<const std::uint8_t> data) {
  if (data.data() == nullptr || data.empty() || data.size() > 0xFFFF)
    Raise("Assertion Failed");
  return static_cast<std::uint16_t>(data.size());
}

// "UDP port 7936", or the port the system picks for port 0.
std::string portText(std::uint16_t port) {
  return port == 0 ? std::string("a UDP port the system picks") : "UDP port " + std::to_string(port);
}

std::string dotted(std::uint32_t address) {
  in_addr a{htonl(address)};
  char text[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

void requireGroup(std::uint16_t logicalGroup) {
  if (!formats::isGroupAddress(logicalGroup))
    Raise("That's not a Corvane multicast address!");
}

}  // namespace

SocketThread::SocketThread(std::uint16_t port) : port_(port) {
  std::promise<std::string> started;  // empty text: ready
  auto result = started.get_future();
  thread_ = std::thread([this, &started] {
    std::string failure;
    if (!Initialise(failure)) {
      LogSocketError(failure);
      ShowSocketError("ERROR", kConnectFailed, ReportMessage(failure));
      Finish();
      started.set_value(failure.empty() ? "failed" : failure);
      return;
    }
    started.set_value({});
    Run();
  });
  if (const std::string failure = result.get(); !failure.empty()) {
    thread_.join();
    if (wake_ >= 0)
      ::close(wake_);
    LogSocketError("Socket creation failed");
    // The caller (and a client whose server this is) learns why in words: which socket, which
    // address and the system's reason, as the thread's initialisation said it.
    Raise("Socket creation failed: " + ReportMessage(failure));
  }
}

SocketThread::~SocketThread() {
  Shutdown();
  if (wake_ >= 0)
    ::close(wake_);
}

void SocketThread::Shutdown() {
  if (!thread_.joinable())
    return;
  // The thread stops at the Quit command, after the requests made before it: a datagram
  // queued just before the socket goes (a request answered as sent, then its component
  // released) still goes out, however late the thread gets its turn.
  Post(CommandKind::Quit);
  thread_.join();
}

bool SocketThread::Initialise(std::string& failure) {
  try {
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (wake_ < 0 || epoll_ < 0)
      RaiseSocketError(errno, "Could not create the socket thread's event queue");
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
      RaiseSocketError(errno);
    const int on = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &kReceiveSocketBuffer, sizeof kReceiveSocketBuffer);

    // The socket is bound to every address: here a socket bound to the interface's own
    // address would never receive the datagrams sent to a group. The interface of the
    // settings sends and joins the groups, and is the socket's own address.
    address_ = CorvaneRegistry::GetMulticastInterface();
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port_);
    bound.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
      const int error = errno;
      Raise("Error binding the socket. (" + portText(port_) + " on every address of this machine: " +
            std::strerror(error) + (error == EADDRINUSE ? "; another program holds the port" : "") + ")");
    }
    in_addr interface { htonl(address_) };
    if (::setsockopt(socket_, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface) != 0) {
      const int error = errno;
      Raise("Error selecting a multicast interface (" + dotted(address_) +
            ", the installation's Multicast Interface setting, for the socket of " + portText(port_) + ": " +
            std::strerror(error) +
            (error == EADDRNOTAVAIL || error == EINVAL ? "; no interface of this machine has that address" : "") +
            ")");
    }
    socklen_t length = sizeof bound;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
      Raise("Can't get the socket binding information");
    }
    port_ = ntohs(bound.sin_port);

    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    event.data.fd = socket_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket_, &event);
    return true;
  } catch (const SocketException& e) {
    failure = e.what();
    return false;
  }
}

void SocketThread::Run() {
  try {
    Serve();
  } catch (const SocketException& e) {
    LogSocketError(e.what());
    ShowSocketError("ERROR", e.what());
  } catch (...) {
    LogSocketError("Unknown error");
    ShowSocketError("UNKNOWN ERROR", "Unknown exception in SocketThread::Run.");
  }
  Finish();
}

void SocketThread::Serve() {
  std::array<epoll_event, 4> events{};
  bool idleWanted = false;
  while (true) {
    const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), idleWanted ? 0 : -1);
    if (n < 0 && errno != EINTR)
      RaiseSocketError(errno, "Error waiting for the socket");
    for (int i = 0; i < n; ++i) {
      try {
        if (events[static_cast<std::size_t>(i)].data.fd == wake_) {
          std::uint64_t count = 0;
          [[maybe_unused]] const auto r = ::read(wake_, &count, sizeof count);
          RunCommands();
          continue;
        }
        const std::uint32_t what = events[static_cast<std::size_t>(i)].events;
        if (what & EPOLLERR) {
          int error = 0;
          socklen_t length = sizeof error;
          ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length);
          if (error != 0 && error != ECONNREFUSED)
            RaiseSocketError(error);
        }
        if ((what & EPOLLIN) && !receivingElsewhere_)
          Receive();
        if (what & EPOLLOUT)
          SendQueued();
      } catch (const SocketException& e) {
        ReportAndGoOn(e);
      }
    }
    if (stopping_)
      return;
    if (n > 0 && idleStarted_ && !receivingElsewhere_)
      idleWanted = true;
    for (int i = 0; idleWanted && i < kIdleCallsPerPass; ++i) idleWanted = OnIdle();
  }
}

void SocketThread::ReportAndGoOn(const SocketException& e) {
  LogSocketError(e.what());
  ShowSocketError("ERROR", kNetworkError);
}

void SocketThread::StartIdleProcessing() {
  idleStarted_ = true;
  Post(CommandKind::Idle);  // wakes the thread for whatever arrived meanwhile
}

void SocketThread::Post(CommandKind kind, std::uint32_t group) {
  {
    std::lock_guard lock(commandLock_);
    commands_.push_back({kind, group});
    ++posted_;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto r = ::write(wake_, &one, sizeof one);
}

void SocketThread::RunCommands() {
  while (true) {
    Command command{};
    {
      std::lock_guard lock(commandLock_);
      if (commands_.empty()) {
        requestsDone_.notify_all();
        return;
      }
      command = commands_.front();
      commands_.pop_front();
    }
    // Counted once it has run (or been dropped), whichever way the switch below leaves.
    struct Done {
      SocketThread& thread;
      ~Done() {
        std::lock_guard lock(thread.commandLock_);
        ++thread.carriedOut_;
      }
    } done{*this};
    if (stopping_)
      continue;  // after Quit: requests are dropped
    try {
      switch (command.kind) {
        case CommandKind::Send:
          SendQueued();
          break;
        case CommandKind::Listen:
          Listen(command.group, true);
          break;
        case CommandKind::Unlisten:
          Listen(command.group, false);
          break;
        case CommandKind::Quit:
          SendRemaining();
          stopping_ = true;
          break;
        case CommandKind::Idle:  // only wakes the thread
          break;
        case CommandKind::ReceiveElsewhere:
          receivingElsewhere_ = true;
          WatchWritable(watchingWritable_, true);
          break;
      }
    } catch (const SocketException& e) {
      ReportAndGoOn(e);  // the failed request is dropped; the ones behind it still run
    }
  }
}

void SocketThread::ReceiveOnCaller() {
  Post(CommandKind::ReceiveElsewhere);
  WaitForRequests();
}

bool SocketThread::ReceiveHere() {
  bool drained = true;
  try {
    drained = Receive();
  } catch (const SocketException& e) {
    ReportAndGoOn(e);
  }
  if (!idleStarted_)
    return drained;
  for (int i = 0; i < kIdleCallsPerPass; ++i)
    if (!OnIdle())
      return drained;
  return false;  // more may wait to be processed
}

bool SocketThread::Receive() {
  const std::uint64_t arrival = RawPacket::SystemTimeNow();
  // One buffer of the largest datagram kept for each read of a batch; each datagram read is
  // copied out into a packet of its own size.
  receiving_.resize(static_cast<std::size_t>(kReceiveBatch) * kReceiveBufferSize);
  receivedFrom_.resize(kReceiveBatch);
  std::array<mmsghdr, kReceiveBatch> headers{};
  std::array<iovec, kReceiveBatch> buffers{};
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    buffers[i] = {receiving_.data() + i * kReceiveBufferSize, kReceiveBufferSize};
    headers[i].msg_hdr.msg_iov = &buffers[i];
    headers[i].msg_hdr.msg_iovlen = 1;
  }
  for (int read = 0; read < kReceivePerPass;) {
    for (std::size_t i = 0; i < headers.size(); ++i) {
      headers[i].msg_hdr.msg_name = &receivedFrom_[i];
      headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    const int n = ::recvmmsg(socket_, headers.data(), kReceiveBatch, MSG_DONTWAIT, nullptr);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNREFUSED || errno == EINTR)
        return true;
      char detail[80];
      std::snprintf(detail, sizeof detail, "Error reading a packet. packet_size = %dd. fromlen = %d.", n,
                    static_cast<int>(sizeof(sockaddr_in)));
      RaiseSocketError(errno, detail);
    }
    received_.clear();
    for (int i = 0; i < n; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const auto received = headers[at].msg_len;
      if (received == 0)
        continue;  // an empty datagram carries nothing to deliver
      // A longer datagram keeps its first 1500 bytes.
      const std::span<const std::uint8_t> data(receiving_.data() + at * kReceiveBufferSize,
                                               std::min<unsigned>(received, kReceiveBufferSize));
      received_.push_back(std::make_unique<RawPacket>(receivedFrom_[at], data, socket_, arrival));
    }
    Queue(received_);
    received_.clear();
    read += n;
    if (n < kReceiveBatch)
      return true;
  }
  return false;
}

void SocketThread::Queue(std::span<std::unique_ptr<RawPacket>> packets) {
  if (packets.empty())
    return;
  // Read on the caller's thread, the only one that queues then: datagrams with nothing queued
  // before them skip the queue when the subclass takes them at once.
  if (receivingElsewhere_ && idleStarted_ && notifyEntryCount_.load() == 0) {
    bool empty = false;
    {
      std::lock_guard lock(receiveLock_);
      empty = receiveQueue_.IsEmpty();
    }
    if (empty && HandOn(packets))
      return;
  }
  for (auto& packet : packets) Queue(std::move(packet));
}

void SocketThread::Queue(std::unique_ptr<RawPacket> packet) {
  int pending = 0;
  {
    std::lock_guard lock(receiveLock_);
    if (static_cast<std::size_t>(receiveQueue_.GetCount()) >= receiveQueueLimit_) {
      const auto dropped = ++receiveDrops_;
      if (!dropping_) {
        dropping_ = true;
        LogSocketError("Receive queue full: received packets are being dropped (" + std::to_string(dropped) +
                       " dropped so far)");
      }
      return;
    }
    dropping_ = false;
    receiveQueue_.AddTail(std::move(packet));
    pending = ++pendingCount_;
  }
  std::lock_guard lock(notifyLock_);
  for (CvListIterator<NotifyEntry> it(notifyEntries_, NoLock); it.More();) {
    const NotifyEntry& entry = it.Next()->element;
    if (entry.target) {
      entry.target->Post(entry.message, static_cast<std::uintptr_t>(pending), reinterpret_cast<std::intptr_t>(this));
    } else if (entry.event) {
      entry.event->Set();
    }
  }
}

void SocketThread::SendQueued() {
  while (!stopping_) {
    std::shared_ptr<RawPacket> packet;
    {
      std::lock_guard lock(sendLock_);
      if (sendQueue_.IsEmpty())
        break;
      packet = sendQueue_.PopHead();
    }
    const sockaddr_in& to = packet->GetAddress();
    const auto sent = ::sendto(socket_, packet->GetData(), packet->GetLength(), MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      std::lock_guard lock(sendLock_);
      sendQueue_.AddHead(std::move(packet));
      WatchWritable(true);
      return;
    }
    if (sent < 0) {
      // The packet is dropped; the ones behind it are still sent. The console is told where
      // the packet was going and why it could not leave, in plain words.
      const int error = errno;
      const std::string report = SocketErrorText(NetworkErrorCode(error), "Error sending a packet");
      LogSocketError(report);
      char address[INET_ADDRSTRLEN] = "?";
      ::inet_ntop(AF_INET, &to.sin_addr, address, sizeof address);
      ShowSocketError("ERROR", kNetworkError,
                      "a packet to " + std::string(address) + " port " + std::to_string(ntohs(to.sin_port)) +
                          " could not be sent: " + std::strerror(error));
    }
    packet->MarkDone(sent >= 0);
  }
  WatchWritable(false);
}

void SocketThread::SendRemaining() {
  const auto bound = std::chrono::steady_clock::now() + kFinalSendBound;
  for (SendQueued(); watchingWritable_; SendQueued()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now()).count();
    pollfd writable{socket_, POLLOUT, 0};
    if (left <= 0 || ::poll(&writable, 1, static_cast<int>(left)) < 0)
      return;  // Finish releases the rest as not sent
  }
}

void SocketThread::WatchWritable(bool writable, bool force) {
  if (watchingWritable_ == writable && !force)
    return;
  watchingWritable_ = writable;
  epoll_event event{};
  // Once another thread reads the socket, this one watches it only for room to send.
  event.events = (receivingElsewhere_ ? 0u : static_cast<std::uint32_t>(EPOLLIN)) | (writable ? EPOLLOUT : 0u);
  event.data.fd = socket_;
  ::epoll_ctl(epoll_, EPOLL_CTL_MOD, socket_, &event);
}

void SocketThread::Listen(std::uint32_t group, bool join) {
  {
    std::lock_guard lock(groupLock_);
    CvListIterator<std::uint32_t> it(groups_, NoLock);
    const bool found = it.Find(group);
    if (join && found)
      Raise("Attempted to listen for an address we were already listening for.");
    if (!join && !found)
      Raise("Attempted to stop listening for an address we weren't listening for.");
  }
  if (!formats::isMulticastIp(group))
    Raise("That's not a multicast address!");
  ip_mreq request{};
  request.imr_multiaddr.s_addr = htonl(group);
  request.imr_interface.s_addr = htonl(CorvaneRegistry::GetMulticastInterface());
  if (::setsockopt(socket_, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request, sizeof request) != 0) {
    RaiseSocketError(errno);
  }
  std::lock_guard lock(groupLock_);
  if (join) {
    groups_.AddTail(group);
  } else {
    CvListIterator<std::uint32_t> it(groups_, NoLock);
    if (it.Find(group))
      it.Remove();
  }
}

void SocketThread::WaitForRequests() {
  std::unique_lock lock(commandLock_);
  const std::uint64_t made = posted_;
  requestsDone_.wait(lock, [&] { return carriedOut_ >= made || ended_; });
}

void SocketThread::Finish() {
  {
    std::lock_guard lock(commandLock_);
    ended_ = true;
  }
  requestsDone_.notify_all();
  if (socket_ >= 0 && ::close(socket_) != 0)
    LogSocketError(SocketErrorText(NetworkErrorCode(errno)));
  {
    std::lock_guard lock(receiveLock_);
    while (!receiveQueue_.IsEmpty()) receiveQueue_.RemoveHead();
  }
  {
    std::lock_guard lock(sendLock_);
    while (!sendQueue_.IsEmpty()) sendQueue_.PopHead()->MarkDone(false);
  }
  {
    std::lock_guard lock(notifyLock_);
    while (!notifyEntries_.IsEmpty()) notifyEntries_.RemoveHead();
    notifyEntryCount_ = 0;
  }
  if (epoll_ >= 0)
    ::close(epoll_);
  epoll_ = -1;
  // The eventfd stays open until the object goes, so that late requests find it.
}

void SocketThread::ListenFor(std::uint16_t logicalGroup) {
  requireGroup(logicalGroup);
  ListenForIp(formats::groupAddressToIp(logicalGroup));
}

void SocketThread::StopListeningFor(std::uint16_t logicalGroup) {
  requireGroup(logicalGroup);
  StopListeningForIp(formats::groupAddressToIp(logicalGroup));
}

void SocketThread::ListenForIp(std::uint32_t groupIp) {
  Post(CommandKind::Listen, groupIp);
}

void SocketThread::StopListeningForIp(std::uint32_t groupIp) {
  Post(CommandKind::Unlisten, groupIp);
}

void SocketThread::Send(std::shared_ptr<RawPacket> packet) {
  if (!packet)
    Raise("Assertion Failed");
  packet->SetSocket(socket_);
  packet->MarkQueued();
  {
    std::lock_guard lock(sendLock_);
    sendQueue_.AddTail(std::move(packet));
  }
  Post(CommandKind::Send);
}

void SocketThread::SendTo(std::uint32_t ip, std::uint16_t port, std::span<const std::uint8_t> data) {
  checkedLength(data);
  Send(std::make_shared<RawPacket>(ip, port, data));
}

void SocketThread::SendTo(std::uint32_t ip, std::span<const std::uint8_t> data) {
  SendTo(ip, port_, data);
}

void SocketThread::SendToGroup(std::uint16_t logicalGroup, std::uint16_t port, std::span<const std::uint8_t> data) {
  requireGroup(logicalGroup);
  SendTo(formats::groupAddressToIp(logicalGroup), port, data);
}

void SocketThread::SendToGroup(std::uint16_t logicalGroup, std::span<const std::uint8_t> data) {
  SendToGroup(logicalGroup, port_, data);
}

void SocketThread::Broadcast(std::uint16_t port, std::span<const std::uint8_t> data) {
  SendTo(kBroadcastIp, port, data);
}

void SocketThread::Broadcast(std::span<const std::uint8_t> data) {
  SendTo(kBroadcastIp, port_, data);
}

std::uint16_t SocketThread::GetNextPacketSize() {
  std::lock_guard lock(receiveLock_);
  return receiveQueue_.IsEmpty() ? 0 : receiveQueue_.GetHead()->element->GetLength();
}

std::uint16_t SocketThread::GetNextPacket(std::span<std::uint8_t> buffer) {
  if (buffer.data() == nullptr || buffer.empty())
    Raise("Assertion Failed");
  auto packet = GetRawPacket();
  if (!packet)
    return 0;
  const std::uint16_t length = packet->GetLength();
  std::memcpy(buffer.data(), packet->GetData(), std::min<std::size_t>(length, buffer.size()));
  return length;
}

bool SocketThread::IsPacketAvailable() {
  std::lock_guard lock(receiveLock_);
  return !receiveQueue_.IsEmpty();
}

std::unique_ptr<RawPacket> SocketThread::GetRawPacket() {
  std::lock_guard lock(receiveLock_);
  if (receiveQueue_.IsEmpty())
    return nullptr;
  --pendingCount_;
  return receiveQueue_.PopHead();
}

std::unique_ptr<RawPacket> SocketThread::TakeReceivedPacket() {
  std::lock_guard lock(receiveLock_);
  if (receiveQueue_.IsEmpty())
    return nullptr;
  return receiveQueue_.PopHead();
}

std::shared_ptr<NotifyEvent> SocketThread::NotifyMe(NotificationTarget* target, const std::string& name) {
  NotifyEntry entry{target, 0, nullptr, name};
  if (target)
    entry.message = RegisterMessage(name);
  else
    entry.event = NotifyEvent::Open(name);
  auto event = entry.event;
  // The entry is looked at and listed under the notify lock, which a datagram's arrival takes
  // after it has counted the datagram: either the look here sees it pending, or the arrival
  // finds the entry listed and sets its event. Looked at before the lock, a datagram counted
  // in between set no event and left the waiter to its bound.
  std::lock_guard lock(notifyLock_);
  if (event) {
    std::lock_guard receiving(receiveLock_);
    if (pendingCount_ != 0)
      event->Set();
    else
      event->Reset();
  }
  notifyEntries_.AddTail(std::move(entry));
  ++notifyEntryCount_;
  return event;
}

void SocketThread::UnNotifyMe(NotificationTarget* /*target*/, const std::string& name) {
  std::lock_guard lock(notifyLock_);
  for (CvListIterator<NotifyEntry> it(notifyEntries_, NoLock); it.More(); it.Next()) {
    if (it.Current()->element.name == name) {
      it.Remove();
      --notifyEntryCount_;
      return;
    }
  }
  Raise("Invalid window or message");
}

std::uint32_t SocketThread::GetMyAddress() const {
  if (address_ != 0)
    return address_;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0)
    return 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
    return 0;
  const std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return ip;
}

bool SocketThread::IsListeningFor(std::uint16_t logicalGroup) {
  std::lock_guard lock(groupLock_);
  CvListIterator<std::uint32_t> it(groups_, NoLock);
  return it.Find(formats::groupAddressToIp(logicalGroup));
}

void SocketThread::SetReceiveQueueLimit(std::size_t limit) {
  std::lock_guard lock(receiveLock_);
  receiveQueueLimit_ = std::max<std::size_t>(limit, 1);
}

}  // namespace suite::socket
