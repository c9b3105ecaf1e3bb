#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/serial/escpLine.h"
#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "formats/bigEndian.h"
#include "formats/littleEndian.h"

namespace bsp {
namespace {

constexpr int kSlots = SerialCardHardware::kSlots;
constexpr std::uint32_t kAreaIn[3] = {0x3000, 0x2000, 0x0000};   // written by the card
constexpr std::uint32_t kAreaOut[3] = {0x3800, 0x2800, 0x1000};  // written by the host
constexpr std::uint16_t kCapacity[3] = {2046, 2046, 4094};
constexpr std::uint16_t kReasonOf[3] = {4, 2, 1};
constexpr std::size_t kRecord = 100;


std::atomic_ref<std::uint16_t> countWord(std::uint8_t* window, std::uint32_t offset) {
  return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(window + offset));
}

std::string fieldText(const std::uint8_t* p, std::size_t width) {
  const char* text = reinterpret_cast<const char*>(p);
  return std::string(text, strnlen(text, width));
}

struct StoredFile {
  std::array<std::uint8_t, kRecord> record{};
  std::vector<std::uint8_t> data;
  std::string name() const { return fieldText(record.data() + 17, 66); }
  std::uint32_t crc() const { return formats::readLittleEndian32(record.data()); }
  std::uint32_t size() const { return formats::readLittleEndian32(record.data() + 4); }
};

struct Port {
  bool open = false;
  std::uint32_t baud = 0;
  std::uint8_t first = 0, second = 0;
  std::string name;
};

struct Outgoing {
  int channel;
  std::vector<std::uint8_t> bytes;
  std::uint16_t count;
  std::uint16_t reason;
};

struct Reply {
  std::uint64_t dueNs;
  std::vector<std::uint8_t> bytes;
};

// A panel line on a pseudo-terminal (a "pty" port).
struct PtyLine {
  int master = -1;
  std::string name;            // the slave side
  std::filesystem::path link;  // DIR/port<n>, removed at stop
  rtos::TASK_ID reader = 0;
  std::uint32_t badFrames = 0;  // under the emulator's lock
};

struct Card {
  bool emulated = false;
  std::array<PtyLine, 8> lines{};
  std::deque<Reply> replies;  // router answers waiting for their field
  EmulatedCard spec;
  bool loader = false, app = false;
  unsigned resetsSeen = 0, bootedRelease = 0;
  std::map<std::string, StoredFile> files;
  std::map<std::uint32_t, StoredFile> handles;
  std::uint32_t nextHandle = 1;
  std::uint16_t missing = 1;
  int openStatus = -1;  // forced status of every port open, -1 none
  bool sendsReady = true;
  std::array<int, 13> commands{};
  std::array<Port, 8> ports{};
  // What each port's router holds: input by (physical level << 16 | physical output). The
  // router is a box of its own: a card reset leaves it as it is.
  std::array<std::map<std::uint32_t, std::uint16_t>, 8> crosspoints;
  std::uint32_t time[5] = {};
  std::uint8_t config[28] = {};
  std::int32_t debug = 0, level = 0, channel = 0;
  std::uint32_t infoId = 1;
  std::uint64_t appStartNs = 0;
  std::deque<Outgoing> out;
  std::vector<std::pair<std::uint32_t, std::string>> infoReceived;
  std::vector<std::vector<std::uint8_t>> responses;
};

struct Emulator {
  rtos::Mutex lock;
  Card cards[kSlots];
  // The card's reset line as the host moved it, kept under the interrupt lock by the
  // listener: holds and releases counted, and whether the window held a loader at the
  // latest release (what the card's processor would have found there).
  struct Line {
    bool held = true;
    unsigned resets = 0, releases = 0;
    bool loaderAtRelease = false;
  } lines[kSlots];
  // In real time, the data messages the host wrote, taken from the window by the card as the
  // host's interrupt came (under the interrupt lock), oldest first: a card's processor empties
  // its write area at once, so that the host's next message finds it free.
  std::deque<std::vector<std::uint8_t>> latched[kSlots];
  rtos::SEM_ID wake = nullptr;
  rtos::TASK_ID task = 0;
  std::atomic<bool> stopping{false};
};

Emulator& emu() {
  static Emulator e;
  return e;
}

SerialCardHardware& cardHardware() {
  return SerialCardHardware::Instance();
}

// The card's number as the host counts cards: installed in slot order.
int cardNumber(int slot) {
  int n = 0;
  for (int s = 0; s < slot; ++s) n += cardHardware().Present(s);
  return n;
}

void queueInfo(Card& c, std::uint32_t type, const std::string& text) {
  std::vector<std::uint8_t> bytes(8 + text.size() + 1, 0);
  formats::writeLittleEndian32(bytes.data() + 0, c.infoId++);
  formats::writeLittleEndian32(bytes.data() + 4, type);
  std::memcpy(bytes.data() + 8, text.data(), text.size());
  c.out.push_back({1, bytes, static_cast<std::uint16_t>(bytes.size()), 2});
}

const StoredFile* findFile(const Card& c, const std::uint8_t* record) {
  auto it = c.files.find(fieldText(record + 17, 66));
  if (it == c.files.end() || it->second.crc() != formats::readLittleEndian32(record)) return nullptr;
  return &it->second;
}

std::vector<std::uint8_t> metrics(const Card& c) {
  std::vector<std::uint8_t> block(576, 0);
  const std::uint64_t upNs = c.app ? hostMonotonicNs() - c.appStartNs : 0;
  formats::writeLittleEndian32(block.data() + 16, static_cast<std::uint32_t>(upNs / 1'000'000'000ull));
  formats::writeLittleEndian32(block.data() + 20, 4096);
  for (int p = 0; p < 8; ++p) {
    const Port& port = c.ports[p];
    if (!port.open) continue;
    const std::size_t at = 32 + 68 * p;
    block[at] = 2;
    std::memcpy(block.data() + at + 1, &port.baud, 4);
    block[at + 5] = 8;
    block[at + 6] = port.second;
    block[at + 7] = port.first;
    std::memcpy(block.data() + at + 8, port.name.data(), std::min<std::size_t>(port.name.size(), 31));
  }
  return block;
}

std::vector<std::uint8_t> answerControl(Card& c, const std::uint8_t* req, std::uint16_t count) {
  const std::uint16_t command = formats::readLittleEndian16(req + 2);
  std::vector<std::uint8_t> resp(4, 0);
  formats::writeLittleEndian16(resp.data() + 0, formats::readLittleEndian16(req));
  std::uint16_t status = 0;
  if (command >= 1 && command <= 12) ++c.commands[command];
  auto need = [&](std::size_t bytes) { return count >= bytes; };
  const bool loaderCommand = command <= 4 || command == 7 || command == 11 || command == 12;
  if (command < 1 || command > 12 || (!loaderCommand && !c.app)) {
    status = 0xFF;
  } else {
    switch (command) {
      case 1:
        if (!need(104)) {
          status = 2;
        } else if (findFile(c, req + 4) == nullptr) {
          status = c.missing;
        } else {
          c.app = true;
          c.appStartNs = hostMonotonicNs();
        }
        break;
      case 2: {
        const std::string type = need(104) ? fieldText(req + 12, 9) : "";
        if (type != "APP" && type != "PROTOCOL") {
          status = 2;
          break;
        }
        StoredFile f;
        std::memcpy(f.record.data(), req + 4, kRecord);
        const std::uint32_t handle = c.nextHandle++;
        c.handles[handle] = f;
        resp.resize(8);
        formats::writeLittleEndian32(resp.data() + 4, handle);
        break;
      }
      case 3: {
        if (!need(11)) {
          status = 10;
          break;
        }
        auto it = c.handles.find(formats::readLittleEndian32(req + 4));
        const std::uint16_t bytes = formats::readLittleEndian16(req + 8);
        if (it == c.handles.end()) {
          status = 10;
        } else if (bytes > 2035 || !need(11u + bytes) || it->second.data.size() + bytes > it->second.size()) {
          status = 7;
          c.handles.erase(it);
        } else {
          it->second.data.insert(it->second.data.end(), req + 11, req + 11 + bytes);
          if (req[10] == 0) {
            if (it->second.data.size() != it->second.size()) {
              status = 3;
            } else {
              c.files[it->second.name()] = it->second;
            }
            c.handles.erase(it);
          }
        }
        break;
      }
      case 4: {
        resp.assign(1005, 0);
        formats::writeLittleEndian16(resp.data() + 0, formats::readLittleEndian16(req));
        const std::string key = need(104) ? fieldText(req + 4 + 17, 66) : "";
        int found = 0;
        for (const auto& [name, f] : c.files) {
          if (found == 10) break;
          if (!key.empty() && name != key) continue;
          std::memcpy(resp.data() + 4 + kRecord * found, f.record.data(), kRecord);
          ++found;
        }
        resp[1004] = static_cast<std::uint8_t>(found);
        break;
      }
      case 5: {
        const int port = need(119) ? req[118] : -1;
        if (port < 0 || port > 7) {
          status = 0xFF;
        } else if (c.openStatus >= 0) {
          status = static_cast<std::uint16_t>(c.openStatus);
        } else if (findFile(c, req + 4) == nullptr) {
          status = c.missing;
        } else if (c.ports[port].open) {
          status = 4;
        } else {
          c.ports[port] = Port{true, formats::readLittleEndian32(req + 112), req[117], req[116], fieldText(req + 4 + 17, 66)};
        }
        break;
      }
      case 6: {
        const int port = need(5) ? req[4] : -1;
        if (port < 0 || port > 7 || !c.ports[port].open) {
          status = 5;
        } else {
          c.ports[port].open = false;
        }
        break;
      }
      case 7:
        c.app = false;
        for (auto& p : c.ports) p.open = false;
        break;
      case 8:
        if (!need(36)) {
          status = 6;
          break;
        }
        for (int i = 0; i < 4; ++i) c.time[i] = formats::readLittleEndian32(req + 4 + 4 * i);
        c.time[4] = 0;
        break;
      case 9: {
        const auto block = metrics(c);
        resp.insert(resp.end(), block.begin(), block.end());
        break;
      }
      case 10:
        resp.resize(24);
        for (int i = 0; i < 5; ++i) formats::writeLittleEndian32(resp.data() + 4 + 4 * i, c.time[i]);
        break;
      case 11:
        resp.insert(resp.end(), c.config, c.config + sizeof c.config);
        break;
      case 12:
        if (need(32)) std::memcpy(c.config, req + 4, sizeof c.config);
        break;
      default:
        break;
    }
  }
  formats::writeLittleEndian16(resp.data() + 2, status);
  if (command == 1 && status == 0 && c.sendsReady) {
    c.out.push_back({0, resp, static_cast<std::uint16_t>(resp.size()), 4});
    queueInfo(c, 5, "Ready.");
    return {};
  }
  return resp;
}

void answerInfo(Card& c, int slot, const std::uint8_t* msg, std::uint16_t count) {
  if (count < 8) return;
  const std::uint32_t id = formats::readLittleEndian32(msg), type = formats::readLittleEndian32(msg + 4);
  const std::string text = fieldText(msg + 8, count - 8u);
  c.infoReceived.emplace_back(type, text);
  if (type == 0) return;
  int value = 0;
  switch (type) {
    case 1:
      value = std::atoi(text.c_str());
      break;
    case 2:
      c.debug = std::atoi(text.c_str());
      break;
    case 3:
      value = c.debug;
      break;
    case 4:
      c.level = std::atoi(text.c_str());
      break;
    case 5:
      value = c.level;
      break;
    case 6:
      c.channel = std::atoi(text.c_str());
      break;
    case 7:
      value = c.channel;
      break;
    case 8: {
      std::string list = "Directory:";
      for (const auto& [name, f] : c.files) list += " " + name;
      queueInfo(c, 2, list + "\n");
      value = static_cast<int>(c.files.size());
      break;
    }
    case 9:
      queueInfo(c, 2, "Serial card " + std::to_string(cardNumber(slot)) + (text.empty() ? "" : " " + text) + "\n");
      break;
    default:
      value = -1;
      break;
  }
  char reply[48];
  std::snprintf(reply, sizeof reply, "%d: %u: %d", cardNumber(slot), id, value);
  queueInfo(c, 0, reply);
}

// A router's reply (type 0x40) to the port of message `m`: input, output and level as the
// driver numbers them (big-endian), then the status word, after the port's number of fields.
void queueRouterReply(Card& c, const std::uint8_t* m, std::uint16_t input, std::uint16_t output, std::uint16_t level) {
  const EmulatedPort& role = c.spec.ports[m[1] % 8];
  const std::uint64_t fieldNs = std::uint64_t{syncPeriodGet()} * 1000u;
  std::vector<std::uint8_t> reply(14, 0);
  reply[0] = 0x40;
  reply[1] = m[1];
  reply[2] = m[2];
  reply[3] = 8;
  formats::writeLittleEndian16(reply.data() + 4, 8);
  const std::uint16_t status = role.reply == EmulatedPort::Reply::Unconfirmed ? 0x80
                               : role.reply == EmulatedPort::Reply::Protected ? 0x04
                                                                              : 0;
  formats::writeBigEndian16(reply.data() + 6, input);
  formats::writeBigEndian16(reply.data() + 8, output);
  formats::writeBigEndian16(reply.data() + 10, level);
  formats::writeBigEndian16(reply.data() + 12, status);
  c.replies.push_back({hostMonotonicNs() + fieldNs * static_cast<std::uint64_t>(role.fields), reply});
}

// A router port's take message (type 0x10: input, output, level big-endian at 6, 8 and 10,
// the mode at 12). A take (mode 0, or 0xEE for its refresh) is made; it, a lock or a protect is
// answered with its own input, output and level. A start-up
// request (mode 0x21, input 0xFFFF) asks for the whole level: outputs 0xFFFF, 0xFF00 and
// 0xFF11 for all of it, a smaller number for that many outputs; the router answers one reply
// per output with the input it holds (0 where nothing was ever taken). A request for the
// protects (level 1000) has no crosspoints to report.
void answerRouter(Card& c, const std::uint8_t* m, std::uint16_t body) {
  const int port = m[1] % 8;
  const std::uint16_t input = formats::readBigEndian16(m + 6);
  const std::uint16_t output = formats::readBigEndian16(m + 8);
  const std::uint16_t level = formats::readBigEndian16(m + 10);
  const std::uint8_t mode = body >= 7 ? m[12] : 0;
  auto& held = c.crosspoints[port];
  const auto key = [](std::uint16_t l, std::uint16_t o) { return std::uint32_t{l} << 16 | o; };
  if (mode != 0x21 || input != 0xFFFF) {
    if (mode == 0x00 || mode == 0xEE)  // a take or its refresh; locks and protects move nothing
      held[key(level, output)] = input;
    queueRouterReply(c, m, input, output, level);
    return;
  }
  if (level == 1000)
    return;
  const int outputs = output >= 0xFF00 ? c.spec.ports[port].outputs : std::min<int>(output, 0xFF00);
  for (int o = 0; o < outputs; ++o) {
    const auto at = held.find(key(level, static_cast<std::uint16_t>(o)));
    queueRouterReply(c, m, at == held.end() ? 0 : at->second, static_cast<std::uint16_t>(o), level);
  }
}

// The data channel's messages from the host, back to back: a 6-byte header (type, port,
// index, a byte, u16 body length) and the body. A take (type 0x10) to a router port is
// answered as its router would (answerRouter); a message running past the area ends the walk.
void answerData(Card& c, const std::uint8_t* area, std::uint16_t count) {
  for (std::size_t at = 0; at + 6 <= count;) {
    const std::uint8_t* m = area + at;
    const std::uint16_t body = formats::readLittleEndian16(m + 4);
    if (at + 6 + body > count)
      break;
    const int port = m[1] % 8;
    const EmulatedPort& role = c.spec.ports[port];
    if ((m[0] == 0x10 || m[0] == 0x30) && c.ports[port].open && role.role == EmulatedPort::Role::Pty &&
        c.lines[port].master >= 0) {
      // An ES control panel's reply (0x30) comes framed for its line already; a plain ES
      // body (0x10) is framed here.
      const std::vector<std::uint8_t> frames =
          m[0] == 0x30 ? std::vector<std::uint8_t>(m + 6, m + 6 + body) : escpEncodeReply(m + 6, body);
      // A line nobody reads drops what does not fit; the card never waits for a panel.
      if (::write(c.lines[port].master, frames.data(), frames.size()) < 0 && errno != EAGAIN) {
        rtos::logMsg("card emulator: %s: %s\n", c.lines[port].name.c_str(), std::strerror(errno));
      }
    }
    if (m[0] == 0x10 && body >= 6 && c.ports[port].open && role.role == EmulatedPort::Role::Router &&
        role.reply != EmulatedPort::Reply::Never) {
      answerRouter(c, m, body);
    }
    at += 6u + body;
  }
}

// A loader starts with code; a window whose first bytes are zero holds none.
bool hasLoader(const std::uint8_t* window) {
  return std::any_of(window, window + 16, [](std::uint8_t b) { return b != 0; });
}

// One look at a card; true while it has messages waiting for room.
bool step(int slot) {
  Emulator& e = emu();
  Card& c = e.cards[slot];
  std::uint8_t* w = cardHardware().CardWindow(slot);
  if (!c.emulated || w == nullptr) return false;
  Emulator::Line line;
  {
    IntGuard lock;
    line = e.lines[slot];
  }
  if (line.resets != c.resetsSeen || line.held) {
    c.resetsSeen = line.resets;
    c.loader = c.app = false;
    for (auto& p : c.ports) p.open = false;
    c.out.clear();
    c.replies.clear();
    c.handles.clear();
    {
      IntGuard lock;
      e.latched[slot].clear();
    }
    if (line.held) return false;
  }
  if (!c.loader) {
    if (!line.loaderAtRelease || line.releases == c.bootedRelease) return false;
    c.bootedRelease = line.releases;
    c.loader = true;
    for (std::uint32_t offset : {0x0000u, 0x1000u, 0x2000u, 0x2800u}) countWord(w, offset).store(0);
    c.out.push_back({0, std::vector<std::uint8_t>(4, 0), 4, 4});
  }
  if (cardHardware().HostInterruptPending(slot)) cardHardware().CardServiceHostInterrupt(slot);
  if (std::uint16_t n = countWord(w, kAreaOut[0]).load(std::memory_order_acquire)) {
    const std::uint16_t count = std::min(n, kCapacity[0]);
    std::vector<std::uint8_t> req(w + kAreaOut[0] + 2, w + kAreaOut[0] + 2 + count);
    countWord(w, kAreaOut[0]).store(0, std::memory_order_release);
    if (count >= 4) {
      auto resp = answerControl(c, req.data(), count);
      if (!resp.empty()) c.out.push_back({0, resp, static_cast<std::uint16_t>(resp.size()), 4});
    }
  }
  if (std::uint16_t n = countWord(w, kAreaOut[1]).load(std::memory_order_acquire)) {
    const std::uint16_t count = std::min(n, kCapacity[1]);
    std::vector<std::uint8_t> msg(w + kAreaOut[1] + 2, w + kAreaOut[1] + 2 + count);
    countWord(w, kAreaOut[1]).store(0, std::memory_order_release);
    if (c.app) answerInfo(c, slot, msg.data(), count);
  }
  std::deque<std::vector<std::uint8_t>> latched;
  {
    IntGuard lock;
    latched.swap(emu().latched[slot]);
  }
  for (const auto& data : latched) {
    if (c.app) answerData(c, data.data(), static_cast<std::uint16_t>(data.size()));
  }
  if (std::uint16_t n = countWord(w, kAreaOut[2]).load(std::memory_order_acquire)) {
    const std::uint16_t count = std::min(n, kCapacity[2]);
    std::vector<std::uint8_t> data(w + kAreaOut[2] + 2, w + kAreaOut[2] + 2 + count);
    countWord(w, kAreaOut[2]).store(0, std::memory_order_release);
    if (c.app) answerData(c, data.data(), count);
  }
  const std::uint64_t now = hostMonotonicNs();
  while (!c.replies.empty() && c.replies.front().dueNs <= now) {
    c.out.push_back({2, c.replies.front().bytes, static_cast<std::uint16_t>(c.replies.front().bytes.size()), 1});
    c.replies.pop_front();
  }
  bool written[3] = {};
  for (auto it = c.out.begin(); it != c.out.end();) {
    const int ch = it->channel;
    if (written[ch] || countWord(w, kAreaIn[ch]).load(std::memory_order_acquire) != 0) {
      written[ch] = true;
      ++it;
      continue;
    }
    std::memcpy(w + kAreaIn[ch] + 2, it->bytes.data(), std::min<std::size_t>(it->bytes.size(), kCapacity[ch]));
    if (ch == 0) c.responses.push_back(it->bytes);
    countWord(w, kAreaIn[ch]).store(it->count, std::memory_order_release);
    written[ch] = true;
    const std::uint16_t reason = it->reason;
    it = c.out.erase(it);
    cardHardware().CardInterrupt(slot, reason);
  }
  return !c.out.empty() || !c.replies.empty();
}

void run() {
  Emulator& e = emu();
  while (!e.stopping) {
    bool busy = false;
    {
      std::lock_guard<rtos::Mutex> guard(e.lock);
      for (int slot = 0; slot < kSlots; ++slot) busy |= step(slot);
    }
    // A card's processor sees at once that the host has read an area or that a reply's field
    // has come: in real time a busy emulator looks again within a quarter of a millisecond, not
    // a clock tick later (a panel's frame behind a router's reply waited up to 16.7 ms). Under
    // virtual time it looks again at the next tick, so that runs replay.
    if (busy && !hostClockIsVirtual()) {
      std::this_thread::sleep_for(std::chrono::microseconds(250));
      continue;
    }
    rtos::semTake(e.wake, busy ? 1 : rtos::WAIT_FOREVER);
  }
}

// Reads a panel line: each whole frame becomes a data-channel message of the card once
// the port is open (dropped before). With no panel on the line the read fails; it looks
// again a little later.
void readLine(int slot, int port, int fd) {
  Emulator& e = emu();
  EscpReader reader;
  std::uint8_t buffer[512];
  while (!e.stopping) {
    if (rtos::waitReadable(fd, rtos::WAIT_FOREVER) != rtos::OK)
      continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EAGAIN)
        continue;
      rtos::taskDelay(6);  // no panel has the line open
      continue;
    }
    const std::vector<EscpFrame> frames = reader.Feed(buffer, static_cast<std::size_t>(n));
    {
      std::lock_guard<rtos::Mutex> guard(e.lock);
      Card& c = e.cards[slot];
      c.lines[port].badFrames = reader.BadFrames();
      for (const EscpFrame& frame : frames) {
        if (!c.app || !c.ports[port].open)
          continue;
        std::vector<std::uint8_t> m(6 + frame.body.size());
        m[0] = 0x30;
        m[1] = static_cast<std::uint8_t>(cardNumber(slot) * 8 + port);
        m[2] = static_cast<std::uint8_t>(frame.address - 1);
        m[3] = 1;
        formats::writeLittleEndian16(m.data() + 4, static_cast<std::uint16_t>(frame.body.size()));
        std::copy(frame.body.begin(), frame.body.end(), m.begin() + 6);
        c.out.push_back({2, m, static_cast<std::uint16_t>(m.size()), 1});
      }
    }
    if (!frames.empty())
      rtos::semGive(e.wake);
  }
}

// Opens the pseudo-terminal of a "pty" port, raw, and links it at linkDir/port<n>.
bool openLine(PtyLine& line, int systemPort, const std::filesystem::path& linkDir) {
  const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
    rtos::logMsg("card emulator: no pseudo-terminal for port %d: %s\n", systemPort, std::strerror(errno));
    if (fd >= 0)
      ::close(fd);
    return false;
  }
  termios mode{};
  if (::tcgetattr(fd, &mode) == 0) {
    ::cfmakeraw(&mode);
    ::tcsetattr(fd, TCSANOW, &mode);
  }
  char name[128] = {};
  ::ptsname_r(fd, name, sizeof name);
  line.master = fd;
  line.name = name;
  if (!linkDir.empty()) {
    line.link = linkDir / ("port" + std::to_string(systemPort));
    std::error_code ec;
    std::filesystem::remove(line.link, ec);
    std::filesystem::create_symlink(line.name, line.link, ec);
    if (ec) {
      rtos::logMsg("card emulator: %s not linked: %s\n", line.link.c_str(), ec.message().c_str());
      line.link.clear();
    }
  }
  return true;
}

