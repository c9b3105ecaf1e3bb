#include "suite/servers/FileXferServer/tftp/TftpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <condition_variable>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "suite/lib/installation/Installation.h"
#include "suite/servers/FileXferServer/FileXferComponent.h"

namespace suite::filexfer {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
constexpr std::uint32_t kBoard = 0x7F000001;  // 127.0.0.1
constexpr std::uint32_t kOther = 0x7F000002;  // 127.0.0.2
constexpr std::uint32_t kThird = 0x7F000003;  // 127.0.0.3, a second board

std::string ReadAll(const fs::path& p) {
  std::ostringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

// The server on a loop of its own thread, serving a temporary root on a free port of the
// loopback: active/ (three.bin of 3 blocks, a link pointing outside), logdata/, secret.txt.
// The events of a server whose test reads only what its clients receive.
struct QuietEvents : TftpEvents {
  void Started(std::uint32_t, std::uint16_t, const std::string&, std::uint32_t, bool) override {}
  void Progress(std::uint32_t, std::uint16_t, std::uint32_t, std::uint32_t) override {}
  void Status(std::uint32_t, std::uint16_t, std::uint16_t, std::uint32_t, const std::string&) override {}
};

class TftpFixture : public ::testing::Test, public TftpEvents {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvtftp.XXXXXX";
    root_ = ::mkdtemp(templ);
    fs::create_directories(root_ / "active");
    fs::create_directories(root_ / "logdata");
    three_.resize(2 * kTftpBlockSize + 76);
    for (std::size_t i = 0; i < three_.size(); ++i) three_[i] = static_cast<char>(i * 7);
    std::ofstream(root_ / "active" / "three.bin", std::ios::binary) << three_;
    std::ofstream(root_ / "secret.txt") << "secret";
    fs::create_symlink(root_ / "secret.txt", root_ / "active" / "link.txt");
    std::promise<std::uint16_t> port;
    auto ready = port.get_future();
    thread_ = std::thread([this, &port] {
      auto io = kj::setupAsyncIo();
      TftpRules rules;
      rules.root = root_;
      rules.mayRead = [](std::uint32_t client) { return client == kBoard || client == kThird; };
      rules.mayWrite = [this](std::uint32_t client, const std::string& name) {
        std::lock_guard lock(mutex_);
        return armed_.MayWrite(client, name);
      };
      TftpServer server(io, {kBoard, 0, retransmit_, retries_, maxTransfers_, maxPerClient_}, rules, *this,
                        [this](const std::string& line) {
                          std::lock_guard lock(mutex_);
                          log_.push_back(line);
                        });
      auto stop = kj::newPromiseAndCrossThreadFulfiller<void>();
      stop_ = std::make_unique<kj::Own<kj::CrossThreadPromiseFulfiller<void>>>(kj::mv(stop.fulfiller));
      port.set_value(server.port());
      stop.promise.wait(io.waitScope);
    });
    port_ = ready.get();
  }
  void TearDown() override {
    (*stop_)->fulfill();
    thread_.join();
    for (int fd : fds_) ::close(fd);
    fs::remove_all(root_);
  }

  void Started(std::uint32_t, std::uint16_t, const std::string& path, std::uint32_t size, bool write) override {
    add("started " + path + " " + std::to_string(size) + (write ? " write" : " read"));
  }
  void Progress(std::uint32_t, std::uint16_t, std::uint32_t blocks, std::uint32_t bytes) override {
    add("progress " + std::to_string(blocks) + " " + std::to_string(bytes));
  }
  void Status(std::uint32_t, std::uint16_t, std::uint16_t status, std::uint32_t timeouts, const std::string&) override {
    add("status " + std::to_string(status) + " " + std::to_string(timeouts));
  }
  void add(std::string e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
    changed_.notify_all();
  }
  // Waits until the last event is a transfer's end (status 2 or 3).
  std::vector<std::string> ended() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(5), [&] {
      return !events_.empty() && (events_.back().rfind("status 2", 0) == 0 || events_.back().rfind("status 3", 0) == 0);
    });
    return events_;
  }

  // Waits until `n` transfers have ended (status 2 or 3); how many have.
  std::size_t endedCount(std::size_t n) {
    const auto count = [&] {
      return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [](const std::string& e) {
        return e.rfind("status 2", 0) == 0 || e.rfind("status 3", 0) == 0;
      }));
    };
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(5), [&] { return count() >= n; });
    return count();
  }
  // A client socket on `from`.
  int client(std::uint32_t from = kBoard) {
    int fd = BindUdp(from, 0);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval tv{300, 0};  // the hang guard
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    fds_.push_back(fd);
    return fd;
  }
  // Sends to the server's port and returns the answer and its sender's port.
  std::vector<std::uint8_t> exchange(int fd, const std::vector<std::uint8_t>& out, std::uint16_t* from = nullptr,
                                     std::uint16_t to = 0) {
    if (!out.empty())
      SendDatagram(fd, kBoard, to ? to : port_, out);
    return receive(fd, from);
  }
  std::vector<std::uint8_t> receive(int fd, std::uint16_t* from = nullptr) {
    std::vector<std::uint8_t> in(1024);
    sockaddr_in a{};
    socklen_t length = sizeof a;
    for (;;) {
      auto n = ::recvfrom(fd, in.data(), in.size(), 0, reinterpret_cast<sockaddr*>(&a), &length);
      if (n < 0 && errno == EAGAIN)
        return {};  // nothing came within the hang guard
      if (n < 0)
        continue;
      in.resize(static_cast<std::size_t>(n));
      if (from)
        *from = ntohs(a.sin_port);
      return in;
    }
  }
  static std::uint16_t errorCode(const std::vector<std::uint8_t>& p) {
    return p.size() >= 4 && p[1] == 5 ? static_cast<std::uint16_t>(p[2] << 8 | p[3]) : 0xFFFF;
  }
  // What `fd` received until the answer to a probe of its own on the request port (a malformed
  // request, told so at once): the server reads its request port in turn, so whatever it sent
  // the client for the datagrams before the probe has come by then. Each packet with its port.
  std::vector<std::pair<std::vector<std::uint8_t>, std::uint16_t>> receivedBeforeProbe(int fd) {
    const std::uint8_t malformed[] = {0x00};
    SendDatagram(fd, kBoard, port_, malformed);
    std::vector<std::pair<std::vector<std::uint8_t>, std::uint16_t>> got;
    for (;;) {
      std::uint16_t from = 0;
      auto p = receive(fd, &from);
      if (p.empty() || (from == port_ && errorCode(p) == 4))
        return got;
      got.emplace_back(std::move(p), from);
    }
  }
  // The temporary files left in the upload folder.
  std::vector<std::string> partials() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / "logdata"))
      if (e.path().extension() == ".part")
        names.push_back(e.path().filename());
    return names;
  }
  // The server's log lines that hold `text`.
  std::vector<std::string> logged(const std::string& text) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(lines),
                 [&](const std::string& l) { return l.find(text) != std::string::npos; });
    return lines;
  }
  // Reads the file from `fd`, acknowledging each block at once; what came, or why not.
  std::string fetch(int fd, const std::string& name) {
    SendDatagram(fd, kBoard, port_, TftpRequestPacket(false, name));
    std::uint16_t tid = 0;
    std::string got;
    for (auto p = receive(fd, &tid);; p = receive(fd)) {
      if (p.size() < 4 || p[1] != 3)
        return "not a block: " + std::to_string(errorCode(p)) + " " + std::string(p.begin(), p.end());
      got.append(p.begin() + 4, p.end());
      SendDatagram(fd, kBoard, tid, TftpAckPacket(static_cast<std::uint16_t>(p[2] << 8 | p[3])));
      if (p.size() < 4 + kTftpBlockSize)
        return got;
    }
  }
  void arm(std::uint32_t board, std::chrono::seconds window) {
    std::lock_guard lock(mutex_);
    armed_.Arm(board, {"_active.zip", "_prev.zip"}, window);
  }

  // No block is sent again however late a busy machine lets the client answer, but where a
  // test sets a short time-out, which then fires many times before the transfer gives up.
  std::chrono::milliseconds retransmit_ = std::chrono::minutes(10);
  int retries_ = 3;
  std::size_t maxTransfers_ = 0;
  std::size_t maxPerClient_ = 8;
  fs::path root_;
  std::string three_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::unique_ptr<kj::Own<kj::CrossThreadPromiseFulfiller<void>>> stop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<std::string> log_;  // the server's log lines
  ArmedUploads armed_;
  std::vector<int> fds_;
};

