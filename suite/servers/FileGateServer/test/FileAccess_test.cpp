// The gate's component on a loop of this process, over a registry component that this process
// serves on its socket and that counts the questions it answers.
#include "suite/servers/FileGateServer/FileAccessComponent.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>

#include "platform/com/ClassTable.h"
#include "platform/com/RunDirectory.h"
#include "platform/com/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/schema/setup.capnp.h"

namespace suite::filegate {
namespace {

namespace fs = std::filesystem;
using suite::schema::IFileAccess;

constexpr const char* kRegistryClass = "{006D72F9-845A-11D0-98CD-0060974F96EB}";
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

}  // namespace
}  // namespace suite::filegate