bool parseRole(const std::string& word, EmulatedPort& port) {
  std::vector<std::string> parts;
  std::stringstream in(word);
  for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
  if (parts.empty() || parts.size() > 3) return false;
  if (parts[0] == "unused" || parts[0] == "-") {
    port = EmulatedPort{};
    return parts.size() == 1;
  }
  if (parts[0] == "pty") {
    port = EmulatedPort{};
    port.role = EmulatedPort::Role::Pty;
    return parts.size() == 1;
  }
  if (parts[0] != "router") return false;
  port.role = EmulatedPort::Role::Router;
  if (parts.size() >= 2) {
    static const std::pair<const char*, EmulatedPort::Reply> replies[] = {
        {"confirmed", EmulatedPort::Reply::Confirmed},
        {"unconfirmed", EmulatedPort::Reply::Unconfirmed},
        {"protected", EmulatedPort::Reply::Protected},
        {"never", EmulatedPort::Reply::Never}};
    auto it = std::find_if(std::begin(replies), std::end(replies), [&](auto& r) { return parts[1] == r.first; });
    if (it == std::end(replies)) return false;
    port.reply = it->second;
  }
  if (parts.size() == 3) {
    char* end = nullptr;
    const long fields = std::strtol(parts[2].c_str(), &end, 10);
    if (parts[2].empty() || *end != '\0' || fields < 0 || fields > 600) return false;
    port.fields = static_cast<int>(fields);
  }
  return true;
}

}  // namespace