TEST_F(TftpFixture, ABoardReadsAnActiveFileWithTheEventsInOrder) {
  int fd = client();
  std::uint16_t tid = 0;
  std::string got;
  auto p = exchange(fd, TftpRequestPacket(false, "ACTIVE/Three.BIN"), &tid);
  for (std::uint16_t block = 1;; ++block) {
    ASSERT_GE(p.size(), 4u);
    ASSERT_EQ(p[1], 3) << "block " << block;
    ASSERT_EQ((p[2] << 8 | p[3]), block);
    got.append(p.begin() + 4, p.end());
    bool last = p.size() < 4 + kTftpBlockSize;
    SendDatagram(fd, kBoard, tid, TftpAckPacket(block));
    if (last)
      break;
    p = receive(fd);
  }
  EXPECT_EQ(got, three_);
  EXPECT_EQ(ended(), (std::vector<std::string>{"started active/three.bin 1100 read", "progress 1 512",
                                               "progress 2 1024", "progress 3 1100", "status 2 0"}));
}

TEST_F(TftpFixture, RefusedReadsAndWritesGetTheirErrors) {
  struct Case {
    const char* name;
    std::uint32_t from;
    bool write;
    std::uint16_t error;
  };
  const Case cases[] = {
      {"active/three.bin", kOther, false, 1},       // no board of the active set
      {"boot/../../etc/passwd", kBoard, false, 2},  // leaves the root
      {"..\\secret.txt", kBoard, false, 2},
      {"active/link.txt", kBoard, false, 2},  // a link pointing outside
      {"secret.txt", kBoard, false, 1},       // outside active/
      {"active/missing.bin", kBoard, false, 1},
      {"logdata/_active.zip", kBoard, true, 2},  // no upload armed
      {"active/../logdata/x.zip", kBoard, true, 2},
  };
  for (const auto& c : cases) {
    int fd = client(c.from);
    auto answer = exchange(fd, TftpRequestPacket(c.write, c.name));
    EXPECT_EQ(errorCode(answer), c.error) << c.name;
  }
  EXPECT_FALSE(fs::exists(root_ / "logdata" / "_active.zip"));
}

TEST_F(TftpFixture, MalformedPacketsGetTheProtocolsError) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {0x00},                                       // shorter than the opcode
      {0x00, 0x09, 0x00, 0x00},                     // unknown opcode
      {0x00, 0x01, 'a', 'b'},                       // no NUL after the name
      {0x00, 0x01, 'a', 0, 'o', 'c'},               // no NUL after the mode
      {0x00, 0x01, 'a', 0, 'm', 'a', 'i', 'l', 0},  // a mode other than octet or netascii
      {0x00, 0x04, 0x00, 0x01},                     // an acknowledgement on the request port
  };
  int fd = client();
  for (const auto& c : cases) {
    auto answer = exchange(fd, c);
    EXPECT_NE(errorCode(answer), 0xFFFF) << c.size();
  }
}

