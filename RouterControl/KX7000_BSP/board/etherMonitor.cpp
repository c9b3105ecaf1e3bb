#include "RouterControl/KX7000_BSP/board/etherMonitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "RouterControl/KX7000_BSP/board/boardEvent.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/bootLine.h"
#include "RouterControl/host/shell/shell.h"

namespace bsp {
namespace {

constexpr int kIntervalSeconds = 5;

struct Monitor {
  EtherMonitorState state;
  LinkSource source;
  std::string hostInterface = "lo";
  int lastIsUp = 0;  // is-up of the previous link read
  void* timer = nullptr;
  EtherMetrics lastCounters{};
};

Monitor& mon() {
  static Monitor m;
  return m;
}

// The host interface's files stay open between rounds (a round reads them again from their
// start): opening and closing them every round cost more than the rest of an idle board's tick
// work over those rounds under virtual time.
struct SysFiles {
  std::mutex mutex;  // the routine and a task may read at once
  std::string interface;
  std::map<std::string, int> open;

  void closeAll() {
    for (auto& [name, fd] : open) {
      ::close(fd);
    }
    open.clear();
  }

  // The file's first line; empty when it cannot be read.
  std::string read(const std::string& interfaceName, const std::string& what) {
    std::lock_guard lock(mutex);
    if (interfaceName != interface) {
      closeAll();
      interface = interfaceName;
    }
    char text[128];
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto at = open.find(what);
      if (at == open.end()) {
        const int fd = ::open(("/sys/class/net/" + interface + "/" + what).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
          return {};
        }
        at = open.emplace(what, fd).first;
      }
      const ssize_t n = ::pread(at->second, text, sizeof text, 0);
      if (n >= 0) {
        const std::string all(text, static_cast<std::size_t>(n));
        return all.substr(0, all.find('\n'));
      }
      ::close(at->second);  // the interface went away and may be back: open it again
      open.erase(at);
    }
    return {};
  }
};

SysFiles& sysFiles() {
  static auto* files = new SysFiles;  // lives for the whole run
  return *files;
}

std::string readSys(const std::string& what) {
  return sysFiles().read(mon().hostInterface, what);
}

std::uint64_t counter(const char* name) {
  try {
    return std::stoull(readSys(std::string("statistics/") + name));
  } catch (...) {
    return 0;
  }
}

bool hostLinkUp() {
  std::string state = readSys("operstate");
  return state == "up" || state == "unknown";  // loopback reports "unknown"
}

bool isGei() {
  return mon().state.deviceName.rfind("gei", 0) == 0;
}

void scheduleRound() {
  hostTimerStart(mon().timer, kIntervalSeconds * hostClkRate(), [] { etherActivityMonitor(); });
}

}  // namespace

void etherLinkSourceSet(LinkSource source) {
  IntGuard lock;
  mon().source = std::move(source);
}

void etherHostInterfaceSet(const std::string& name) {
  IntGuard lock;
  mon().hostInterface = name;
}

const EtherMonitorState& etherMonitorState() {
  return mon().state;
}

void etherMonitorConfigure() {
  auto& m = mon();
  m.state = EtherMonitorState{};
  m.lastIsUp = 0;
  rtos::BootParams params;
  if (auto parsed = rtos::BootLine::parse(bootLineGet())) {
    params = *parsed;
  }
  static const char* kDiskDevices[] = {"scsi", "ide", "ata", "fd", "pcmcia", "tffs"};
  bool disk = false;
  for (const char* d : kDiskDevices) {
    disk = disk || params.bootDev.rfind(d, 0) == 0;
  }
  m.state.deviceName = disk ? params.other : params.bootDev;
  m.state.unit = params.unitNum;
  if (!m.state.deviceName.empty()) {
    m.state.interfaceName = m.state.deviceName + std::to_string(m.state.unit);
  }
  m.timer = hostTimerCreate();
}

int sysEtherLinkStatus(int, int* wasUp, int* isUp) {
  if (!isGei()) {
    return -1;
  }
  auto& m = mon();
  *wasUp = m.lastIsUp;
  *isUp = (m.source ? m.source() : hostLinkUp()) ? 1 : 0;
  m.lastIsUp = *isUp;
  return 0;
}

void detail::etherMonitorStart() {
  auto& m = mon();
  if (m.state.interfaceName.empty() || !isGei() || m.state.started) {
    return;  // no interface named, or one the board does not have
  }
  m.state.started = true;
  m.state.errorCount = static_cast<std::uint32_t>(counter("rx_errors") + counter("tx_errors"));
  scheduleRound();
}