std::optional<std::vector<EmulatedCard>> serialCardsParse(const std::string& text, std::string* error) {
  std::vector<EmulatedCard> cards;
  std::stringstream lines(text);
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  for (std::string line; std::getline(lines, line);) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::stringstream words(line);
    std::string slotWord;
    if (!(words >> slotWord)) continue;
    if (slotWord.size() != 1 || slotWord[0] < '0' || slotWord[0] >= '0' + kSlots) return fail("no slot 0 to 2");
    EmulatedCard card;
    card.slot = slotWord[0] - '0';
    for (const auto& other : cards) {
      if (other.slot == card.slot) return fail("slot " + slotWord + " given twice");
    }
    int port = 0;
    for (std::string role; words >> role; ++port) {
      if (port == 8) return fail("more than eight ports");
      if (!parseRole(role, card.ports[port])) return fail("unknown port role \"" + role + "\"");
    }
    cards.push_back(card);
  }
  return cards;
}

void serialCardsStart(const std::vector<EmulatedCard>& cards, const std::filesystem::path& linkDir) {
  serialCardsStop();
  Emulator& e = emu();
  {
    std::lock_guard<rtos::Mutex> guard(e.lock);
    for (auto& c : e.cards) c = Card{};
    for (auto& l : e.lines) l = Emulator::Line{};
  }
  if (cards.empty()) return;
  e.wake = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  e.stopping = false;
  for (const EmulatedCard& spec : cards) {
    cardHardware().Insert(spec.slot);
    {
      std::lock_guard<rtos::Mutex> guard(e.lock);
      e.cards[spec.slot].emulated = true;
      e.cards[spec.slot].spec = spec;
    }
    const int slot = spec.slot;
    cardHardware().SetCardListener(slot, [slot] {
      Emulator& em = emu();
      Emulator::Line& line = em.lines[slot];  // the interrupt lock is held
      const bool held = cardHardware().InReset(slot);
      if (held != line.held) {
        line.held = held;
        if (held) {
          ++line.resets;
        } else {
          ++line.releases;
          line.loaderAtRelease = hasLoader(cardHardware().CardWindow(slot));
        }
      }
      std::uint8_t* w = cardHardware().CardWindow(slot);
      if (!hostClockIsVirtual() && !held && w != nullptr) {
        if (const std::uint16_t n = countWord(w, kAreaOut[2]).load(std::memory_order_acquire)) {
          const std::uint16_t count = std::min(n, kCapacity[2]);
          em.latched[slot].emplace_back(w + kAreaOut[2] + 2, w + kAreaOut[2] + 2 + count);
          countWord(w, kAreaOut[2]).store(0, std::memory_order_release);
        }
      }
      rtos::semGive(em.wake);
    });
  }
  e.task = rtos::taskSpawn("tCardEmu", 5, rtos::TASK_SHARES_CARRIER, 16384, [] { run(); });
  for (const EmulatedCard& spec : cards) {
    for (int port = 0; port < 8; ++port) {
      if (spec.ports[port].role != EmulatedPort::Role::Pty)
        continue;
      const int slot = spec.slot;
      PtyLine& line = e.cards[slot].lines[port];
      if (!openLine(line, cardNumber(slot) * 8 + port, linkDir))
        continue;
      const int fd = line.master;
      line.reader =
          rtos::taskSpawn("tCardPty", 6, rtos::TASK_SHARES_CARRIER, 16384, [slot, port, fd] { readLine(slot, port, fd); });
    }
  }
}

