#include "RouterControl/core/util/byteSwap.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/testing/capturingEventSink.h"

namespace {

class ByteSwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rc::installCoreServices({.assertionFailed = [this](const char* expression, const char* file, int) {
      assertions_.push_back(std::string(expression) + " in " + file);
    }});
  }
  void TearDown() override {
    rc::installCoreServices({});
    rc::debugLogFilter = 0;
  }

  std::vector<std::string> assertions_;
  rc::test::CapturingEventSink sink_;
};

TEST_F(ByteSwapTest, ReversesTwoFourAndEightBytes) {
  struct Case {
    std::size_t size;
    std::vector<std::uint8_t> swapped;
  };
  const Case cases[] = {
      {2, {2, 1, 3, 4, 5, 6, 7, 8}},
      {4, {4, 3, 2, 1, 5, 6, 7, 8}},
      {8, {8, 7, 6, 5, 4, 3, 2, 1}},
      {1, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    rc::ByteSwap::Swap[c.size](bytes.data());
    EXPECT_EQ(bytes, c.swapped) << c.size;
  }
  EXPECT_TRUE(assertions_.empty());
  EXPECT_TRUE(sink_.debugs.empty());  // the single-byte warning is filtered out
}

TEST_F(ByteSwapTest, SingleByteWarnsUnderTheFilter) {
  rc::debugLogFilter = 0x40800000;  // WARN | CONFIG
  std::uint8_t byte = 0x5A;
  rc::ByteSwap::Swap[1](&byte);
  EXPECT_EQ(byte, 0x5A);
  ASSERT_EQ(sink_.debugs.size(), 1u);
  EXPECT_STREQ(sink_.debugs[0].text.data(), "Warning: Don't need to swap a single byte!");
}

TEST_F(ByteSwapTest, OtherSizesAreMisuse) {
  for (std::size_t size : {0u, 3u, 5u, 6u, 7u}) {
    std::array<std::uint8_t, 8> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    rc::ByteSwap::Swap[size](bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
  EXPECT_EQ(assertions_.size(), 5u);
  EXPECT_EQ(assertions_[0], "Bad swap call in byteSwap.cpp");
  EXPECT_TRUE(sink_.debugs.empty());

  rc::debugLogFilter = 0x10800000;  // FATAL | CONFIG
  std::uint8_t bytes[3] = {1, 2, 3};
  rc::ByteSwap::Swap[3](bytes);
  ASSERT_EQ(sink_.debugs.size(), 1u);
  EXPECT_STREQ(sink_.debugs[0].text.data(), "Bad swap call");
}

}  // namespace
