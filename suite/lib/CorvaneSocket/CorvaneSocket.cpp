#include "suite/lib/CorvaneSocket/CorvaneSocket.h"

#include "suite/lib/CorvaneSocket/SocketError.h"

namespace suite::socket {

std::uint16_t CorvaneSocket::ResolvePort(std::uint16_t port) {
  return port == kCommunicationPort ? CorvaneRegistry().GetCommunicationPort() : port;
}

CorvaneSocket::CorvaneSocket(bool drainWithoutFilters, std::uint16_t port)
    : SocketThread(ResolvePort(port)), drainWithoutFilters_(drainWithoutFilters), filterSlots_(0, 10) {
  StartIdleProcessing();
}

CorvaneSocket::~CorvaneSocket() {
  Shutdown();  // the idle processing must not run while the filters go
  std::lock_guard lock(filterLock_);
  filterSlots_.RemoveAll();
  filterCount_ = 0;
}

int CorvaneSocket::AddFilteredNotify(NotificationTarget* target, const std::string& messageName,
                                     const FilterSpec& spec) {
  const unsigned message = RegisterMessage(messageName);
  std::lock_guard lock(filterLock_);
  int slot = filterSlots_.GetSize();
  if (filterCount_ < filterSlots_.GetSize()) {
    for (int i = 0; i < filterSlots_.GetSize(); ++i) {
      if (!filterSlots_.ElementAt(i)) {
        slot = i;
        break;
      }
    }
  }
  auto filter = std::make_unique<NotifyFilter>(slot, target, message, spec);
  filter->SetQueueLimit(filterQueueLimit_);
  filterSlots_.ElementAt(slot) = std::move(filter);
  ++filterCount_;
  return slot;
}

NotifyFilter* CorvaneSocket::FilterAt(int id) {
  if (static_cast<unsigned>(id) >= static_cast<unsigned>(filterSlots_.GetSize()))
    return nullptr;
  return filterSlots_.ElementAt(id).get();
}

void CorvaneSocket::RemoveFilteredNotify(int id) {
  std::lock_guard lock(filterLock_);
  if (!FilterAt(id))
    Raise("Bad NOTIFY_ID in CorvaneSocket::RemoveFilteredNotify");
  filterSlots_.ElementAt(id).reset();
  --filterCount_;
}

std::unique_ptr<RawPacket> CorvaneSocket::GetFilteredPacket(int id) {
  std::lock_guard lock(filterLock_);
  NotifyFilter* filter = FilterAt(id);
  if (!filter)
    Raise("Bad NOTIFY_ID in CorvaneSocket::GetFilteredPacket");
  return filter->Take();
}

void CorvaneSocket::GetFilteredPackets(int id, std::deque<std::unique_ptr<RawPacket>>& into) {
  std::lock_guard lock(filterLock_);
  NotifyFilter* filter = FilterAt(id);
  if (!filter)
    Raise("Bad NOTIFY_ID in CorvaneSocket::GetFilteredPacket");
  filter->TakeAll(into);
}

void CorvaneSocket::SetFilterQueueLimit(std::size_t limit) {
  std::lock_guard lock(filterLock_);
  filterQueueLimit_ = limit;
}

std::uint64_t CorvaneSocket::GetFilterDrops(int id) {
  std::lock_guard lock(filterLock_);
  NotifyFilter* filter = FilterAt(id);
  return filter ? filter->GetDrops() : 0;
}

bool CorvaneSocket::OnIdle() {
  if (IsStopping())
    return false;
  std::lock_guard lock(filterLock_);
  if (filterCount_ == 0 && !drainWithoutFilters_)
    return false;
  std::unique_ptr<RawPacket> packet = TakeReceivedPacket();
  if (!packet)
    return false;
  Sort(std::move(packet));
  return true;
}

template <class Copy>
NotifyFilter* CorvaneSocket::MatchingFilters(const RawPacket& packet, Copy copy) {
  NotifyFilter* last = nullptr;
  for (int i = 0; filterCount_ != 0 && i < filterSlots_.GetSize(); ++i) {
    NotifyFilter* filter = filterSlots_.ElementAt(i).get();
    if (!filter || !filter->Matches(packet.GetBytes()))
      continue;
    if (last)
      copy(last);
    last = filter;
  }
  return last;
}

bool CorvaneSocket::HandOn(std::span<std::unique_ptr<RawPacket>> packets) {
  if (IsStopping())
    return false;
  std::lock_guard lock(filterLock_);
  // Without filters packets wait in the receive queue for a reader of raw packets.
  if (filterCount_ == 0)
    return false;
  // Each packet goes to its filters as Sort gives it, and the notifications are posted in the
  // same order once all are queued: those of one filter that follow one another as one run.
  runs_.clear();
  const auto note = [this](NotifyFilter* filter, std::size_t queued) {
    if (queued == 0)
      return;  // dropped: no notification
    if (!runs_.empty() && runs_.back().filter == filter && runs_.back().first + runs_.back().count == queued)
      ++runs_.back().count;
    else
      runs_.push_back({filter, queued, 1});
  };
  for (auto& packet : packets) {
    if (NotifyFilter* last =
            MatchingFilters(*packet, [&](NotifyFilter* filter) { note(filter, filter->Add(*packet)); }))
      note(last, last->Add(std::move(packet)));
    packet.reset();
  }
  for (const Run& run : runs_) run.filter->Announce(run.first, run.count);
  runs_.clear();
  return true;
}

void CorvaneSocket::Sort(std::unique_ptr<RawPacket> packet) {
  // Every matching filter but the last gets a copy; the last takes the packet itself.
  if (NotifyFilter* last = MatchingFilters(*packet, [&](NotifyFilter* filter) { filter->Deliver(*packet); }))
    last->Deliver(std::move(packet));
}

}  // namespace suite::socket
