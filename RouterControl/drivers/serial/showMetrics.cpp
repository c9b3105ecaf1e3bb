#include "RouterControl/drivers/serial/showMetrics.h"

#include <cstdio>
#include <cstring>

#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/drivers/serial/controlChannelLib.h"
#include "RouterControl/host/shell/shell.h"
#include "formats/littleEndian.h"

namespace rc {
namespace {


const std::uint8_t* portRecord(const std::uint8_t* block, int port) {
  return block + 32 + 68 * port;
}

}  // namespace

void printMetrics(const std::uint8_t* block, int selector, int card) {
  rtos::shellPrintf("General Metrics:\n");
  rtos::shellPrintf("  Serial input channel determinism errors : %lu\n", static_cast<unsigned long>(formats::readLittleEndian32(block)));
  rtos::shellPrintf("  Serial input DPM access errors          : %lu\n", static_cast<unsigned long>(formats::readLittleEndian32(block + 4)));
  rtos::shellPrintf("  Serial output channel determinism errors: %lu\n", static_cast<unsigned long>(formats::readLittleEndian32(block + 8)));
  rtos::shellPrintf("  Serial output message overflow errors   : %lu\n", static_cast<unsigned long>(formats::readLittleEndian32(block + 12)));
  rtos::shellPrintf("  Serial up time: %ld\n", static_cast<long>(static_cast<std::int32_t>(formats::readLittleEndian32(block + 16))));
  rtos::shellPrintf("  Peak memory heap usage: %ld\n", static_cast<long>(static_cast<std::int32_t>(formats::readLittleEndian32(block + 20))));
  rtos::shellPrintf("Data Logger System Metrics:\n  Ports being logged:");
  bool logged = false;
  for (int p = 0; p < 8; ++p) {
    if (block[24 + p]) {
      rtos::shellPrintf(" %d", p);
      logged = true;
    }
  }
  if (!logged) rtos::shellPrintf(" None");
  rtos::shellPrintf("\nSerial Port Metrics:\n");
  bool shown[8] = {};
  const bool full = selector != 0;
  int count = 0;
  for (int p = 0; p < 8; ++p) {
    shown[p] = selector < 0 || (selector >= 1 && selector <= 8 && p == selector - 1) ||
               (selector == 0 && portRecord(block, p)[0] != 0);
    count += shown[p];
  }
  if (count == 0) {
    rtos::shellPrintf("  No assigned serial ports.\n");
    return;
  }
  rtos::shellPrintf(
      "Serial Port:       Name    Rate Bits Parity Stop Bytes Sent   Received\n------ ----- ---------- ------- ---- "
      "------ ---- ---------- ----------\n");
  bool errors = false;
  for (int p = 0; p < 8; ++p) {
    if (!shown[p]) continue;
    const std::uint8_t* r = portRecord(block, p);
    char name[33];
    std::memcpy(name, r + 8, 32);
    name[32] = '\0';
    rtos::shellPrintf("  %4d %4d: %10s %7ld %4d %6d %4d %10lu %10lu", card * 8 + p + 1, p, name,
                      static_cast<long>(static_cast<std::int32_t>(formats::readLittleEndian32(r + 1))), r[5], r[6], r[7],
                      static_cast<unsigned long>(formats::readLittleEndian32(r + 40)), static_cast<unsigned long>(formats::readLittleEndian32(r + 44)));
    if (!full) {
      rtos::shellPrintf("\n");
    } else if (r[0] == 0) {
      rtos::shellPrintf(" Unassigned\n");
    } else if (r[0] == 1) {
      rtos::shellPrintf(" Standby\n");
    } else if (r[0] == 2) {
      rtos::shellPrintf(" Active\n");
    }
    for (int e = 0; e < 5; ++e) errors |= formats::readLittleEndian32(r + 48 + 4 * e) != 0;
  }
  if (!errors) {
    rtos::shellPrintf("  No errors.\n");
    return;
  }
  rtos::shellPrintf(
      "  ERRORS:\nSerial Port: Determinism       Line   Protocol    Overrun    Timeout\n------ ----- ----------- "
      "---------- ---------- ---------- ----------\n");
  for (int p = 0; p < 8; ++p) {
    if (!shown[p]) continue;
    const std::uint8_t* r = portRecord(block, p);
    rtos::shellPrintf("  %4d %4d:  %10lu %10lu %10lu %10lu %10lu\n", card * 8 + p + 1, p,
                      static_cast<unsigned long>(formats::readLittleEndian32(r + 48)), static_cast<unsigned long>(formats::readLittleEndian32(r + 52)),
                      static_cast<unsigned long>(formats::readLittleEndian32(r + 56)), static_cast<unsigned long>(formats::readLittleEndian32(r + 60)),
                      static_cast<unsigned long>(formats::readLittleEndian32(r + 64)));
  }
}

int showMetrics(int card, int selector) {
  std::uint8_t block[kMetricsBytes] = {};
  std::uint16_t status = 0;
  if (!controlGetSerialMetrics(bsp::serialDpramAddrsGet(card), &status, block)) {
    std::fprintf(stderr, "Unable to get metrics for serial card %d.\n", card);
    return controlErrNo();
  }
  if (status != 0) {
    std::fprintf(stderr, "Serial card status error from card %d.\n", card);
    return status;
  }
  rtos::shellPrintf("\nMetrics for serial card %d\n", card);
  printMetrics(block, selector, card);
  return 0;
}

int serialMetricsShow(int first, int selector) {
  const int cards = bsp::serialNumOfCardsGet();
  if (cards == 0 || first < 0 || first >= cards) return cards;
  int result = 0;
  for (int card = first; card < cards; ++card) result = showMetrics(card, selector);
  return result;
}

}  // namespace rc
