#pragma once
// The metrics of the serial-processor cards, read over the control channel: general
// counts, the ports the card's data logger watches and each port's settings, traffic
// and errors.

#include <cstdint>

namespace rc {

// Prints a 576-byte metrics block. Selector 1 to 8: that port (selector - 1) in full;
// negative: all eight in full; 0: the assigned ports; above 8: none.
void printMetrics(const std::uint8_t* block, int selector, int card);
int showMetrics(int card, int selector);
int serialMetricsShow(int first, int selector);

}  // namespace rc