TEST_F(TftpFixture, AnArmedUploadLandsFromItsBoardOnlyWithinItsWindow) {
  // Another address, the same name: refused.
  arm(kBoard, std::chrono::seconds(60));
  EXPECT_EQ(errorCode(exchange(client(kOther), TftpRequestPacket(true, "active/../logdata/_Active.zip"))), 2);

  int fd = client();
  std::uint16_t tid = 0;
  auto ack = exchange(fd, TftpRequestPacket(true, "active/../logdata/_Active.zip"), &tid);
  ASSERT_EQ(ack, TftpAckPacket(0));
  const std::string archive = "PK archive bytes";
  ack =
      exchange(fd, TftpDataPacket(1, std::span(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size())),
               nullptr, tid);
  EXPECT_EQ(ack, TftpAckPacket(1));
  EXPECT_EQ(ended().back(), "status 2 0");
  EXPECT_EQ(ReadAll(root_ / "logdata" / "_Active.zip"), archive);

  // After the window: refused.
  arm(kBoard, std::chrono::seconds(0));
  EXPECT_EQ(errorCode(exchange(fd, TftpRequestPacket(true, "logdata/_prev.zip"))), 2);
  EXPECT_FALSE(fs::exists(root_ / "logdata" / "_prev.zip"));
}

// Whatever link is planted at the upload's name or its temporary name, nothing outside the
// root is written or made, and an upload that lands is a plain file in the upload folder.
TEST_F(TftpFixture, NoUploadWritesThroughAPlantedLink) {
  const fs::path outside = root_.string() + ".outside";
  struct Case {
    const char* at;      // below logdata/
    const char* target;  // outside/<target>, or a relative target as written
    bool relative;
    bool lands;  // the upload is taken (a link at its own name refuses it)
  };
  // The server's first upload's temporary name, as this process's server makes it.
  const std::string first = "_active.zip." + std::to_string(::getpid()) + "-1.part";
  const Case cases[] = {
      {first.c_str(), "existing", false, true},       // the first upload's own temporary name
      {"_active.zip.part", "existing", false, true},  // a temporary name to a file outside
      {"_active.zip.part", "made", false, true},      // ... to a name outside that does not exist
      {"_active.zip.part", "../secret.txt", true, true},
      {"_active.zip", "existing", false, false},  // the upload's own name
      {"_ACTIVE.ZIP.part", "existing", false, true},
  };
  const std::string upload = "uploaded bytes";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " -> " + c.target);
    fs::remove_all(outside);
    fs::create_directories(outside);
    std::ofstream(outside / "existing") << "outside";
    std::ofstream(root_ / "secret.txt") << "secret";
    for (const auto& e : fs::directory_iterator(root_ / "logdata")) fs::remove(e.path());
    fs::create_symlink(c.relative ? fs::path(c.target) : outside / c.target, root_ / "logdata" / c.at);

    arm(kBoard, std::chrono::seconds(60));
    int fd = client();
    std::uint16_t tid = 0;
    auto answer = exchange(fd, TftpRequestPacket(true, "logdata/_active.zip"), &tid);
    EXPECT_EQ(answer == TftpAckPacket(0), c.lands);
    if (answer == TftpAckPacket(0)) {
      answer = exchange(
          fd, TftpDataPacket(1, std::span(reinterpret_cast<const std::uint8_t*>(upload.data()), upload.size())),
          nullptr, tid);
      EXPECT_EQ(answer, TftpAckPacket(1));
      EXPECT_EQ(ended().back(), "status 2 0");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / "logdata" / "_active.zip")));
      EXPECT_EQ(ReadAll(root_ / "logdata" / "_active.zip"), upload);
    } else {
      EXPECT_EQ(errorCode(answer), 2);
    }
    EXPECT_EQ(ReadAll(outside / "existing"), "outside");
    EXPECT_FALSE(fs::exists(outside / "made"));
    EXPECT_EQ(ReadAll(root_ / "secret.txt"), "secret");
    // The planted link is left as it was, and no temporary file stays behind.
    for (const auto& e : fs::directory_iterator(root_ / "logdata"))
      EXPECT_TRUE(e.path().filename() == "_active.zip" || e.path().filename() == c.at) << e.path();
  }
  fs::remove_all(outside);
}

