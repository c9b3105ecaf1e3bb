#pragma once
// A board on a real-time host with its two disks, for the tests of the control
// network, and BOOTP replies written byte by byte from the message's layout.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/bootpMessage.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/host/host.h"

namespace rc::test {

using Bytes = std::vector<std::uint8_t>;

// One vendor option: tag, length, data.
inline Bytes Option(std::uint8_t tag, const Bytes& data) {
  Bytes o{tag, static_cast<std::uint8_t>(data.size())};
  o.insert(o.end(), data.begin(), data.end());
  return o;
}
inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
// The magic cookie followed by `options` (the caller adds the end mark when it wants one).
inline Bytes Vendor(std::initializer_list<Bytes> options) {
  Bytes v{99, 130, 83, 99};
  for (const Bytes& o : options) v.insert(v.end(), o.begin(), o.end());
  return v;
}

// A reply for the board 02:00:00:00:10:01 at `you` (10.1.0.11) from the server `server` (10.1.0.1).
inline bootp_msg Reply(const std::string& file, const Bytes& vendor, const std::uint8_t (&server)[4] = {10, 1, 0, 1},
                       const std::uint8_t (&you)[4] = {10, 1, 0, 11}) {
  bootp_msg m{};
  m.op = kBootReply;
  m.htype = 1;
  m.hlen = 6;
  const std::uint8_t mac[6] = {2, 0, 0, 0, 0x10, 1};
  std::memcpy(m.chaddr, mac, 6);
  std::memcpy(m.yiaddr, you, 4);
  std::memcpy(m.siaddr, server, 4);
  std::memcpy(m.file, file.data(), std::min(file.size(), sizeof m.file));
  if (!vendor.empty()) {
    std::memcpy(m.vend, vendor.data(), std::min(vendor.size(), sizeof m.vend));
  }
  return m;
}

class NetBoardTest : public ::testing::Test {
 protected:
  // The boot line names the interface zz0, which this machine does not have, and the
  // boot disk /ata0.
  void StartBoard(const std::string& bootLine = "ata(0,0)host:RC.SYS e=10.1.0.11 h=10.1.0.1 o=zz") {
    // The board folder sits in a folder of its own: the board keeps its frame files beside it.
    root_ = std::filesystem::temp_directory_path() /
            ("rcnet_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir_ = root_ / "board";
    std::filesystem::create_directories(dir_ / "ata0");
    std::filesystem::create_directories(dir_ / "ata1");
    rtos::HostOptions options;
    options.board.dir = dir_;
    options.board.bootLine = bootLine;
    options.identity.mac = {0x02, 0, 0, 0, 0x10, 0x01};
    rtos::Host::start(options);
    ASSERT_EQ(bsp::boardStart(options.board), 0);
  }
  void TearDown() override {
    BootpInfo::Reset();
    BoardConfig::Reset();
    BootNames::Reset();
    if (rtos::Host::running()) {
      bsp::boardStop();
      rtos::Host::stop();
    }
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  // The message numbers of the events posted so far.
  std::vector<int> Events() const {
    std::vector<int> numbers;
    for (const auto& e : sink_.events) numbers.push_back(e.Word().Number());
    return numbers;
  }
  bool Posted(int number) const {
    for (int n : Events()) {
      if (n == number) return true;
    }
    return false;
  }
  // The host file of a board path.
  std::filesystem::path Host(const std::string& boardPath) const {
    return dir_ / boardPath.substr(1, 4) / boardPath.substr(6);
  }

  std::filesystem::path root_, dir_;
  CapturingEventSink sink_;
};

}  // namespace rc::test
