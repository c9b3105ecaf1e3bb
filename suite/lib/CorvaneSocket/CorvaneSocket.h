#pragma once
// The socket of the suite's servers: a SocketThread on the communication port that
// sorts every received datagram into the filters its clients registered. For each
// filter a datagram matches, a copy waits in the filter's queue and the filter's
// message is posted to its target with the queued count and the filter's id; the
// client then takes the copy with GetFilteredPacket on its own thread. A datagram no
// filter matches is dropped.
//
// Thread-safe: filters may be added, removed and emptied from any thread.

#include "suite/lib/CorvaneSocket/CorvaneRegistry.h"
#include "suite/lib/CorvaneSocket/SocketThread.h"
#include "suite/lib/CorvaneSocket/notify/NotifyFilter.h"
#include "suite/lib/CorvaneSocket/util/CvArray.h"

#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace suite::socket {

class CorvaneSocket : public CorvaneRegistry, public SocketThread {
 public:
  static constexpr std::uint16_t kCommunicationPort = 0xFFFF;

  // `port` 0xFFFF means the installation's communication port; its failure text
  // (CorvaneRegistry::GetCommunicationPort) is raised and no socket is made. With
  // `drainWithoutFilters`, received datagrams are dropped while no filter exists;
  // without it they stay for GetRawPacket.
  explicit CorvaneSocket(bool drainWithoutFilters = false, std::uint16_t port = kCommunicationPort);
  ~CorvaneSocket() override;

  // Registers a filter and returns its id: the lowest free slot. `target` must stay
  // alive until the filter is removed or the socket is gone.
  int AddFilteredNotify(NotificationTarget* target, const std::string& messageName, const FilterSpec& spec);
  // Removes the filter with its queued packets; a bad id is refused with
  // "Bad NOTIFY_ID in CorvaneSocket::RemoveFilteredNotify".
  void RemoveFilteredNotify(int id);
  // The filter's oldest queued packet, owned by the caller; nothing when the queue is
  // empty. A bad id is refused with "Bad NOTIFY_ID in CorvaneSocket::GetFilteredPacket".
  std::unique_ptr<RawPacket> GetFilteredPacket(int id);
  // Every packet queued for the filter, oldest first, moved to the end of `into` (one lock for
  // all of them); refuses a bad id as GetFilteredPacket does.
  void GetFilteredPackets(int id, std::deque<std::unique_ptr<RawPacket>>& into);

  // Bounds each filter's queue (at least 1), for filters registered from now on.
  void SetFilterQueueLimit(std::size_t limit);
  // Copies dropped because the filter's queue was full; 0 for a bad id.
  std::uint64_t GetFilterDrops(int id);

 protected:
  bool OnIdle() override;
  bool HandOn(std::span<std::unique_ptr<RawPacket>> packets) override;

 private:
  // Hands the packet to every filter it matches (filterLock_ held).
  void Sort(std::unique_ptr<RawPacket> packet);
  // Gives copy each filter the packet matches but the last, and returns that last one (or null):
  // the last takes the packet itself (filterLock_ held).
  template <class Copy>
  NotifyFilter* MatchingFilters(const RawPacket& packet, Copy copy);
  static std::uint16_t ResolvePort(std::uint16_t port);
  NotifyFilter* FilterAt(int id);  // filterLock_ held
  // A filter's notifications of packets queued in turn, posted together (filterLock_ held).
  struct Run {
    NotifyFilter* filter;
    std::size_t first;  // the queued count its first packet made
    std::size_t count;
  };

  const bool drainWithoutFilters_;
  std::mutex filterLock_;
  int filterCount_ = 0;                                              // guarded by filterLock_
  CvArray<std::unique_ptr<NotifyFilter>> filterSlots_;               // guarded by filterLock_
  std::size_t filterQueueLimit_ = NotifyFilter::kDefaultQueueLimit;  // guarded by filterLock_
  std::vector<Run> runs_;                                            // guarded by filterLock_, kept empty
};

}  // namespace suite::socket
