#include "platform/com/lane/LaneCallContext.h"

namespace platform::com {

namespace {
// The blocks of contexts let go on this thread, kept for the next.
struct ContextBlocks {
  static constexpr std::size_t kKept = 64;
  void* kept[kKept];
  std::size_t count = 0;
  ~ContextBlocks() {
    while (count > 0) ::operator delete(kept[--count]);
  }
};
thread_local ContextBlocks contextBlocks;
}  // namespace

void* LaneCallContext::operator new(std::size_t size) {
  auto& blocks = contextBlocks;
  if (size == sizeof(LaneCallContext) && blocks.count > 0)
    return blocks.kept[--blocks.count];
  return ::operator new(size);
}

void LaneCallContext::operator delete(void* block, std::size_t size) {
  auto& blocks = contextBlocks;
  if (size == sizeof(LaneCallContext) && blocks.count < ContextBlocks::kKept) {
    blocks.kept[blocks.count++] = block;
    return;
  }
  ::operator delete(block);
}

}  // namespace platform::com
