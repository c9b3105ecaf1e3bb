#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <fstream>

#include "tests/com/ComFixture.h"

namespace platform::com::testing {
namespace {

using platform::registry::Hive;

std::filesystem::path tlsFile(const char* name) {
  const char* dir = std::getenv("CORVANE_SOURCE_DIR");
  return std::filesystem::path(dir ? dir : "../../..") / "platform/com/test/tls" / name;
}

// Two PCs on one machine: this test's root is the client PC; `serverRoot` is the PC whose
// activator creates the test server's class.
class Remote : public ComFixture {
 protected:
  void SetUp() override {
    ComFixture::SetUp();
    serverRoot_ = root() / "pc2";
    std::filesystem::create_directories(serverRoot_);
    port_ = freeLoopbackPort();
    asPc2([&] {
      ASSERT_EQ(platform::sys::Process::start(testServer(), {"-RegServer"}).wait().code, 0);
      configure(serverRoot_, "pc", true);
    });
  }
  void TearDown() override {
    activator_.reset();
    ComFixture::TearDown();
  }

  // Runs `f` with the other PC's installation root.
  template <typename F>
  void asPc2(F&& f) {
    ::setenv("CORVANE_ROOT", serverRoot_.c_str(), 1);
    f();
    ::setenv("CORVANE_ROOT", root().c_str(), 1);
  }

  // The remote settings of the PC at `pcRoot`, with the certificate `identity` (none: "").
  void configure(const std::filesystem::path& pcRoot, const std::string& identity, bool remoteAccess) {
    platform::registry::SettingsStore store(pcRoot);
    auto set = [&](const char* name, const std::string& value) {
      store.setText(Hive::LocalMachine, ComSettings::kKey, name, value);
    };
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Remote Access", remoteAccess ? 1 : 0);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Port", port_);
    set("CA File", tlsFile("ca.pem").string());
    if (identity.empty())
      return;
    auto key = pcRoot / (identity + ".key");
    std::filesystem::copy_file(tlsFile((identity + ".key").c_str()), key,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(key, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    set("Key File", key.string());
    set("Certificate File", tlsFile((identity + ".pem").c_str()).string());
  }

  void startActivator(const std::string& address = "127.0.0.1") {
    activator_.reset();
    asPc2([&] {
      activator_ = std::make_unique<Child>(binary("platform/com/activator/corvane-activator"),
                                           std::vector<std::string>{"--listen", address});
    });
    auto line = activator_->readLine();
    ASSERT_TRUE(line.has_value());
    ASSERT_EQ(*line, "listening on port " + std::to_string(port_));
  }

  HRESULT createRemotely() {
    try {
      auto test = CreateInstance<ITest>(test::kTestProgId, std::string("localhost"));
      return processIdOf(test) > 0 ? S_OK : E_FAIL;
    } catch (const ComError& e) {
      return e.code();
    }
  }

  std::filesystem::path serverRoot_;
  std::uint16_t port_ = 0;
  std::unique_ptr<Child> activator_;
};

TEST_F(Remote, AClientWithACertificateOfTheProductCaCreatesOnTheOtherPc) {
  startActivator();
  configure(root(), "pc", true);
  auto test = CreateInstance<ITest>(test::kTestProgId, std::string("localhost"));
  std::string echoed;
  ASSERT_EQ(test.call(
                [](auto& c) {
                  auto req = c.echoRequest();
                  req.setText("over TLS");
                  return req.send();
                },
                [&](auto& r) { echoed = r.getText(); }),
            S_OK);
  EXPECT_EQ(echoed, "over TLS");
  // The server runs on the other PC, started there by the activator.
  EXPECT_TRUE(std::filesystem::exists(serverRoot_ / "run" / (appId() + ".sock")));
  EXPECT_FALSE(std::filesystem::exists(run::socketPath(appId())));
  // RemoteServerName in the class's AppID key sends an ordinary create there too.
  platform::registry::SettingsStore store;
  store.setText(Hive::ClassesRoot, std::string("AppID\\") + test::kTestClsid, "RemoteServerName", "localhost");
  auto again = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_EQ(processIdOf(again), processIdOf(test));
}

// The children of process `pid` that have ended and wait to be collected.
std::vector<pid_t> zombieChildren(pid_t pid) {
  std::vector<pid_t> zombies;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) {
      std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
      std::string line;
      std::getline(stat, line);
      // "PID (NAME) STATE ...": the state follows the name's closing parenthesis.
      auto close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
        zombies.push_back(child);
    }
  }
  return zombies;
}

TEST_F(Remote, TheServersTheActivatorStartedAreCollectedWhenTheyEnd) {
  startActivator();
  configure(root(), "pc", true);
  pid_t server = 0;
  {
    auto test = CreateInstance<ITest>(test::kTestProgId, std::string("localhost"));
    server = processIdOf(test);
    ASSERT_GT(server, 0);
  }
  // Its last client gone, the server ends; the activator collects it.
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists("/proc/" + std::to_string(server)); }))
      << "server " << server << " still a child of the activator: zombies " << zombieChildren(activator_->pid()).size();
  EXPECT_EQ(zombieChildren(activator_->pid()), std::vector<pid_t>{});
}