// A write request repeated from the client's address and port (a client that sent it again, or
// one forged datagram) is its transfer's retransmission: the acknowledgement of the request is
// sent again from the one transfer while no block has come, and the request changes nothing
// later. Two uploads of one name never share a temporary file. The last block is acknowledged
// once the upload is in place, or an error says it cannot be put there.
TEST_F(TftpFixture, RepeatedAndInterleavedWriteRequestsLoseNoUpload) {
  struct Case {
    const char* what;
    int repeatAfter;   // the request sent again after this many blocks; -1: never
    bool toldUnknown;  // the client tells the answer to the repetition "Unknown transfer ID"
    bool interleaved;  // another port of the board uploads the same name meanwhile
    bool nameTaken;    // a folder takes the upload's name before the last block
  };
  const Case cases[] = {
      {"one request", -1, false, false, false},
      {"repeated, the second answer ignored", 0, false, false, false},
      {"repeated, the second answer told Unknown transfer ID", 0, true, false, false},
      {"repeated after the first block", 1, false, false, false},
      {"another port uploads the same name meanwhile", -1, false, true, false},
      {"repeated and told Unknown transfer ID, another port meanwhile", 0, true, true, false},
      {"the name taken by a folder before the last block", -1, false, false, true},
  };
  const fs::path target = root_ / "logdata" / "_active.zip";
  const auto wrq = TftpRequestPacket(true, "logdata/_active.zip");
  std::size_t ends = 0;
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    fs::remove_all(target);
    std::ofstream(target) << "the previous upload";
    arm(kBoard, std::chrono::seconds(60));
    struct Upload {
      int fd = -1;
      std::uint16_t tid = 0;
      std::string bytes;  // three blocks, the last one short
    };
    std::vector<Upload> uploads(c.interleaved ? 2 : 1);
    for (std::size_t u = 0; u < uploads.size(); ++u) {
      auto& up = uploads[u];
      up.bytes.resize(2 * kTftpBlockSize + 276);
      for (std::size_t i = 0; i < up.bytes.size(); ++i) up.bytes[i] = static_cast<char>(i * 13 + u * 101 + round);
      up.fd = client();
      SendDatagram(up.fd, kBoard, port_, wrq);
      if (u == 0 && c.repeatAfter == 0)
        SendDatagram(up.fd, kBoard, port_, wrq);
      const auto got = receivedBeforeProbe(up.fd);
      ASSERT_EQ(got.size(), u == 0 && c.repeatAfter == 0 ? 2u : 1u);
      up.tid = got[0].second;
      for (const auto& [packet, from] : got) {
        EXPECT_EQ(packet, TftpAckPacket(0));
        EXPECT_EQ(from, up.tid) << "the repetition is answered by its transfer";
      }
      if (u == 0 && c.toldUnknown)
        SendDatagram(up.fd, kBoard, up.tid, TftpErrorPacketBytes(TftpError::UnknownTransferId, "Unknown transfer ID"));
    }
    if (c.interleaved) {
      EXPECT_NE(uploads[0].tid, uploads[1].tid);
    }
    for (std::uint16_t block = 1; block <= 3; ++block) {
      if (block == 3 && c.nameTaken) {
        fs::remove(target);
        fs::create_directories(target / "inside");
      }
      for (auto& up : uploads) {
        const auto bytes = std::string_view(up.bytes).substr((block - 1u) * kTftpBlockSize, kTftpBlockSize);
        const auto answer = exchange(
            up.fd, TftpDataPacket(block, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
            nullptr, up.tid);
        if (block == 3 && c.nameTaken) {
          EXPECT_EQ(answer[1], 5) << "told the upload failed, not that it arrived";
          continue;
        }
        ASSERT_EQ(answer, TftpAckPacket(block));
        if (block == 3) {  // acknowledged: the upload is in place, whole
          EXPECT_TRUE(ReadAll(target) == up.bytes) << ReadAll(target).size() << " bytes in place";
        }
      }
      if (block == c.repeatAfter) {
        SendDatagram(uploads[0].fd, kBoard, port_, wrq);
        EXPECT_TRUE(receivedBeforeProbe(uploads[0].fd).empty()) << "a stray repetition is not answered";
      }
    }
    ends += uploads.size();
    ASSERT_EQ(endedCount(ends), ends);
    {
      std::lock_guard lock(mutex_);
      EXPECT_EQ(events_.back(), c.nameTaken ? "status 3 0" : "status 2 0");
    }
    EXPECT_TRUE(partials().empty()) << partials().front();
    if (c.nameTaken) {
      EXPECT_TRUE(fs::is_directory(target / "inside"));
    } else {
      EXPECT_TRUE(ReadAll(target) == uploads.back().bytes) << ReadAll(target).size() << " bytes in place";
    }
  }
  fs::remove_all(target);
}

// A client that never heard the acknowledgement of its last block sends that block again: the
// upload's port, which dallies after the upload landed, acknowledges it again, and the upload
// stays as it landed, written once (a file changed in place since is not written again). Nothing
// else the client sends then is answered, and a packet from another port is told so.
TEST_F(TftpFixture, TheLastBlockSentAgainAfterTheUploadLandedIsAcknowledgedAgain) {
  arm(kBoard, std::chrono::seconds(60));
  const fs::path target = root_ / "logdata" / "_active.zip";
  std::string upload(kTftpBlockSize + 100, '\0');
  for (std::size_t i = 0; i < upload.size(); ++i) upload[i] = static_cast<char>(i * 11);
  const auto block = [&](std::uint16_t n) {
    const auto bytes = std::string_view(upload).substr((n - 1u) * kTftpBlockSize, kTftpBlockSize);
    return TftpDataPacket(n, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  };
  int fd = client();
  std::uint16_t tid = 0;
  ASSERT_EQ(exchange(fd, TftpRequestPacket(true, "logdata/_active.zip"), &tid), TftpAckPacket(0));
  ASSERT_EQ(exchange(fd, block(1), nullptr, tid), TftpAckPacket(1));
  // The last block's acknowledgement comes once the upload is in place; the client drops it.
  ASSERT_EQ(exchange(fd, block(2), nullptr, tid), TftpAckPacket(2));
  EXPECT_EQ(ended().back(), "status 2 0");
  EXPECT_TRUE(ReadAll(target) == upload);
  std::ofstream(target, std::ios::binary | std::ios::in | std::ios::out) << "changed";

  for (int again = 0; again < 2; ++again) {
    std::uint16_t from = 0;
    EXPECT_EQ(exchange(fd, block(2), &from, tid), TftpAckPacket(2)) << "sent again " << again + 1;
    EXPECT_EQ(from, tid);
  }
  // A block before the last, an error and a packet from another port.
  SendDatagram(fd, kBoard, tid, block(1));
  SendDatagram(fd, kBoard, tid, TftpErrorPacketBytes(TftpError::NotDefined, "gave up"));
  EXPECT_EQ(errorCode(exchange(client(), block(2), nullptr, tid)), 5);
  EXPECT_TRUE(receivedBeforeProbe(fd).empty());
  EXPECT_EQ(exchange(fd, block(2), nullptr, tid), TftpAckPacket(2)) << "the error ended nothing";

  EXPECT_EQ(ReadAll(target).substr(0, 7), "changed");
  EXPECT_EQ(ReadAll(target).substr(7), upload.substr(7));
  EXPECT_TRUE(partials().empty());
  std::lock_guard lock(mutex_);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "started logdata/_active.zip 0 write"), 1);
  EXPECT_EQ(events_.back(), "status 2 0");
}

class TftpShortTimeOut : public TftpFixture {
 protected:
  TftpShortTimeOut() {
    retransmit_ = std::chrono::milliseconds(200);
    retries_ = 1500;
  }
};

TEST_F(TftpShortTimeOut, ALostAcknowledgementGivesATimeOutAndTheBlockAgain) {
  int fd = client();
  std::uint16_t tid = 0;
  auto first = exchange(fd, TftpRequestPacket(false, "active/three.bin"), &tid);
  auto again = receive(fd);  // not acknowledged: sent again
  EXPECT_EQ(first, again);
  {
    std::lock_guard lock(mutex_);
    EXPECT_NE(std::find(events_.begin(), events_.end(), "status 4 1"), events_.end());
  }
  // A packet from another port to the transfer's port is told so and changes nothing.
  EXPECT_EQ(errorCode(exchange(client(), TftpAckPacket(1), nullptr, tid)), 5);
}

