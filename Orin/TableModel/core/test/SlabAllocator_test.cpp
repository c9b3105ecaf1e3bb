#include "Orin/TableModel/core/tables/SlabAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <thread>
#include <vector>

namespace orin::model::slab {
namespace {

struct Block {
  unsigned char* at;
  std::size_t bytes;
};

// Blocks of several sizes (a slab's worth and more of each), each filled with its own byte.
std::vector<Block> Fill() {
  std::vector<Block> blocks;
  for (std::size_t bytes : {1u, 16u, 24u, 152u, 1024u, 1025u, 5000u}) {
    for (int i = 0; i < 300; ++i) {
      auto* at = static_cast<unsigned char*>(Allocate(bytes));
      std::memset(at, static_cast<int>(blocks.size() % 251), bytes);
      blocks.push_back({at, bytes});
    }
  }
  return blocks;
}

TEST(SlabAllocatorTest, BlocksAreAlignedApartAndKeepWhatWasWritten) {
  auto blocks = Fill();
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i].at) % 16, 0u) << i;
    for (size_t b = 0; b < blocks[i].bytes; ++b)
      ASSERT_EQ(blocks[i].at[b], i % 251) << "block " << i << " byte " << b;
  }
  for (const auto& b : blocks) Release(b.at, b.bytes);
}

TEST(SlabAllocatorTest, SlabsGoBackWhenTheirThreadEndedAndAnotherReleasedTheLastBlock) {
  const std::size_t before = SlabsHeld();
  std::vector<Block> blocks;
  std::thread([&] { blocks = Fill(); }).join();
  // The ended thread carves no more, but its blocks still hold their slabs.
  if (kCarves) {
    EXPECT_GT(SlabsHeld(), before);
  }
  for (const auto& b : blocks) Release(b.at, b.bytes);
  EXPECT_EQ(SlabsHeld(), before);
}

TEST(SlabAllocatorTest, ServesStandardContainers) {
  std::list<int, Allocator<int>> numbers;
  for (int i = 0; i < 5000; ++i) numbers.push_back(i);
  numbers.remove_if([](int n) { return n % 2 == 0; });
  ASSERT_EQ(numbers.size(), 2500u);
  EXPECT_EQ(numbers.front(), 1);
  EXPECT_EQ(numbers.back(), 4999);
}

}  // namespace
}  // namespace orin::model::slab
