// The gate's component on a loop of this process, over a registry component that this process
// serves on its socket and that counts the questions it answers.
#include "suite/servers/FileGateServer/FileAccessComponent.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/com/common/ClassTable.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/setup.capnp.h"

namespace suite::filegate {
namespace {

namespace fs = std::filesystem;
using suite::schema::IFileAccess;

constexpr const char* kRegistryClass = ids::kRegistry.capitals();
constexpr std::uint16_t kAppDataActive = 0x0006;

// What the registry answers, and how often it was asked.
struct Answers {
  std::string root;
  int asked = 0;
};

class CountingRegistry final : public suite::schema::ICorvaneRegistry::Server {
 public:
  explicit CountingRegistry(Answers& answers) : answers_(answers) {}

 protected:
  kj::Promise<void> getRootPath(GetRootPathContext context) override {
    ++answers_.asked;
    auto r = context.getResults();
    r.initStatus().setCode(0);
    r.setPath(answers_.root);
    r.setPathLen(static_cast<std::int16_t>(answers_.root.size() + 1));
    return kj::READY_NOW;
  }

 private:
  Answers& answers_;
};

class RegistryFactory final : public platform::com::schema::ClassFactory::Server {
 public:
  explicit RegistryFactory(Answers& answers) : answers_(answers) {}

 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    auto r = context.getResults();
    r.initStatus().setCode(0);
    r.setObject(capnp::Capability::Client(kj::heap<CountingRegistry>(answers_)));
    return kj::READY_NOW;
  }

 private:
  Answers& answers_;
};

// The loop, the registry's socket and the connections it accepted.
struct RegistryLoop {
  explicit RegistryLoop(Answers& answers) : answers(answers) {
    loop = std::make_unique<platform::com::ServerLoop>(io, platform::com::ComSettings{});
    platform::registry::SettingsStore store;
    platform::com::ClassTable(store).registerServer({kRegistryClass, "test registry", "", "", "", false},
                                                    "/nonexistent");
    fs::create_directories(platform::com::run::directory());
    const int fd = platform::com::run::listenUnix(
        platform::com::run::socketPath(platform::com::canonicalId(kRegistryClass)), 0600);
    EXPECT_GE(fd, 0);
    receiver = io.lowLevelProvider->wrapListenSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
    accepting.add(Accept());
  }
  ~RegistryLoop() noexcept(false) {
    connections.clear();
    // The error records of refused calls report back to the loop: it lasts until they have
    // (each holds the loop as a component until then).
    for (int turns = 0; loop->liveComponents() > 0 && turns < 100000; ++turns)
      io.provider->getTimer().afterDelay(100 * kj::MICROSECONDS).wait(io.waitScope);
    EXPECT_EQ(loop->liveComponents(), 0u);
    io.waitScope.poll();
  }
  kj::Promise<void> Accept() {
    return receiver->accept().then([this](kj::Own<kj::AsyncIoStream> stream) {
      auto& c = connections.emplace_back();
      c.stream = kj::mv(stream);
      c.network = kj::heap<capnp::TwoPartyVatNetwork>(*c.stream, capnp::rpc::twoparty::Side::SERVER);
      c.rpc = kj::heap(capnp::makeRpcServer(*c.network, kj::heap<RegistryFactory>(answers)));
      return Accept();
    });
  }

  struct Connection {
    kj::Own<kj::AsyncIoStream> stream;
    kj::Own<capnp::TwoPartyVatNetwork> network;
    kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
  };
  Answers& answers;
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<platform::com::ServerLoop> loop;
  kj::Own<kj::ConnectionReceiver> receiver;
  struct Ignore final : kj::TaskSet::ErrorHandler {
    void taskFailed(kj::Exception&&) override {}
  } ignore;
  kj::TaskSet accepting{ignore};
  std::list<Connection> connections;
};

class FileAccessOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvgateloop.XXXXXX";
    top_ = ::mkdtemp(templ);
    ::setenv("CORVANE_ROOT", (top_ / "installation").c_str(), 1);
    for (const char* root : {"first", "second"}) fs::create_directories(top_ / root / "AppData" / "active");
    std::ofstream(top_ / "first" / "AppData" / "active" / "FIRST.TXT") << "1";
    std::ofstream(top_ / "second" / "AppData" / "active" / "SECOND.TXT") << "2";
    answers_.root = (top_ / "first").string();
    suite::common::SetErrorRecordWriter([](const std::string&) { return true; });
    lab_ = std::make_unique<RegistryLoop>(answers_);
  }
  void TearDown() override {
    lab_.reset();
    fs::remove_all(top_);
  }

  // The registry's server ends every connection it has.
  void EndConnections() {
    lab_->connections.clear();
    lab_->io.waitScope.poll();  // the gate reads the end
  }
  // Opens the file and closes it again: the open's status code.
  std::int32_t OpenAndClose(IFileAccess::Client& gate, const std::string& name) {
    auto& scope = lab_->io.waitScope;
    auto r = gate.openRequest();
    r.setFilename(name);
    r.setFilenamelen(static_cast<std::uint16_t>(name.size() + 1));
    r.setMode(0x0001 | 0x0040);
    r.setLocation(kAppDataActive);
    auto opened = r.send().wait(scope);
    const auto code = opened.getStatus().getCode();
    if (code >= 0) {
      auto c = gate.closeRequest();
      c.setHandle(opened.getHandle());
      EXPECT_GE(c.send().wait(scope).getStatus().getCode(), 0);
    }
    return code;
  }

  fs::path top_;
  Answers answers_;
  std::unique_ptr<RegistryLoop> lab_;
};

