#include "RouterControl/core/util/keptBlocks.h"

#include <gtest/gtest.h>

#include <set>

#include "RouterControl/host/addressSanitizer.h"

namespace {

TEST(KeptBlocks, AFreedBlockOfItsSizeServesTheNextAndNoMoreThanItKeepsAreHeld) {
#ifdef RC_ADDRESS_SANITIZER
  GTEST_SKIP() << "under the address sanitizer every block goes to the heap";
#endif
  rc::KeptBlocks<32, 2> kept;
  void* a = kept.Allocate(32);
  void* b = kept.Allocate(32);
  void* c = kept.Allocate(32);
  kept.Free(a, 32);
  kept.Free(b, 32);
  kept.Free(c, 32);  // beyond the two kept: back to the heap
  // Another size is never served from the kept blocks, nor kept when freed.
  void* other = kept.Allocate(16);
  EXPECT_NE(other, a);
  EXPECT_NE(other, b);
  kept.Free(other, 16);
  const std::set<void*> held = {kept.Allocate(32), kept.Allocate(32)};
  EXPECT_EQ(held, (std::set<void*>{a, b}));
  // Both handed out: the next comes from the heap, so it is neither.
  void* fresh = kept.Allocate(32);
  EXPECT_EQ(held.count(fresh), 0u);
  kept.Free(fresh, 32);
  for (void* block : held) kept.Free(block, 32);
}

}  // namespace