class TftpBounded : public TftpFixture {
 protected:
  TftpBounded() {
    maxTransfers_ = 3;
    maxPerClient_ = 2;
  }
  // Whether the server answered the read request sent from `fd` at once. The server reads its
  // port's requests in turn and answers each before the next: once a request of an address that
  // may not read (told "File not found" at once) has its answer, any answer to the one before
  // has come too.
  bool answered(int fd) {
    EXPECT_EQ(errorCode(exchange(client(kOther), TftpRequestPacket(false, "active/three.bin"))), 1);
    std::uint8_t byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 1;
  }
};

// Transfers under way whose clients answered are bounded per address and in all; a request past a
// bound is told "Server busy" (error 0), never "File not found", and is served once a transfer has
// ended.
TEST_F(TftpBounded, TransfersUnderWayAreBoundedPerAddressAndInAll) {
  struct Case {
    std::uint32_t from;
    bool served;
  };
  const Case cases[] = {
      {kBoard, true}, {kBoard, true},  {kBoard, false},  // past the address's 2
      {kThird, true}, {kThird, false},                   // past the 3 in all
  };
  std::vector<std::pair<int, std::uint16_t>> served;  // each client's socket and its transfer's port
  for (const auto& c : cases) {
    int fd = client(c.from);
    SendDatagram(fd, kBoard, port_, TftpRequestPacket(false, "active/three.bin"));
    ASSERT_TRUE(answered(fd)) << std::hex << c.from << " after " << served.size();
    if (!c.served) {
      const auto busy = receive(fd);
      EXPECT_EQ(errorCode(busy), 0);
      EXPECT_EQ(std::string(busy.begin() + 4, busy.end() - 1), "Server busy, try again later");
    } else {
      std::uint16_t tid = 0;
      auto data = receive(fd, &tid);
      ASSERT_EQ(data.size(), 4 + kTftpBlockSize);
      EXPECT_EQ(data[1], 3);  // block 1
      // The client answers: its transfer holds its place.
      EXPECT_EQ(exchange(fd, TftpAckPacket(1), nullptr, tid)[3], 2);
      served.emplace_back(fd, tid);
    }
  }
  // One of the first address's transfers ends (its client gives up): its address is served again.
  SendDatagram(served.front().first, kBoard, served.front().second,
               TftpErrorPacketBytes(TftpError::NotDefined, "gave up"));
  EXPECT_EQ(ended().back(), "status 3 0");
  int again = client(kBoard);
  SendDatagram(again, kBoard, port_, TftpRequestPacket(false, "active/three.bin"));
  EXPECT_TRUE(answered(again));
  EXPECT_EQ(receive(again)[1], 3);
}

// Ports that dally after their uploads landed hold no transfer's place: with as many of them as
// the bound of all, every place is still free, and the newest one dallies on beside a transfer.
TEST_F(TftpBounded, UploadsThatLandedHoldNoPlace) {
  arm(kBoard, std::chrono::seconds(60));
  const std::string upload = "uploaded bytes";
  const auto last = TftpDataPacket(1, std::span(reinterpret_cast<const std::uint8_t*>(upload.data()), upload.size()));
  std::pair<int, std::uint16_t> newest;
  for (std::size_t i = 0; i < maxTransfers_; ++i) {
    int fd = client();
    std::uint16_t tid = 0;
    ASSERT_EQ(exchange(fd, TftpRequestPacket(true, "logdata/_active.zip"), &tid), TftpAckPacket(0));
    ASSERT_EQ(exchange(fd, last, nullptr, tid), TftpAckPacket(1));
    newest = {fd, tid};
  }
  ASSERT_EQ(endedCount(maxTransfers_), maxTransfers_);
  const std::uint32_t readers[] = {kBoard, kBoard, kThird};
  for (std::size_t i = 0; i < std::size(readers); ++i) {
    int fd = client(readers[i]);
    SendDatagram(fd, kBoard, port_, TftpRequestPacket(false, "active/three.bin"));
    ASSERT_TRUE(answered(fd)) << "read " << i;
    std::uint16_t tid = 0;
    auto data = receive(fd, &tid);
    ASSERT_EQ(data.size(), 4 + kTftpBlockSize);
    EXPECT_EQ(exchange(fd, TftpAckPacket(1), nullptr, tid)[3], 2);  // it answers: it holds its place
    if (i == 0) {
      EXPECT_EQ(exchange(newest.first, last, nullptr, newest.second), TftpAckPacket(1));
    }
  }
  EXPECT_EQ(ReadAll(root_ / "logdata" / "_active.zip"), upload);
}