int serialCardsStart(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    serialCardsStart(std::vector<EmulatedCard>{});
    return 0;
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto cards = in ? serialCardsParse(text.str(), &error) : std::nullopt;
  if (!in) error = "cannot be read";
  if (!cards) {
    rtos::logMsg("board: %s: %s; no serial card\n", file.c_str(), error.c_str());
    serialCardsStart(std::vector<EmulatedCard>{});
    return -1;
  }
  serialCardsStart(*cards, file.parent_path());
  return 0;
}

void serialCardsStop() {
  Emulator& e = emu();
  if (e.task == 0) return;
  for (int slot = 0; slot < kSlots; ++slot) cardHardware().SetCardListener(slot, nullptr);
  e.stopping = true;
  rtos::semGive(e.wake);
  rtos::taskDelete(e.task);
  e.task = 0;
  for (Card& c : e.cards) {
    for (PtyLine& line : c.lines) {
      if (line.reader != 0)
        rtos::taskDelete(line.reader);
      if (line.master >= 0)
        ::close(line.master);
      std::error_code ec;
      if (!line.link.empty())
        std::filesystem::remove(line.link, ec);
      line = PtyLine{};
    }
  }
}

void serialCardsUnlink() {
  for (const Card& c : emu().cards) {
    for (const PtyLine& line : c.lines) {
      std::error_code ec;
      if (!line.link.empty() && std::filesystem::read_symlink(line.link, ec) == line.name)
        std::filesystem::remove(line.link, ec);
    }
  }
}

