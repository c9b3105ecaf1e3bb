#include "RouterControl/protocols/tnp/npConnectionTable.h"

#include <sys/socket.h>

namespace rc {

NpConnectionTable::NpConnectionTable(ShutDown shutDown)
    : shutDown(shutDown ? std::move(shutDown) : [](int socket) { ::shutdown(socket, SHUT_RDWR); }) {}

std::vector<int> NpConnectionTable::Configure(std::span<const Panel> panels) {
  rtos::LockGuard lock(mutex);
  Entry next[kEntries];
  int n = 0;
  for (const Panel& p : panels) {
    if (n == kEntries)
      break;
    if (p.address == 0)
      continue;
    next[n++].panel = p;
  }
  std::vector<int> closed;
  for (Entry& old : entries) {
    if (old.socket == 0)
      continue;
    Entry* kept = nullptr;
    for (int i = 0; i < n && kept == nullptr; ++i)
      if (next[i].panel == old.panel && next[i].socket == 0)
        kept = &next[i];
    if (kept != nullptr) {
      kept->socket = old.socket;
      kept->ctrl = old.ctrl;
    } else {
      shutDown(old.socket);
      closed.push_back(old.socket);
    }
  }
  for (int i = 0; i < kEntries; ++i) entries[i] = next[i];
  return closed;
}

bool NpConnectionTable::ConnectionAllowed(std::uint32_t address) const {
  rtos::LockGuard lock(mutex);
  for (const Entry& e : entries)
    if (e.panel.panel != kNone && e.panel.address == address)
      return true;
  return false;
}

std::optional<NpConnectionTable::Admission> NpConnectionTable::Admit(std::uint32_t address, int socket) {
  rtos::LockGuard lock(mutex);
  for (Entry& e : entries) {
    if (e.panel.panel == kNone || e.panel.address != address)
      continue;
    Admission admission{e.panel, e.socket};
    if (e.socket != 0)
      shutDown(e.socket);
    e.socket = socket;
    e.ctrl = nullptr;
    return admission;
  }
  return std::nullopt;
}

bool NpConnectionTable::SetCtrl(std::uint16_t panel, int socket, NpLanCtrl* ctrl) {
  rtos::LockGuard lock(mutex);
  for (Entry& e : entries) {
    if (e.panel.panel == panel && e.socket == socket && socket != 0) {
      e.ctrl = ctrl;
      return true;
    }
  }
  return false;
}

std::optional<std::uint16_t> NpConnectionTable::GetConnectionIndex(int socket, std::uint16_t panel) const {
  rtos::LockGuard lock(mutex);
  for (const Entry& e : entries)
    if (socket != 0 && e.socket == socket && e.panel.panel == panel && e.panel.address != 0)
      return e.panel.index;
  return std::nullopt;
}

bool NpConnectionTable::WithConnection(std::uint16_t index, const std::function<void(NpLanCtrl&)>& send) const {
  rtos::LockGuard lock(mutex);
  for (const Entry& e : entries) {
    if (e.panel.panel == kNone || e.panel.index != index || e.panel.address == 0 || e.socket == 0)
      continue;
    if (e.ctrl == nullptr)
      return false;
    send(*e.ctrl);
    return true;
  }
  return false;
}

void NpConnectionTable::CloseConnection(int socket) {
  rtos::LockGuard lock(mutex);
  for (Entry& e : entries) {
    if (socket != 0 && e.socket == socket) {
      e.socket = 0;
      e.ctrl = nullptr;
    }
  }
}

std::vector<int> NpConnectionTable::CloseAll() {
  rtos::LockGuard lock(mutex);
  std::vector<int> closed;
  for (Entry& e : entries) {
    if (e.socket != 0) {
      shutDown(e.socket);
      closed.push_back(e.socket);
    }
    e.socket = 0;
    e.ctrl = nullptr;
  }
  return closed;
}

std::vector<NpConnectionTable::Entry> NpConnectionTable::Entries() const {
  rtos::LockGuard lock(mutex);
  std::vector<Entry> list;
  for (const Entry& e : entries)
    if (e.panel.panel != kNone)
      list.push_back(e);
  return list;
}

}  // namespace rc
