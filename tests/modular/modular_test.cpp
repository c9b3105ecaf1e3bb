// A modular frame that accepts the board's connection and never answers costs the routing
// engine nothing: a take to an output with an OSD device reaches the matrix within two frames,
// and the frame receives the caption of the source taken.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/core/testing/programRun.h"

namespace {

namespace fs = std::filesystem;
using rc::test::RunCommand;

// The two-router set's frame MODFRAME: 127.0.0.7, TCP port 5006. It takes every connection,
// keeps what arrives and answers nothing.
class SilentFrame {
 public:
  SilentFrame() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(5006);
    ::inet_pton(AF_INET, "127.0.0.7", &at.sin_addr);
    bound_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(listener_, 4) == 0;
    if (bound_)
      reader_ = std::thread([this] { Read(); });
  }
  ~SilentFrame() {
    stop_ = true;
    if (reader_.joinable())
      reader_.join();
    ::close(listener_);
  }
  bool Bound() const { return bound_; }
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Every peer is kept and read: the boards of other tests of the same set, running beside
  // this one, connect to the frame too, and must not hold the board under test in the backlog.
  void Read() {
    std::vector<pollfd> polled{{listener_, POLLIN, 0}};
    while (!stop_) {
      for (auto& p : polled)
        p.revents = 0;
      if (::poll(polled.data(), polled.size(), 50) <= 0)
        continue;
      for (std::size_t i = polled.size(); i-- > 1;) {
        if (polled[i].revents == 0)
          continue;
        char chunk[4096];
        const ssize_t n = ::recv(polled[i].fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
          ::close(polled[i].fd);
          polled.erase(polled.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        std::lock_guard lock(mutex_);
        received_.append(chunk, static_cast<std::size_t>(n));
      }
      if (polled[0].revents != 0) {
        const int peer = ::accept(listener_, nullptr, nullptr);
        if (peer >= 0)
          polled.push_back({peer, POLLIN, 0});
      }
    }
    for (std::size_t i = 1; i < polled.size(); ++i)
      ::close(polled[i].fd);
  }

  int listener_ = -1;
  bool bound_ = false;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string received_;
};

TEST(ModularFrames, ASilentFrameDoesNotDelayATake) {
  SilentFrame frame;
  if (!frame.Bound())
    GTEST_SKIP() << "127.0.0.7:5006 is taken on this machine";
  const fs::path parent = fs::path(::testing::TempDir()) / ("rc_modular_e2e_" + std::to_string(::getpid()));
  fs::remove_all(parent);
  const fs::path board = parent / "b1";
  auto [made, code] =
      RunCommand(std::string(SOURCE_ROOT) + "/scripts/two-router-board " + board.string() + " " BUILD_ROOT " 2>&1");
  ASSERT_EQ(code, 0) << made;
  // tModTask connects the frame in its first period (4 s); output 0 of L0 is watched by the
  // OSD device OSD0; only two frames pass after the take.
  std::ofstream(parent / "probe.in") << "frames 300\ntake 0 5 0\nend\nframes 2\n";
  auto [out, status] = RunCommand(std::string(TAKEPROBE_BINARY) + " --board " + board.string() + " < " +
                                  (parent / "probe.in").string() + " 2>&1");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(": matrix level 0 output 0 input 5"), std::string::npos) << out;
  const std::string caption =
      R"(<set mod="1" parm="17" instance="0" value="osd[on] txt[IN5     ] pos[12,4] color[white] size[single] background[nokeyline] effect[normal]" >)";
  // At most 5 minutes: a bound only for a caption that never comes.
  for (int wait = 0; wait < 6000 && frame.Received().find(caption) == std::string::npos; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(frame.Received().find(caption), std::string::npos) << frame.Received();
  fs::remove_all(parent);
}

}  // namespace