SerialCardEmulator& SerialCardEmulator::Instance() {
  static SerialCardEmulator emulator;
  return emulator;
}

void SerialCardEmulator::SetMissingFileStatus(int slot, std::uint16_t status) {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  emu().cards[slot].missing = status;
}

void SerialCardEmulator::SetSendsReady(int slot, bool ready) {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  emu().cards[slot].sendsReady = ready;
}

int SerialCardEmulator::Commands(int slot, int command) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return command >= 1 && command <= 12 ? emu().cards[slot].commands[command] : 0;
}

bool SerialCardEmulator::HasFile(int slot, const std::string& name) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return emu().cards[slot].files.count(name) != 0;
}

void SerialCardEmulator::ForgetFiles(int slot) {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  emu().cards[slot].files.clear();
}

bool SerialCardEmulator::ApplicationRunning(int slot) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return emu().cards[slot].app;
}

void SerialCardEmulator::SetOpenStatus(int slot, int status) {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  emu().cards[slot].openStatus = status;
}

EmulatedPortLine SerialCardEmulator::PortLine(int slot, int port) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  const Port& p = emu().cards[slot].ports[port];
  return {p.open, p.baud, p.first, p.second, p.name};
}

bool SerialCardEmulator::PortOpen(int slot, int port) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return emu().cards[slot].ports[port].open;
}