// At a bound, the oldest transfer whose client never answered gives way to a new request, so a
// client that answers gets its file under a flood of requests that never answer, forged from its
// own address or sent from others; a transfer whose client answered keeps its place however old.
TEST_F(TftpBounded, ATransferNeverAnsweredGivesWayToANewRequest) {
  struct Flood {
    std::uint32_t from;
    bool answers;  // acknowledges its first block
  };
  struct Case {
    const char* what;
    std::vector<Flood> flood;  // in the order sent, filling the bound its case is about
    std::size_t givesWay;      // which of them gives way to the board's request
  };
  const Case cases[] = {
      {"the address's places, forged from the board's own address", {{kBoard, false}, {kBoard, false}}, 0},
      {"every place, from another address and the board's", {{kThird, false}, {kThird, false}, {kBoard, false}}, 0},
      {"every place, the oldest one answered", {{kThird, true}, {kThird, false}, {kBoard, false}}, 1},
      {"the address's places, the oldest one answered", {{kBoard, true}, {kBoard, false}}, 1},
  };
  std::size_t ends = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int, std::uint16_t>> flood;  // each flooding socket and its transfer's port
    for (const auto& f : c.flood) {
      int fd = client(f.from);
      std::uint16_t tid = 0;
      auto data = exchange(fd, TftpRequestPacket(false, "active/three.bin"), &tid);
      ASSERT_EQ(data.size(), 4 + kTftpBlockSize);
      if (f.answers) {
        ASSERT_EQ(exchange(fd, TftpAckPacket(1), nullptr, tid)[3], 2);
      }
      flood.emplace_back(fd, tid);
    }
    // The board asks once and answers each block at once: it is served on its first try.
    int board = client(kBoard);
    SendDatagram(board, kBoard, port_, TftpRequestPacket(false, "active/three.bin"));
    ASSERT_TRUE(answered(board));
    std::uint16_t tid = 0;
    std::string got;
    for (auto p = receive(board, &tid);; p = receive(board)) {
      ASSERT_GE(p.size(), 4u);
      ASSERT_EQ(p[1], 3);
      got.append(p.begin() + 4, p.end());
      SendDatagram(board, kBoard, tid, TftpAckPacket(static_cast<std::uint16_t>(p[2] << 8 | p[3])));
      if (p.size() < 4 + kTftpBlockSize)
        break;
    }
    EXPECT_EQ(got, three_);
    // The one that gave way has its port closed already; the others still have theirs.
    for (std::size_t i = 0; i < flood.size(); ++i) {
      bool free = true;
      try {
        ::close(BindUdp(kBoard, flood[i].second));
      } catch (const std::system_error&) {
        free = false;
      }
      EXPECT_EQ(free, i == c.givesWay) << "flooding request " << i;
    }
    // The one that gave way was told, so that a real client would ask again at once.
    const auto told = receive(flood[c.givesWay].first);
    EXPECT_EQ(errorCode(told), 0);
    EXPECT_EQ(std::string(told.begin() + 4, told.end() - 1), "Server busy, try again later");
    // The rest give up, for the next case to start with every place free.
    for (std::size_t i = 0; i < flood.size(); ++i)
      if (i != c.givesWay)
        SendDatagram(flood[i].first, kBoard, flood[i].second, TftpErrorPacketBytes(TftpError::NotDefined, "gone"));
    ends += flood.size() + 1;
    EXPECT_EQ(endedCount(ends), ends);
  }
}

// A flood read in one turn of the loop displaces no transfer whose client's answer waits on the
// transfer's port already: that answer is read first, and a request never answered gives way
// instead, told "Server busy". (The server runs on the test's own loop, so that the flood and the
// answer wait together when it turns.)
TEST(TftpFlood, AnAnswerWaitingOnItsPortKeepsTheTransfersPlace) {
  char templ[] = "/tmp/cvtftp.XXXXXX";
  const fs::path root = ::mkdtemp(templ);
  fs::create_directories(root / "active");
  const std::string file(2 * kTftpBlockSize + 10, 'b');
  std::ofstream(root / "active" / "rc.sys", std::ios::binary) << file;
  QuietEvents events;
  auto io = kj::setupAsyncIo();
  TftpRules rules;
  rules.root = root;
  TftpServer server(io, {kBoard, 0, std::chrono::minutes(10), 3, 3, 2}, rules, events, nullptr);
  // The next datagram `fd` receives, the loop turned until it has come; and its sender's port.
  const auto next = [&](int fd, std::uint16_t* from = nullptr) {
    std::vector<std::uint8_t> in(1024);
    for (int turn = 0; turn < 10'000'000; ++turn) {
      io.waitScope.poll();
      sockaddr_in a{};
      socklen_t length = sizeof a;
      const auto n = ::recvfrom(fd, in.data(), in.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &length);
      if (n >= 0) {
        in.resize(static_cast<std::size_t>(n));
        if (from)
          *from = ntohs(a.sin_port);
        return in;
      }
    }
    return std::vector<std::uint8_t>{};
  };
  const int board = BindUdp(kBoard, 0);
  const int forged[] = {BindUdp(kBoard, 0), BindUdp(kBoard, 0)};
  SendDatagram(board, kBoard, server.port(), TftpRequestPacket(false, "active/rc.sys"));
  std::uint16_t tid = 0;
  auto block = next(board, &tid);
  ASSERT_EQ(block.size(), 4 + kTftpBlockSize);
  // Two requests forged from the board's address fill its places; the board's answer comes after
  // them, before the server has turned.
  for (int f : forged) SendDatagram(f, kBoard, server.port(), TftpRequestPacket(false, "active/rc.sys"));
  SendDatagram(board, kBoard, tid, TftpAckPacket(1));
  std::string got(block.begin() + 4, block.end());
  for (block = next(board); block.size() >= 4 && block[1] == 3; block = next(board)) {
    got.append(block.begin() + 4, block.end());
    SendDatagram(board, kBoard, tid, TftpAckPacket(static_cast<std::uint16_t>(block[2] << 8 | block[3])));
    if (block.size() < 4 + kTftpBlockSize)
      break;
  }
  EXPECT_EQ(got, file) << "the board's transfer kept its place";
  // The older forged request gave way and was told; the newer holds its place.
  EXPECT_EQ(next(forged[0])[1], 3);
  const auto told = next(forged[0]);
  ASSERT_GE(told.size(), 5u);
  EXPECT_EQ(told[1], 5);
  EXPECT_EQ(std::string(told.begin() + 4, told.end() - 1), "Server busy, try again later");
  EXPECT_EQ(next(forged[1])[1], 3);
  for (int fd : {board, forged[0], forged[1]}) ::close(fd);
  fs::remove_all(root);
}

// Readers that answer far slower than their time-outs allow (each answered its first block, then
// let the next one time out again and again) hold no place against a new request: at the bound the
// slowest gives way, told "Server busy", and the new reader gets its file.
class TftpSlowReaders : public TftpFixture {
 protected:
  TftpSlowReaders() {
    retransmit_ = std::chrono::milliseconds(200);
    retries_ = 1500;
    maxTransfers_ = 3;
    maxPerClient_ = 2;
  }
};

