#pragma once
// The board of a test as one of a pair: the folder the board fixture puts the board's folder in
// is made a router frame, whose second slot, the partner, the test drives.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"

namespace rc::test {

// Makes the frame of the running test's board; called before the board fixture's SetUp.
inline std::filesystem::path MakePairFrame() {
  const std::filesystem::path frame =
      std::filesystem::temp_directory_path() / ("rcconfig_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(frame);
  EXPECT_TRUE(bsp::markFrame(frame));
  return frame;
}

// The partner joins the frame, asks for it and takes control; the frame is its own once the
// board's next field has run.
inline std::unique_ptr<bsp::FrameArbiter> PartnerTakesTheFrame(const std::filesystem::path& frame) {
  auto partner = std::make_unique<bsp::FrameArbiter>(frame / "frame", 1);
  partner->WriteControl(bsp::FrameArbiter::kCtlEnable);
  bsp::kx7000FrameEngaged();
  partner->MarkEngaged();
  partner->WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlSoftActivate);
  bsp::KxHardware::Instance().PollFrame();
  partner->WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlTake);
  return partner;
}

}  // namespace rc::test