void etherActivityMonitor() {
  auto& m = mon();
  auto& s = m.state;
  int wasUp = 0, isUp = 0;
  if (sysEtherLinkStatus(s.unit, &wasUp, &isUp) == 0) {
    if (!isUp && wasUp) {
      ++s.linkLost;
    }
    s.linkUp = isUp;
    sysEtherLinkStatus(s.unit, &wasUp, &isUp);  // the next round's was-up is this round's state
  }
  if (s.linkUp) {
    s.invalidCount = 0;
    if (!s.valid) {
      s.valid = 1;
      BOARD_EVENT(10, EventSeverity::kInfo, "Ethernet interface %s appears active. ", s.interfaceName.c_str());
      kx7000DiagDisplayRemove(5);
    }
  } else {
    s.errorCount = static_cast<std::uint32_t>(counter("rx_errors") + counter("tx_errors"));
    if (++s.invalidCount > 2 && s.valid) {
      s.valid = 0;
      // The link has been seen dead in every round since the last live one.
      BOARD_EVENT(5, EventSeverity::kWarn, "Ethernet interface %s inactive for %d seconds. ", s.interfaceName.c_str(),
                  s.invalidCount * kIntervalSeconds);
      kx7000DiagDisplayAdd(5);
      if (kx7000IsMaster() && !kx7000IsRemoteActive()) {
        kx7000AbdicateControl();
      }
    }
  }
  if (s.started) {
    scheduleRound();
  }
  ++s.rounds;
}

int etherGetMetricsGEI(EtherMetrics* out) {
  // The controller's statistics registers clear when read: hand out what
  // the host interface counted since the last call.
  auto& last = mon().lastCounters;
  EtherMetrics now{};
  now.octetsReceived = counter("rx_bytes");
  now.octetsSent = counter("tx_bytes");
  std::uint32_t rxPackets = static_cast<std::uint32_t>(counter("rx_packets"));
  std::uint32_t txPackets = static_cast<std::uint32_t>(counter("tx_packets"));
  now.multicastReceived = static_cast<std::uint32_t>(counter("multicast"));
  now.nonUnicastReceived = rxPackets;
  now.nonUnicastSent = txPackets;
  now.inDiscards = static_cast<std::uint32_t>(counter("rx_dropped"));
  now.outDiscards = static_cast<std::uint32_t>(counter("tx_dropped"));
  now.inErrors = static_cast<std::uint32_t>(counter("rx_errors"));
  now.outErrors = static_cast<std::uint32_t>(counter("tx_errors"));
  now.collisions = static_cast<std::uint32_t>(counter("collisions"));
  now.dropped = static_cast<std::uint32_t>(counter("rx_missed_errors"));
  EtherMetrics d{};
  d.octetsReceived = now.octetsReceived - last.octetsReceived;
  d.octetsSent = now.octetsSent - last.octetsSent;
  d.nonUnicastReceived = now.nonUnicastReceived - last.nonUnicastReceived;
  d.nonUnicastSent = now.nonUnicastSent - last.nonUnicastSent;
  d.multicastReceived = now.multicastReceived - last.multicastReceived;
  d.unicastReceived = d.nonUnicastReceived - d.multicastReceived;
  d.unicastSent = d.nonUnicastSent;
  d.inDiscards = now.inDiscards - last.inDiscards;
  d.outDiscards = now.outDiscards - last.outDiscards;
  d.inErrors = now.inErrors - last.inErrors;
  d.outErrors = now.outErrors - last.outErrors;
  d.collisions = now.collisions - last.collisions;
  d.dropped = now.dropped - last.dropped;
  last = now;
  *out = d;
  return 0;
}

int etherLinkShow() {
  int wasUp = 0, isUp = 0;
  if (sysEtherLinkStatus(mon().state.unit, &wasUp, &isUp) != 0) {
    return -1;
  }
  rtos::shellPrintf("Link was %s and is %s now.\n", wasUp ? "Up" : "Down", isUp ? "Up" : "Down");
  return 0;
}

int etherStatShow() {
  if (!isGei()) {
    return -1;
  }
  EtherMetrics m;
  etherGetMetricsGEI(&m);
  rtos::shellPrintf(
      "%8lld octets received\n%8lld octets sent\n%8ld unicast packets received\n%8ld unicast packets sent\n"
      "%8ld non-unicast packets received\n%8ld non-unicast packets sent\n%8ld multicast packets received\n"
      "%8ld multicast packets sent\n%8ld broadcast packets received\n%8ld broadcast packets sent\n"
      "%8ld incoming packets discarded\n%8ld outgoing packets discarded\n%8ld incoming errors\n"
      "%8ld outgoing errors\n%8ld collisions; %ld dropped\n\nMetrics are set to zero when read\n",
      static_cast<long long>(m.octetsReceived), static_cast<long long>(m.octetsSent), long{m.unicastReceived},
      long{m.unicastSent}, long{m.nonUnicastReceived}, long{m.nonUnicastSent}, long{m.multicastReceived},
      long{m.multicastSent}, long{m.broadcastReceived}, long{m.broadcastSent}, long{m.inDiscards}, long{m.outDiscards},
      long{m.inErrors}, long{m.outErrors}, long{m.collisions}, long{m.dropped});
  return 0;
}

int etherMonShow() {
  const auto& s = mon().state;
  rtos::shellPrintf(
      "Ethernet Monitor. Valid %d\nInterface: %s Device: %s Unit: %d\nActive   : %ld\nLink Lost: %ld Link: %s\n"
      "Errors   : %ld\n",
      s.valid, s.interfaceName.c_str(), s.deviceName.c_str(), s.unit, s.rounds, s.linkLost, s.linkUp ? "Up" : "Down",
      static_cast<long>(s.errorCount));
  rtos::shellPrintf("Interval  : %d seconds\n", kIntervalSeconds);
  rtos::shellPrintf("Monitor timer: %s\n", s.started ? "running" : "not started");
  etherStatShow();
  return 0;
}

}  // namespace bsp
