#pragma once
// The system memory pool as the board's code sees it: the largest block that one
// allocation can still get.

namespace rtos {

// Bytes of the largest free block: the memory still available to the process, or the
// board's memory limit when one is set (never more than the largest int).
int memFindMax();

// Sets the board's memory limit in bytes; 0 removes it.
void memLimitSet(long bytes);

}  // namespace rtos
