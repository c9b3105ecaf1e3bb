#pragma once

#include <cstdint>

namespace orin::model {

// Identity numbers of tables and rows: 65536 or more (so above 3), from one process-wide counter,
// fixed for an object's life and never handed out twice in a run (0 means "no
// object"). Safe to call from any thread.
int32_t NextIdentity();

}  // namespace orin::model