void SerialCardEmulator::Expire(int slot) {
  {
    std::lock_guard<rtos::Mutex> guard(emu().lock);
    Card& c = emu().cards[slot];
    c.app = false;
    for (auto& p : c.ports) p.open = false;
  }
  cardHardware().CardInterrupt(slot, 0x100);
}

bool SerialCardEmulator::SetRouterReply(int slot, int port, EmulatedPort::Reply reply) {
  if (slot < 0 || slot >= kSlots || port < 0 || port >= 8) return false;
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  EmulatedPort& role = emu().cards[slot].spec.ports[static_cast<std::size_t>(port)];
  if (role.role != EmulatedPort::Role::Router) return false;
  role.reply = reply;
  return true;
}

void SerialCardEmulator::SendInfo(int slot, std::uint32_t type, const std::string& text) {
  {
    std::lock_guard<rtos::Mutex> guard(emu().lock);
    queueInfo(emu().cards[slot], type, text);
  }
  if (emu().wake) rtos::semGive(emu().wake);
}

void SerialCardEmulator::WriteRaw(int slot, int channel, const std::vector<std::uint8_t>& bytes, std::uint16_t count,
                                  std::uint16_t reason) {
  std::uint8_t* w = cardHardware().CardWindow(slot);
  if (w == nullptr || channel < 0 || channel > 2) return;
  const std::size_t room = channel == 2 ? 0x1000 - 2 : 0x800 - 2;
  std::memcpy(w + kAreaIn[channel] + 2, bytes.data(), std::min(bytes.size(), room));
  countWord(w, kAreaIn[channel]).store(count, std::memory_order_release);
  cardHardware().CardInterrupt(slot, reason);
}