TEST_F(TftpSlowReaders, TheSlowestGivesWayToANewReader) {
  std::vector<int> slow;
  for (std::uint32_t from : {kBoard, kBoard, kThird}) {
    int fd = client(from);
    std::uint16_t tid = 0;
    ASSERT_EQ(exchange(fd, TftpRequestPacket(false, "active/three.bin"), &tid)[3], 1);
    ASSERT_EQ(exchange(fd, TftpAckPacket(1), nullptr, tid)[3], 2);  // then silent
    slow.push_back(fd);
  }
  // Each has let its second block time out twice: two time-outs' time with one block moved.
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(5),
                      [&] { return std::count(events_.begin(), events_.end(), "status 4 2") >= 3; });
  }
  EXPECT_EQ(fetch(client(kThird), "active/three.bin"), three_);
  int told = 0;
  for (int fd : slow) {
    std::vector<std::uint8_t> in(1024);
    for (ssize_t n; (n = ::recv(fd, in.data(), in.size(), MSG_DONTWAIT)) >= 0;)
      if (n >= 4 && in[1] == 5) {
        ++told;
        EXPECT_EQ(std::string(in.begin() + 4, in.begin() + n - 1), "Server busy, try again later");
      }
  }
  EXPECT_EQ(told, 1) << "one slow reader gave way, and was told";
  EXPECT_EQ(logged("its client answers far slower than its time-outs allow").size(), 1u);
}

// The log says every transfer whose client answered, while the lines that outside packets cause
// one each come a few at once, then at most one a second of a kind.
TEST_F(TftpFixture, LinesOfAFloodAreLimitedAndAnsweredTransfersAreAllSaid) {
  const auto began = std::chrono::steady_clock::now();
  int flood = client(kOther);
  for (int i = 0; i < 40; ++i) {
    SendDatagram(flood, kBoard, port_, TftpRequestPacket(false, "active/three.bin"));  // kOther may not read
    SendDatagram(flood, kBoard, port_, TftpAckPacket(1));                               // a stray on the request port
  }
  EXPECT_EQ(fetch(client(), "active/three.bin"), three_);
  EXPECT_EQ(ended().back(), "status 2 0");
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
  const auto refused = logged("refused from");
  EXPECT_GE(refused.size(), 2u) << "two refusals at once are both said";
  EXPECT_LE(refused.size(), 10u + static_cast<std::size_t>(seconds.count()));
  EXPECT_EQ(logged("read of active/three.bin by 127.0.0.1 started").size(), 1u);
  EXPECT_EQ(logged("read of active/three.bin by 127.0.0.1 succeeded").size(), 1u);
}

// An upload that its file system cannot take is told "Disk full" (error 3), and the server's line
// says so too; no temporary file is left.
TEST_F(TftpFixture, ADiskFullUploadIsSaidSoToTheClientAndInTheLog) {
  arm(kBoard, std::chrono::seconds(60));
  int fd = client();
  std::uint16_t tid = 0;
  ASSERT_EQ(exchange(fd, TftpRequestPacket(true, "logdata/_active.zip"), &tid), TftpAckPacket(0));
  const std::vector<std::uint8_t> block(kTftpBlockSize, 'z');
  ASSERT_EQ(exchange(fd, TftpDataPacket(1, block), nullptr, tid), TftpAckPacket(1));
  // The largest file this process may write: the second block passes it.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limit = before;
  limit.rlim_cur = kTftpBlockSize + 100;
  const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto answer = exchange(fd, TftpDataPacket(2, block), nullptr, tid);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, ignored);
  EXPECT_EQ(errorCode(answer), 3);
  EXPECT_EQ(ended().back(), "status 3 0");
  const auto lines = logged("write of logdata/_active.zip by 127.0.0.1 failed: disk full");
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(partials().empty());
  EXPECT_FALSE(fs::exists(root_ / "logdata" / "_active.zip"));
}

TEST(TransferBound, TwoDescriptorsATransferBeyondTheServersOwn) {
  const std::pair<std::uint64_t, std::size_t> cases[] = {
      {0, 1}, {64, 1}, {130, 1}, {256, 64}, {1024, 256}, {std::uint64_t{1} << 20, 256},
  };
  for (const auto& [descriptors, transfers] : cases) EXPECT_EQ(TransferBound(descriptors), transfers) << descriptors;
}

