#pragma once
// One UDP socket of the control network, served by a worker thread of its own. All
// reading, writing, joining and leaving of groups happens on that thread; any other
// thread may queue packets to send, ask to join or leave a group, take received
// packets, or ask to be told when packets arrive. Requests reach the thread through a
// command queue woken by an eventfd; the socket's readiness through epoll.
//
// The receive queue is bounded: when it is full, newly arrived datagrams are dropped,
// counted, and each run of drops is written to the socket error log.
//
// Thread-safe, except that the object must not be destroyed while another thread uses it.

#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/messages/RawPacket.h"
#include "suite/lib/CorvaneSocket/notify/NotificationTarget.h"
#include "suite/lib/CorvaneSocket/notify/NotifyEvent.h"
#include "suite/lib/CorvaneSocket/util/CvList.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace suite::socket {

class SocketThread {
 public:
  static constexpr int kReceiveBufferSize = 1500;  // longer datagrams arrive cut to this
  static constexpr std::size_t kDefaultReceiveQueueLimit = 4096;

  // Binds the socket to `port` (0: any free port) on the multicast interface of the
  // settings, and starts the thread. Raises SocketException "Socket creation failed"
  // when the socket cannot be made or bound; the reason is in the socket error log.
  explicit SocketThread(std::uint16_t port = 0);
  // Stops the thread once it has carried out the requests made before: the packets queued
  // are sent (waiting at most two seconds for room in the socket's buffer); any that still
  // cannot go are released as not sent.
  virtual ~SocketThread();
  SocketThread(const SocketThread&) = delete;
  SocketThread& operator=(const SocketThread&) = delete;

  // Joining and leaving groups by logical address; an address without bit 15 is refused
  // with "That's not a Corvane multicast address!". Both return at once; failures on
  // the socket thread go to the socket error log.
  void ListenFor(std::uint16_t logicalGroup);
  void StopListeningFor(std::uint16_t logicalGroup);
  // The same by IPv4 group address in host byte order.
  void ListenForIp(std::uint32_t groupIp);
  void StopListeningForIp(std::uint32_t groupIp);
  // Returns once the socket thread has carried out every request made before the call (a
  // group joined, say), or has ended. Joining is the thread's work: without this wait a
  // caller that announces itself ready at once may be sent datagrams for the group before
  // the socket belongs to it, and those are lost. Never call it on the socket thread.
  void WaitForRequests();

  // Queues a packet. The socket thread releases it once sent, unless the caller keeps
  // its own reference and waits with RawPacket::WaitDone. Refuses no packet and empty data.
  void Send(std::shared_ptr<RawPacket> packet);
  // To an IPv4 address (host byte order) and port.
  void SendTo(std::uint32_t ip, std::uint16_t port, std::span<const std::uint8_t> data);
  // To an IPv4 address on the socket's own port.
  void SendTo(std::uint32_t ip, std::span<const std::uint8_t> data);
  // To a group by logical address, on `port` or the socket's own port; an address
  // without bit 15 is refused.
  void SendToGroup(std::uint16_t logicalGroup, std::uint16_t port, std::span<const std::uint8_t> data);
  void SendToGroup(std::uint16_t logicalGroup, std::span<const std::uint8_t> data);
  // To 255.255.255.255 on `port` or the socket's own port.
  void Broadcast(std::uint16_t port, std::span<const std::uint8_t> data);
  void Broadcast(std::span<const std::uint8_t> data);

  // Length of the oldest received packet; 0 when none waits.
  std::uint16_t GetNextPacketSize();
  // Takes the oldest received packet, copies at most buffer.size() bytes of it and
  // returns its full length; 0 when none waits. An empty buffer is refused.
  std::uint16_t GetNextPacket(std::span<std::uint8_t> buffer);
  bool IsPacketAvailable();
  // Takes the oldest received packet; the caller owns it. Nothing when none waits.
  std::unique_ptr<RawPacket> GetRawPacket();

  // Asks to be told of every received packet: with a target, Post(message registered
  // under `name`, pending count, this socket) on the socket thread; without one, the
  // named NotifyEvent is set (and set at once when packets are pending). The target
  // must stay alive until UnNotifyMe. Returns the event of the entry, if any.
  std::shared_ptr<NotifyEvent> NotifyMe(NotificationTarget* target, const std::string& name);
  // Removes the first entry with `name`; refuses a name no entry has with "Invalid window or message".
  void UnNotifyMe(NotificationTarget* target, const std::string& name);

  // The bound address when it is not 0, else the first IPv4 address of the host
  // name; 0 when that cannot be resolved. Host byte order.
  std::uint32_t GetMyAddress() const;
  // Whether the socket has joined the group (the request has run on the socket thread).
  bool IsListeningFor(std::uint16_t logicalGroup);
  std::uint16_t GetPort() const { return port_; }

  // Bounds the receive queue (at least 1).
  void SetReceiveQueueLimit(std::size_t limit);
  // Datagrams dropped because the receive queue was full.
  std::uint64_t GetReceiveDrops() const { return receiveDrops_.load(); }