std::vector<std::pair<std::uint32_t, std::string>> SerialCardEmulator::InfoReceived(int slot) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return emu().cards[slot].infoReceived;
}

std::string SerialCardEmulator::PtyName(int slot, int port) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return emu().cards[slot].lines[port].name;
}

std::uint32_t SerialCardEmulator::PtyBadFrames(int slot, int port) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return emu().cards[slot].lines[port].badFrames;
}

std::vector<std::vector<std::uint8_t>> SerialCardEmulator::ControlResponses(int slot) const {
  std::lock_guard<rtos::Mutex> guard(emu().lock);
  return emu().cards[slot].responses;
}

int serialCardExpire(int card) {
  for (int slot = 0, n = 0; slot < kSlots; ++slot) {
    if (!cardHardware().Present(slot)) continue;
    if (n++ == card) {
      SerialCardEmulator::Instance().Expire(slot);
      return 0;
    }
  }
  return -1;
}

int serialCardRouterReply(int card, int port, int reply) {
  if (reply < 0 || reply > 3) return -1;
  for (int slot = 0, n = 0; slot < kSlots; ++slot) {
    if (!cardHardware().Present(slot)) continue;
    if (n++ == card)
      return SerialCardEmulator::Instance().SetRouterReply(slot, port, static_cast<EmulatedPort::Reply>(reply)) ? 0 : -1;
  }
  return -1;
}

}  // namespace bsp