// A server out of descriptors tells a reader to try again (error 0), never that its file is
// missing, and serves it once descriptors are free again.
TEST(TftpBusy, AServerOutOfDescriptorsSaysTryAgainNotFileNotFound) {
#if defined(__SANITIZE_ADDRESS__)
  // The undefined-behaviour checker of a sanitizer build looks at an object's type the first
  // time it meets it through a pipe of its own, and without a free descriptor for that pipe it
  // calls the object one of an invalid type and ends the process: a server with no descriptor
  // left cannot run under it. The build without the sanitizers runs this case.
  GTEST_SKIP() << "a sanitizer build's type check needs free descriptors of its own";
#endif
  char templ[] = "/tmp/cvtftp.XXXXXX";
  const fs::path root = ::mkdtemp(templ);
  fs::create_directories(root / "active");
  std::ofstream(root / "active" / "rc.sys") << "GOOD";
  QuietEvents events;
  auto io = kj::setupAsyncIo();
  TftpRules rules;
  rules.root = root;
  TftpServer server(io, {kBoard, 0}, rules, events, nullptr);
  const int fd = BindUdp(kBoard, 0);
  // The answer to a request, the server's loop run until it has come (the bound only ends a wait
  // for an answer that never comes).
  const auto ask = [&] {
    SendDatagram(fd, kBoard, server.port(), TftpRequestPacket(false, "active/rc.sys"));
    std::vector<std::uint8_t> in(1024);
    for (int turn = 0; turn < 10'000'000; ++turn) {
      io.waitScope.poll();
      const auto n = ::recv(fd, in.data(), in.size(), MSG_DONTWAIT);
      if (n >= 0) {
        in.resize(static_cast<std::size_t>(n));
        return in;
      }
    }
    return std::vector<std::uint8_t>{};
  };
  // One descriptor left: the transfer's socket takes it, and nothing is left for the file.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit limit = before;
  limit.rlim_cur = std::min<rlim_t>(before.rlim_cur, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  std::vector<int> taken;
  for (int f; (f = ::dup(0)) >= 0;) taken.push_back(f);
  ASSERT_FALSE(taken.empty());
  ::close(taken.back());
  taken.pop_back();
  const auto busy = ask();
  for (int f : taken) ::close(f);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  ASSERT_GE(busy.size(), 5u);
  EXPECT_EQ(busy[1], 5);
  EXPECT_EQ(busy[2] << 8 | busy[3], 0) << "error 0, not error 1";
  EXPECT_EQ(std::string(busy.begin() + 4, busy.end() - 1), "Server busy, try again later");

  const auto data = ask();
  ASSERT_EQ(data.size(), 8u);
  EXPECT_EQ(data[1], 3);
  EXPECT_EQ(std::string(data.begin() + 4, data.end()), "GOOD");
  ::close(fd);
  fs::remove_all(root);
}

// What is opened to be sent is a plain file, opened without waiting: a named pipe (with or
// without a writer), a device, a socket, a folder or a link put in place of a file after the
// rules looked at its name is refused at once, and the server goes on serving.
TEST(FilesToSend, OnlyAPlainFileIsOpenedAndNoOpenWaits) {
  char templ[] = "/tmp/cvtftp.XXXXXX";
  const fs::path root = ::mkdtemp(templ);
  const fs::path active = root / "active";
  fs::create_directories(active / "FOLDER.BIN");
  std::ofstream(active / "PLAIN.BIN") << "plain";
  fs::create_symlink("PLAIN.BIN", active / "LINK.BIN");
  ASSERT_EQ(::mkfifo((active / "PIPE.BIN").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((active / "HELD.BIN").c_str(), 0644), 0);
  const int held = ::open((active / "HELD.BIN").c_str(), O_RDWR | O_NONBLOCK);  // a writer
  ASSERT_GE(held, 0);
  const bool device = ::mknod((active / "NULL.BIN").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (active / "SOCKET.BIN").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int dir = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct Case {
    const char* name;
    int error;  // 0: opened
  };
  const Case cases[] = {
      {"PLAIN.BIN", 0},      {"PIPE.BIN", kNotAPlainFile},   {"HELD.BIN", kNotAPlainFile}, {"NULL.BIN", kNotAPlainFile},
      {"SOCKET.BIN", ENXIO}, {"FOLDER.BIN", kNotAPlainFile}, {"LINK.BIN", ELOOP},
  };
  for (const Case& c : cases) {
    if (!device && std::string(c.name) == "NULL.BIN")
      continue;  // no device can be made here
    auto open = std::async(std::launch::async, [&] {
      const int fd = OpenToSend(dir, "active/"s + c.name);
      return std::pair{fd, fd < 0 ? errno : 0};
    });
    // The bound only ends a wait that never ends: an open that waits is released by a writer,
    // and fails the case.
    if (open.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
      ADD_FAILURE() << c.name << ": the open waits";
      ::close(::open((active / c.name).c_str(), O_RDWR | O_NONBLOCK));
    }
    const auto [fd, error] = open.get();
    EXPECT_EQ(fd >= 0 ? 0 : error, c.error) << c.name;
    if (fd >= 0) {
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.name << ": the file is read blocking";
      char buffer[8] = {};
      EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
      ::close(fd);
    }
  }
  ::close(dir);
  ::close(held);
  ::close(unixSocket);
  fs::remove_all(root);
}

// A flood of requests reads the board table once; a change of the store (a board added, or
// its address changed by another process) is seen at the next request.
TEST(BoardAddresses, TheTableIsReadOnceAndAgainAfterAChange) {
  using platform::registry::Hive;
  char templ[] = "/tmp/cvboards.XXXXXX";
  const fs::path root = ::mkdtemp(templ);
  auto setBoard = [&](const char* ethernet, std::uint32_t number, const char* address) {
    platform::registry::SettingsStore store(root);
    const std::string key = std::string(suite::commanddeck::kBoardsKey) + "\\" + ethernet;
    store.setText(Hive::LocalMachine, key, "Name", "B" + std::to_string(number));
    store.setText(Hive::LocalMachine, key, "Address", address);
    store.setNumber(Hive::LocalMachine, key, "CRC", 0x1234);
    store.setNumber(Hive::LocalMachine, key, "Number", number);
    store.setText(Hive::LocalMachine, key, "Path", "NOPATH");
    store.setNumber(Hive::LocalMachine, key, "Size", 0);
  };
  BoardAddresses boards(root);
  EXPECT_FALSE(boards.Contains(kBoard));  // no store yet
  setBoard("00105A000001", 0, "127.0.0.1");
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(boards.Contains(kBoard));
    ASSERT_FALSE(boards.Contains(kOther));
  }
  EXPECT_EQ(boards.Loads(), 2u);
  setBoard("00105A000002", 1, "127.0.0.2");
  EXPECT_TRUE(boards.Contains(kOther));
  setBoard("00105A000001", 0, "127.0.0.3");
  EXPECT_FALSE(boards.Contains(kBoard));
  EXPECT_EQ(boards.Loads(), 4u);
  fs::remove_all(root);
}

TEST_F(TftpFixture, DebiansTftpClientFetchesAFile) {
  if (!fs::exists("/usr/bin/tftp"))
    GTEST_SKIP() << "tftp-hpa is not installed";
  auto out = root_ / "fetched.bin";
  auto tftp = platform::sys::Process::start(
      "/usr/bin/tftp",
      {"-m", "binary", "127.0.0.1", std::to_string(port_), "-c", "get", "active/three.bin", out.string()},
      {.outputFile = root_ / "tftp.log"});
  EXPECT_EQ(tftp.wait().code, 0) << ReadAll(root_ / "tftp.log");
  EXPECT_EQ(ReadAll(out), three_);
}

}  // namespace
}  // namespace suite::filexfer
