#pragma once
// The Ethernet link monitor of the control network. Every 5 seconds it reads
// the link of the board's network interface; a link dead for three rounds in a
// row is reported once (event 5, diagnostic code 5) and, on the master board
// while the partner is not active, makes the board give up control. The first
// round with link again reports the recovery (event 10).
//
// The simulated controller ("gei", unit 0) takes its link from a host network
// interface ("lo" unless set), or from a test's link source.

#include <cstdint>
#include <functional>
#include <string>

namespace bsp {

struct EtherMetrics {
  std::uint64_t octetsReceived, octetsSent;
  std::uint32_t unicastReceived, unicastSent, nonUnicastReceived, nonUnicastSent;
  std::uint32_t multicastReceived, multicastSent, broadcastReceived, broadcastSent;
  std::uint32_t inDiscards, outDiscards, inErrors, outErrors, collisions, dropped;
};

using LinkSource = std::function<bool()>;

void etherLinkSourceSet(LinkSource source);           // null: the host interface
void etherHostInterfaceSet(const std::string& name);  // the host interface behind "gei0"

// Takes the interface names from the boot line (kx7000Init).
void etherMonitorConfigure();
void etherActivityMonitor();  // one round (the timer routine)
int sysEtherLinkStatus(int unit, int* wasUp, int* isUp);
int etherGetMetricsGEI(EtherMetrics* metrics);
int etherLinkShow();
int etherStatShow();
int etherMonShow();

struct EtherMonitorState {
  int valid = 1;
  std::string interfaceName, deviceName;
  int unit = 0;
  std::uint32_t errorCount = 0;
  int linkUp = 0;
  long rounds = 0, linkLost = 0;
  int invalidCount = 0;
  bool started = false;
};
const EtherMonitorState& etherMonitorState();

}  // namespace bsp