  // Hands the reading of the socket to the calling thread, for a caller whose own thread takes
  // every datagram anyway (a server's loop): one thread is woken a burst, not the socket thread
  // and then the caller's. Returns once the socket thread has stopped reading (and processing
  // what arrived, OnIdle); from then on the caller calls ReceiveHere whenever
  // ReceiveDescriptor() becomes readable. Sending, groups and requests stay the socket thread's.
  void ReceiveOnCaller();
  int ReceiveDescriptor() const { return socket_; }
  // On the thread that took the reading: reads the datagrams waiting and processes them
  // (OnIdle) as the socket thread would; true once the socket gave all it had, false where a
  // pass's worth was read and more may wait (call again after other work had its turn). A
  // failure to read is logged and shown, as on the socket thread.
  bool ReceiveHere();

 protected:
  // Called on the socket thread when no request or datagram waits, once a subclass has
  // called StartIdleProcessing. Returns true to be called again before the thread
  // waits. A SocketException raised here ends the thread.
  virtual bool OnIdle() { return false; }
  // A subclass calls this at the end of its constructor: the thread serves from the
  // base's construction on, but must not call OnIdle on a half-made object.
  void StartIdleProcessing();
  bool IsStopping() const { return stopping_.load(); }
  // Takes the oldest received packet for the idle processing, leaving the pending count.
  std::unique_ptr<RawPacket> TakeReceivedPacket();
  // On the thread that took the reading (ReceiveHere), for the datagrams of one read (in the
  // order they came) when nothing waits queued before them and nobody is told of raw packets
  // (NotifyMe): a subclass may process them at once, as its idle processing would once it had
  // taken them from the queue, and take them all; false leaves them all to be queued.
  virtual bool HandOn(std::span<std::unique_ptr<RawPacket>> /*packets*/) { return false; }
  // Ends the thread; a subclass calls it first in its destructor so that its idle
  // processing never runs on a half-destroyed object. Safe to call twice.
  void Shutdown();

 private:
  enum class CommandKind { Send, Listen, Unlisten, Idle, Quit, ReceiveElsewhere };
  struct Command {
    CommandKind kind;
    std::uint32_t group;
  };
  struct NotifyEntry {
    NotificationTarget* target;
    unsigned message;
    std::shared_ptr<NotifyEvent> event;
    std::string name;
  };

  void Post(CommandKind kind, std::uint32_t group = 0);
  void Run();
  bool Initialise(std::string& failure);
  void Serve();
  void RunCommands();
  static void ReportAndGoOn(const SocketException& e);
  // Reads what waits (at most a pass's worth); true once the socket gave all it had.
  bool Receive();
  void SendQueued();
  void SendRemaining();  // at Quit
  void Listen(std::uint32_t group, bool join);
  void WatchWritable(bool writable, bool force = false);
  // The datagrams of one read, handed on (HandOn) or queued.
  void Queue(std::span<std::unique_ptr<RawPacket>> packets);
  void Queue(std::unique_ptr<RawPacket> packet);
  void Finish();

  std::atomic<bool> stopping_{false};
  std::atomic<bool> idleStarted_{false};
  std::atomic<bool> receivingElsewhere_{false};  // ReceiveOnCaller: set on the socket thread
  std::uint16_t port_;
  std::uint32_t address_ = 0;  // bound interface, host byte order; written before the thread is ready
  int socket_ = -1;            // used only by the socket thread once it is ready
  int epoll_ = -1;
  int wake_ = -1;  // eventfd of the command queue
  bool watchingWritable_ = false;
  std::thread thread_;

  std::mutex commandLock_;
  std::deque<Command> commands_;  // guarded by commandLock_
  std::uint64_t posted_ = 0;      // requests made, guarded by commandLock_
  std::uint64_t carriedOut_ = 0;  // requests done or dropped, guarded by commandLock_
  bool ended_ = false;            // the thread has finished, guarded by commandLock_
  std::condition_variable requestsDone_;

  // What recvmmsg reads into, of the thread that reads the socket: each datagram is then copied
  // into a packet of its own size (most are a few dozen bytes, not the buffer's 1500).
  std::vector<std::uint8_t> receiving_;
  std::vector<sockaddr_in> receivedFrom_;
  std::vector<std::unique_ptr<RawPacket>> received_;  // the packets of one read, kept empty
  std::mutex receiveLock_;
  CvList<std::unique_ptr<RawPacket>> receiveQueue_;            // guarded by receiveLock_
  int pendingCount_ = 0;                                       // guarded by receiveLock_
  std::size_t receiveQueueLimit_ = kDefaultReceiveQueueLimit;  // guarded by receiveLock_
  bool dropping_ = false;                                      // guarded by receiveLock_
  std::atomic<std::uint64_t> receiveDrops_{0};

  std::mutex sendLock_;
  CvList<std::shared_ptr<RawPacket>> sendQueue_;  // guarded by sendLock_

  std::mutex groupLock_;
  CvList<std::uint32_t> groups_;  // guarded by groupLock_

  std::mutex notifyLock_;
  CvList<NotifyEntry> notifyEntries_;  // guarded by notifyLock_
  std::atomic<int> notifyEntryCount_{0};  // notifyEntries_'s count, written under notifyLock_
};

}  // namespace suite::socket