TEST_F(Remote, AnAddressIsVerifiedAgainstTheAddressesOfTheCertificate) {
  startActivator();
  configure(root(), "pc", true);
  // The certificate names localhost and 127.0.0.1, not 127.0.0.2.
  {
    auto test = CreateInstance<ITest>(test::kTestProgId, std::string("127.0.0.1"));
    EXPECT_GT(processIdOf(test), 0);
  }
  startActivator("127.0.0.2");
  try {
    CreateInstance<ITest>(test::kTestProgId, std::string("127.0.0.2"));
    ADD_FAILURE() << "127.0.0.2 is not a name of the certificate";
  } catch (const ComError& e) {
    EXPECT_EQ(e.code(), RPC_S_SERVER_UNAVAILABLE) << e.what();
  }
}

TEST_F(Remote, TheActivatorRefusesAListenAddressThatIsNotOne) {
  for (const char* address : {"999.1.1.1", "localhost:80", ""}) {
    auto file = root() / "activator.out";
    std::filesystem::remove(file);
    auto p = platform::sys::Process::start(binary("platform/com/activator/corvane-activator"), {"--listen", address},
                                           {.outputFile = file});
    EXPECT_EQ(p.wait().code, 2) << address;
    EXPECT_EQ(readFile(file).rfind("corvane-activator: --listen " + std::string(address) + ": not an address", 0), 0u)
        << readFile(file);
  }
}

TEST_F(Remote, PeersWithoutAProductCertificateAreRefused) {
  startActivator();
  struct Case {
    const char* identity;
    const char* what;
  };
  const Case cases[] = {{"", "no client certificate"}, {"other", "a certificate of another CA"}};
  for (const auto& c : cases) {
    std::filesystem::remove(root() / "Config/Settings/machine.db");
    configure(root(), c.identity, true);
    EXPECT_EQ(createRemotely(), RPC_S_SERVER_UNAVAILABLE) << c.what;
  }
  // Plain TCP: the activator closes the connection without an answer.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port_);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const char hello[] = "\0\0\0\0\x02\0\0\0plain capnp message";
  ASSERT_GT(::write(fd, hello, sizeof hello), 0);
  char answer[64];
  EXPECT_LE(::read(fd, answer, sizeof answer), 0);
  ::close(fd);
  // None of them reached a server on the other PC.
  EXPECT_FALSE(std::filesystem::exists(serverRoot_ / "run" / (appId() + ".sock")));
}

// Handshakes that never finish count against the activator's limit as connections do, whatever
// addresses they come from; a client that finds it full takes the place of one of them.
TEST_F(Remote, HandshakesThatNeverFinishAreBoundedInTotalAndGiveWayToAClient) {
  asPc2([&] {
    platform::registry::SettingsStore store;
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Connection Limit", 4);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Peer Connection Limit", 2);
  });
  startActivator();
  configure(root(), "pc", true);
  // Two connections from each of four addresses that never begin their handshake.
  std::vector<int> silent;
  for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
    for (int i = 0; i < 2; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ASSERT_EQ(::inet_pton(AF_INET, from, &local.sin_addr), 1);
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(port_);
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << from;
      silent.push_back(fd);
    }
  }
  // The activator takes connections in the order they came: the silent ones before this one.
  EXPECT_EQ(createRemotely(), S_OK);
  // The activator closed every silent connection but the three that share its four places
  // with the client's.
  int open = 0;
  for (int fd : silent) {
    pollfd p{fd, POLLIN, 0};
    open += ::poll(&p, 1, 0) == 0;
    ::close(fd);
  }
  EXPECT_EQ(open, 3);
}

// The servers take the word of one process that a creation is for another PC: the activator
// holding the installation's record. A second one does not start.
TEST_F(Remote, ASecondActivatorOfOneInstallationDoesNotStart) {
  startActivator();
  asPc2([&] {
    auto file = serverRoot_ / "activator.out";
    auto p = platform::sys::Process::start(binary("platform/com/activator/corvane-activator"),
                                           {"--listen", "127.0.0.2"}, {.outputFile = file});
    EXPECT_EQ(p.wait().code, 1);
    EXPECT_EQ(readFile(file), "corvane-activator: another activator (process " + std::to_string(activator_->pid()) +
                                  ") creates this PC's classes for other PCs\n");
  });
  configure(root(), "pc", true);
  EXPECT_EQ(createRemotely(), S_OK);
}

TEST_F(Remote, RemoteAccessIsOffUnlessSetAndAKeyReadableByOthersIsRefused) {
  configure(root(), "pc", false);
  EXPECT_EQ(createRemotely(), RPC_S_SERVER_UNAVAILABLE);
  asPc2([&] {
    std::filesystem::permissions(serverRoot_ / "pc.key", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    std::string out;
    auto file = serverRoot_ / "activator.out";
    auto p = platform::sys::Process::start(binary("platform/com/activator/corvane-activator"),
                                           {"--listen", "127.0.0.1"}, {.outputFile = file});
    EXPECT_EQ(p.wait().code, 1);
    EXPECT_NE(readFile(file).find("may be read by others"), std::string::npos) << readFile(file);
  });
}

}  // namespace
}  // namespace platform::com::testing