TEST_F(FileAccessOnLoop, TheRootIsAskedOnceWhileTheRegistrysConnectionHolds) {
  IFileAccess::Client gate = kj::heap<FileAccessComponent>();
  IFileAccess::Client other = kj::heap<FileAccessComponent>();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(OpenAndClose(gate, "FIRST.TXT"), 0) << i;
    EXPECT_EQ(OpenAndClose(other, "first.txt"), 0) << i;
  }
  EXPECT_EQ(answers_.asked, 1);
  EXPECT_EQ(lab_->connections.size(), 1u);

  // The configuration server ended and another answers now: the root is asked again.
  answers_.root = (top_ / "second").string();
  EndConnections();
  EXPECT_EQ(OpenAndClose(gate, "SECOND.TXT"), 0);
  EXPECT_NE(OpenAndClose(other, "FIRST.TXT"), 0);
  EXPECT_EQ(answers_.asked, 2);
}

TEST_F(FileAccessOnLoop, TheRootIsAskedAgainAfterTheLastClientWent) {
  {
    IFileAccess::Client gate = kj::heap<FileAccessComponent>();
    EXPECT_EQ(OpenAndClose(gate, "FIRST.TXT"), 0);
  }
  lab_->io.waitScope.poll();  // the kept component goes on a later turn
  answers_.root = (top_ / "second").string();
  IFileAccess::Client gate = kj::heap<FileAccessComponent>();
  EXPECT_EQ(OpenAndClose(gate, "SECOND.TXT"), 0);
  EXPECT_EQ(answers_.asked, 2);
}

// The process's descriptors in use.
std::size_t DescriptorsInUse() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n - 1;  // the listing's own
}

// Clients that take every file the gate may hold, then more while the registry's component must
// be made anew: every refused open answers "No more file handles available.", the gate keeps
// the descriptors it needs for its own work, and serves again once files are closed.
TEST_F(FileAccessOnLoop, WhenTheDescriptorsRunOutAnOpenAnswersNoMoreHandlesAndTheGateServesOn) {
  auto& scope = lab_->io.waitScope;
  std::vector<IFileAccess::Client> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(kj::heap<FileAccessComponent>());
  EXPECT_EQ(OpenAndClose(clients[0], "FIRST.TXT"), 0);  // the registry's component is kept
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  constexpr std::size_t kSpare = 150;
  rlimit low = saved;
  low.rlim_cur = DescriptorsInUse() + kSpare;
  ASSERT_LE(low.rlim_cur, saved.rlim_cur);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  struct Restore {
    rlimit limit;
    ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } restore{saved};

  // Opens `count` files at once on the client: the handles opened, and each refusal's code and text.
  std::vector<std::pair<IFileAccess::Client*, std::int32_t>> handles;
  std::map<std::pair<std::int32_t, std::string>, int> refused;
  auto openMany = [&](IFileAccess::Client& client, int count) {
    std::vector<capnp::RemotePromise<IFileAccess::OpenResults>> sent;
    for (int i = 0; i < count; ++i) {
      auto r = client.openRequest();
      r.setFilename("FIRST.TXT");
      r.setFilenamelen(10);
      r.setMode(0x0001 | 0x0040);
      r.setLocation(kAppDataActive);
      sent.push_back(r.send());
    }
    for (auto& p : sent) {
      auto opened = p.wait(scope);
      if (opened.getStatus().getCode() == 0)
        handles.emplace_back(&client, opened.getHandle());
      else
        ++refused[{opened.getStatus().getCode(), opened.getStatus().getErrorText()}];
    }
  };
  const std::map<std::pair<std::int32_t, std::string>, int> noHandles{
      {{static_cast<std::int32_t>(0x80040208u), "No more file handles available."}, 100}};
  openMany(clients[0], 100);
  openMany(clients[1], 100);
  const auto held = handles.size();
  EXPECT_GT(held, 0u);
  EXPECT_EQ(refused, (std::map<std::pair<std::int32_t, std::string>, int>{
                         {{static_cast<std::int32_t>(0x80040208u), "No more file handles available."},
                          static_cast<int>(200 - held)}}));
  // The gate held back what it needs for its own work: the registry's component is made again,
  // once for all the calls that found its connection ended.
  EndConnections();
  refused.clear();
  openMany(clients[2], 100);
  EXPECT_EQ(handles.size(), held);
  EXPECT_EQ(refused, noHandles);
  EXPECT_EQ(lab_->connections.size(), 1u);
  EXPECT_LT(DescriptorsInUse(), static_cast<std::size_t>(low.rlim_cur));

  // Closed files make room again.
  for (auto [client, handle] : handles) {
    auto c = client->closeRequest();
    c.setHandle(handle);
    EXPECT_EQ(c.send().wait(scope).getStatus().getCode(), 0);
  }
  EXPECT_EQ(OpenAndClose(clients[2], "FIRST.TXT"), 0);
}

}  // namespace
}  // namespace suite::filegate
