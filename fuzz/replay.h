#pragma once
// The fuzz targets of one corpus replay program (fuzz/replay.cpp's main() runs them): each
// target's entry point, renamed per target where cv_fuzz_replays compiles its harness.

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace fuzz {

struct ReplayTarget {
  const char* name;
  int (*testOneInput)(const std::uint8_t* data, std::size_t size);
  int (*initialize)(int* argc, char*** argv);  // null: the harness has none
};

// Defined by the program's generated source.
extern const ReplayTarget kReplayTargets[];
extern const std::size_t kReplayTargetCount;

}  // namespace fuzz
