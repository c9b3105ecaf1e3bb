// The file gate as a real process started by activation, over the configuration server's
// registry and active-set components, in an installation root of the test's own.
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>

#include "platform/registry/RegFile.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/fileaccess.capnp.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using suite::schema::IFileAccess;
using Gate = ComPtr<IFileAccess>;
namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kGate = "Corvane.File.Access.Server";
constexpr std::uint16_t kAppDataActive = 0x0006;
constexpr HRESULT Code(std::uint32_t n) {
  return static_cast<HRESULT>(0x80040000u + n);
}

class FileGate : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(false);
    if (IsSkipped() || HasFatalFailure())
      return;
    platform::registry::SettingsStore store;
    platform::registry::RegFile::importText(store, readFile(sourceFile("tests/suite/data/sample-active-set.reg")));
  }
  // Open with the name's length counting its NUL unless `length` is given.
  static HRESULT open(Gate& g, const std::string& name, std::uint16_t mode, std::uint16_t location,
                      std::int32_t* handle = nullptr, int length = -1) {
    return g.call(
        [&](auto& c) {
          auto r = c.openRequest();
          r.setFilenamelen(static_cast<std::uint16_t>(length < 0 ? name.size() + 1 : length));
          r.setFilename(capnp::Text::Reader(name.c_str(), name.size()));
          r.setMode(mode);
          r.setLocation(location);
          return r;
        },
        [&](auto& r) {
          if (handle)
            *handle = r.getHandle();
        });
  }
  static HRESULT write(Gate& g, std::int32_t handle, const std::string& bytes) {
    return g.call([&](auto& c) {
      auto r = c.writeRequest();
      r.setHandle(handle);
      r.setWritesize(static_cast<std::int32_t>(bytes.size()));
      r.setBuffer(capnp::Data::Reader(reinterpret_cast<const kj::byte*>(bytes.data()), bytes.size()));
      return r;
    });
  }
  static HRESULT read(Gate& g, std::int32_t handle, std::int32_t size, std::string* out) {
    return g.call(
        [&](auto& c) {
          auto r = c.readRequest();
          r.setHandle(handle);
          r.setReadsize(size);
          return r;
        },
        [&](auto& r) {
          auto b = r.getBuffer();
          out->assign(reinterpret_cast<const char*>(b.begin()), b.size());
          EXPECT_EQ(static_cast<std::size_t>(r.getReadsize()), b.size());
        });
  }
  static HRESULT close(Gate& g, std::int32_t handle) {
    return g.call([&](auto& c) {
      auto r = c.closeRequest();
      r.setHandle(handle);
      return r;
    });
  }
  static HRESULT findFirst(Gate& g, const std::string& wildcard, std::uint16_t location, std::string* name,
                           int length = -1) {
    return g.call(
        [&](auto& c) {
          auto r = c.findFirstRequest();
          r.setWildcardlen(static_cast<std::uint16_t>(length < 0 ? wildcard.size() + 1 : length));
          r.setWildcard(capnp::Text::Reader(wildcard.c_str(), wildcard.size()));
          r.setLocation(location);
          return r;
        },
        [&](auto& r) { *name = reinterpret_cast<const char*>(r.getInfo().begin() + 20); });
  }
  static HRESULT findNext(Gate& g, std::string* name) {
    return g.call([](auto& c) { return c.findNextRequest(); },
                  [&](auto& r) { *name = reinterpret_cast<const char*>(r.getInfo().begin() + 20); });
  }
  static HRESULT remove(Gate& g, const std::string& name, std::uint16_t location, int length = -1) {
    return g.call([&](auto& c) {
      auto r = c.deleteRequest();
      r.setFilenamelen(static_cast<std::uint16_t>(length < 0 ? name.size() + 1 : length));
      r.setFilename(capnp::Text::Reader(name.c_str(), name.size()));
      r.setLocation(location);
      return r;
    });
  }
  static HRESULT copy(Gate& g, const std::string& from, const std::string& to) {
    return g.call([&](auto& c) {
      auto r = c.copyRequest();
      r.setSrclen(static_cast<std::uint16_t>(from.size() + 1));
      r.setSrcfilename(from);
      r.setSrclocation(kAppDataActive);
      r.setDestlen(static_cast<std::uint16_t>(to.size() + 1));
      r.setDestfilename(to);
      r.setDestlocation(kAppDataActive);
      return r;
    });
  }
  static std::string text(Gate& g) { return suite::common::LastErrorText(g).value_or(""); }
  fs::path active() { return root_ / "AppData" / "active"; }
};

TEST_F(FileGate, NamesThatCouldLeaveTheFoldersAreRefusedByEveryOperation) {
  auto g = CreateInstance<IFileAccess>(kGate);
  fs::create_directories(root_ / "AppData");
  fs::create_directory_symlink("/etc", root_ / "AppData" / "active");
  struct Case {
    std::string name;
    int length;  // -1: the name and its NUL
    const char* condition;
  };
  const Case cases[] = {
      {"a\\b", -1, "strchr((const char *)filename,'\\\\')==NULL"},
      {"c:x", -1, "strchr((const char *)filename,':')==NULL"},
      {"..", -1, "strstr((const char *)filename,\"..\")==NULL"},
      {"a..b", -1, "strstr((const char *)filename,\"..\")==NULL"},
      {"log.txt", 7, "memchr(filename,0,filenamelen)"},
      {"log.txt", 0, "filenamelen"},
      {"a/b", -1, "strchr((const char *)filename,'/')==NULL"},
      {"a\0b"s, -1, "no NUL inside filename"},
      {"   ", -1, "NormalizeString(fname)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(open(g, c.name, 0x13, 0x0002, nullptr, c.length), static_cast<HRESULT>(0x80040204u));
    EXPECT_NE(text(g).find(std::string("Condition (") + c.condition + ")"), std::string::npos) << text(g);
    if (std::string(c.condition) != "NormalizeString(fname)") {
      EXPECT_EQ(remove(g, c.name, 0x0002, c.length), E_FAIL);
      std::string found;
      EXPECT_EQ(findFirst(g, c.name, 0x0002, &found, c.length), static_cast<HRESULT>(0x80040211u));
    }
  }
  // A link in AppData that leads out of the root: nothing opened or created through it.
  EXPECT_EQ(open(g, "passwd", 0x01, kAppDataActive), Code(516));
  EXPECT_EQ(open(g, "new.txt", 0x12, kAppDataActive), Code(516));
  EXPECT_FALSE(fs::exists("/etc/NEW.TXT"));
  // Bad locations.
  for (std::uint16_t location : {0x0000, 0x0001, 0x0014, 0x001E}) {
    EXPECT_EQ(open(g, "log.txt", 0x13, location), Code(516)) << location;
    EXPECT_NE(text(g).find("Bad Location"), std::string::npos);
  }
}

TEST_F(FileGate, HandlesSharingReadsAndRelease) {
  auto a = CreateInstance<IFileAccess>(kGate), b = CreateInstance<IFileAccess>(kGate);
  std::int32_t h0 = -1, h1 = -1, h2 = -1;
  // " log.txt " opens LOG.TXT, created with share read; location 2 alone is AppData.
  ASSERT_EQ(open(a, " log.txt ", 0x13 | 0x40, kAppDataActive, &h0), S_OK) << text(a);
  EXPECT_EQ(h0, 0);
  EXPECT_TRUE(fs::exists(active() / "LOG.TXT"));
  ASSERT_EQ(write(a, h0, "hello"), S_OK);
  // Another client may read (share read) but not write.
  EXPECT_EQ(open(b, "LOG.TXT", 0x01, kAppDataActive, &h1), S_OK);
  EXPECT_EQ(h1, 1);
  EXPECT_EQ(open(b, "log.txt", 0x02, kAppDataActive), Code(514));
  EXPECT_EQ(text(b), "File already open");
  // Another client's handle, a closed one.
  std::string got;
  EXPECT_EQ(read(b, h0, 10, &got), static_cast<HRESULT>(0x80040209u));
  EXPECT_NE(text(b).find("Condition (fai.iid == iid)"), std::string::npos);
  ASSERT_EQ(read(b, h1, 10, &got), S_OK);
  EXPECT_EQ(got, "hello");
  ASSERT_EQ(read(b, h1, 10, &got), S_OK);  // at the end: 0 bytes
  EXPECT_EQ(got, "");
  ASSERT_EQ(close(b, h1), S_OK);
  EXPECT_EQ(close(b, h1), static_cast<HRESULT>(0x80040210u));
  EXPECT_NE(text(b).find("Condition (pos)"), std::string::npos);
  // Modes.
  EXPECT_EQ(open(b, "x", 0x10, kAppDataActive), Code(517));
  EXPECT_EQ(text(b), "Invalid file mode");
  EXPECT_EQ(open(b, "x", 0x09, kAppDataActive), Code(517));
  EXPECT_EQ(open(b, "missing", 0x21, kAppDataActive), Code(518));
  std::ofstream(active() / "THERE") << "";
  EXPECT_EQ(open(b, "there", 0x0112, kAppDataActive), Code(513));

  // A 10 MiB file: one read returns 4 MiB.
  ASSERT_EQ(open(b, "big", 0x13 | 0x40, kAppDataActive, &h2), S_OK);
  EXPECT_EQ(h2, 2);  // failed opens take no handle
  fs::resize_file(active() / "BIG", 10 << 20);
  ASSERT_EQ(read(b, h2, 10 << 20, &got), S_OK);
  EXPECT_EQ(got.size(), 4u << 20);

  // Releasing a closes exactly its own file; b's handle works on.
  a.Release();
  EXPECT_TRUE(eventually([&] { return open(b, "log.txt", 0x02, kAppDataActive, &h1) == S_OK; }));
  EXPECT_EQ(write(b, h1, "HELLO"), S_OK);
  EXPECT_EQ(read(b, h2, 4, &got), S_OK);
}

// An open of a name that is something other than a file is refused as access, and the refusal
// says what the name is.
TEST_F(FileGate, AnOpenOfANameThatIsNoFileSaysWhatItIs) {
  auto g = CreateInstance<IFileAccess>(kGate);
  // The active set's folder, made by a first open.
  ASSERT_EQ(open(g, "first.txt", 0x13, kAppDataActive), S_OK) << text(g);
  fs::create_directory(active() / "FOLDER");
  ASSERT_EQ(::mkfifo((active() / "PIPE").c_str(), 0666), 0);
  const bool device = ::mknod((active() / "NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const auto socketPath = (active() / "SOCKET").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    std::uint16_t mode;
    const char* said;
  };
  const Case cases[] = {
      {"folder", 0x01, "The name is a folder, not a file."}, {"folder", 0x12, "The name is a folder, not a file."},
      {"pipe", 0x01, "The name is a pipe, not a file."},     {"pipe", 0x02, "The name is a pipe, not a file."},
      {"null", 0x03, "The name is a device, not a file."},   {"socket", 0x01, "The name is a socket, not a file."},
  };
  for (const auto& c : cases) {
    if (!device && std::string(c.name) == "null")
      continue;  // no device can be made here
    EXPECT_EQ(open(g, c.name, c.mode, kAppDataActive), Code(519)) << c.name << " " << c.mode;
    EXPECT_EQ(text(g), c.said) << c.name << " " << c.mode;
  }
  ::close(unixSocket);
}

TEST_F(FileGate, SearchesCopiesAndDeletes) {
  auto g = CreateInstance<IFileAccess>(kGate);
  fs::create_directories(active());
  std::ofstream(active() / "A.TXT") << "a";
  std::ofstream(active() / "B.TXT") << "bb";
  std::string name;
  ASSERT_EQ(findFirst(g, "*.txt", kAppDataActive, &name), S_OK);
  EXPECT_EQ(name, "A.TXT");
  // A search whose path cannot be built keeps the open one.
  EXPECT_EQ(findFirst(g, "*", 0x0014, &name), Code(529));
  ASSERT_EQ(findNext(g, &name), S_OK);
  EXPECT_EQ(name, "B.TXT");
  EXPECT_EQ(findNext(g, &name), Code(531));
  EXPECT_EQ(text(g), "No more files");
  EXPECT_EQ(findNext(g, &name), static_cast<HRESULT>(0x80040211u));
  EXPECT_NE(text(g).find("Condition (findhandle != -1)"), std::string::npos);
  EXPECT_EQ(findFirst(g, "*.none", kAppDataActive, &name), Code(532));
  EXPECT_EQ(findNext(g, &name), static_cast<HRESULT>(0x80040211u));

  // Copy overwrites; onto itself it refuses rather than empty the file.
  ASSERT_EQ(copy(g, "b.txt", "A.TXT"), S_OK) << text(g);
  EXPECT_EQ(readFile(active() / "A.TXT"), "bb");
  EXPECT_EQ(copy(g, "b.txt", "B.TXT"), Code(529));
  EXPECT_EQ(readFile(active() / "B.TXT"), "bb");
  EXPECT_EQ(copy(g, "none", "C.TXT"), Code(529));

  // Delete finds a name whatever its letter case; a read-only file stays.
  EXPECT_EQ(remove(g, "a.txt", kAppDataActive), S_OK);
  EXPECT_FALSE(fs::exists(active() / "A.TXT"));
  EXPECT_EQ(remove(g, "a.txt", kAppDataActive), Code(518));
  ::chmod((active() / "B.TXT").c_str(), 0444);
  EXPECT_EQ(remove(g, "b.txt", kAppDataActive), Code(519));
  EXPECT_EQ(remove(g, "b.txt", 0x0014), E_FAIL);
  EXPECT_EQ(text(g), "Bad Location");
}

// One client's flood of 5,000 calls that each need the installation root (searches, in a
// comtool session of its own process) while another client opens and closes files: every
// call of both is answered. The configuration server admits 600 connections of one peer a
// minute, and the gate is one peer for all its clients.
TEST_F(FileGate, OneClientsFloodLeavesTheOtherClientsServed) {
  fs::create_directories(active());
  std::ofstream(active() / "LOG.TXT") << "log";
  const int kFlood = 5000;
  {
    std::ofstream calls(root_ / "flood.txt");
    for (int i = 0; i < kFlood; ++i) calls << "IFileAccess.findFirst 2 * 6\n";
  }
  auto flood =
      platform::sys::Process::start("/bin/sh",
                                    {"-c", "exec \"$0\" session Corvane.File.Access.Server < \"$1\"",
                                     binary("platform/com/tool/comtool").string(), (root_ / "flood.txt").string()},
                                    {.outputFile = root_ / "flood.log"});
  auto other = CreateInstance<IFileAccess>(kGate);
  // While the flood runs and after it: 700 opens of another client (with the flood's calls,
  // well past what the configuration server admits of one peer within a minute).
  for (int i = 0; i < 700; ++i) {
    std::int32_t h = -1;
    ASSERT_EQ(open(other, "LOG.TXT", 0x01 | 0x40, kAppDataActive, &h), S_OK) << i << ": " << text(other);
    ASSERT_EQ(close(other, h), S_OK) << i;
  }
  EXPECT_EQ(flood.wait().code, 0) << readFile(root_ / "flood.log").substr(0, 2000);
  const auto answers = readFile(root_ / "flood.log");
  std::size_t good = 0;
  for (std::size_t at = 0; (at = answers.find("status = 0", at)) != std::string::npos; ++at) ++good;
  EXPECT_EQ(good, static_cast<std::size_t>(kFlood))
      << answers.substr(answers.find("comtool:") == std::string::npos ? 0 : answers.find("comtool:"), 600);
  std::int32_t h = -1;
  EXPECT_EQ(open(other, "LOG.TXT", 0x01, kAppDataActive, &h), S_OK) << text(other);
}

// One client connection holds at most 128 files open; another client still opens its own.
TEST_F(FileGate, OneClientCannotHoldEveryDescriptor) {
  fs::create_directories(active());
  std::ofstream(active() / "LOG.TXT") << "log";
  auto greedy = CreateInstance<IFileAccess>(kGate), other = CreateInstance<IFileAccess>(kGate);
  int opened = 0;
  for (; opened < 1000; ++opened) {
    std::int32_t h = -1;
    const auto hr = open(greedy, "LOG.TXT", 0x01 | 0x40, kAppDataActive, &h);
    if (hr != S_OK) {
      EXPECT_EQ(hr, Code(520));
      EXPECT_EQ(text(greedy), "No more file handles available.");
      break;
    }
  }
  EXPECT_EQ(opened, 128);
  std::int32_t h = -1;
  EXPECT_EQ(open(other, "LOG.TXT", 0x01 | 0x40, kAppDataActive, &h), S_OK) << text(other);
  EXPECT_EQ(close(other, h), S_OK);
}

// The gate under a limit of 1,024 descriptors (a common default) and nine clients, each sending
// 128 opens at once over its own connection: every open is answered, with a handle or "No more
// file handles available.", and all the clients together hold the gate's bound of files (the
// limit less a descriptor for each of the 64 connections it admits and 64 of its own: 896),
// each a descriptor of the gate. The gate lives on, serves each client again once its files
// are closed, and then holds none of the file open.
TEST_F(FileGate, ClientsThatUseUpItsDescriptorsAreAllAnsweredAndTheGateLivesOn) {
  fs::create_directories(active());
  std::ofstream(active() / "LOG.TXT") << "log";
  constexpr int kClients = 9, kOpens = 128;
  std::vector<Gate> clients;
  for (int i = 0; i < kClients; ++i) clients.push_back(CreateInstance<IFileAccess>(kGate));
  std::int32_t h = -1;
  ASSERT_EQ(open(clients[0], "LOG.TXT", 0x01 | 0x40, kAppDataActive, &h), S_OK) << text(clients[0]);
  ASSERT_EQ(close(clients[0], h), S_OK);
  auto gateProcess = [&] {
    const auto log = serverLog(ids::kFileAccessConsole.capitals());
    pid_t pid = 0;
    const std::regex serving(R"(filegateserver\[([0-9]+)\]: serving)");
    for (std::sregex_iterator m(log.begin(), log.end(), serving), end; m != end; ++m) pid = std::stoi((*m)[1]);
    return pid;
  };
  const pid_t gate = gateProcess();
  ASSERT_GT(gate, 0);
  // The gate's descriptors, and those of them that are the file.
  auto descriptors = [&](bool ofTheFile) {
    std::size_t n = 0;
    std::error_code ec;
    const auto file = fs::canonical(active() / "LOG.TXT");
    for (fs::directory_iterator e("/proc/" + std::to_string(gate) + "/fd", ec), end; !ec && e != end; e.increment(ec))
      if (!ofTheFile || fs::read_symlink(e->path(), ec) == file)
        ++n;
    return n;
  };
  rlimit limit{};
  ASSERT_EQ(::prlimit(gate, RLIMIT_NOFILE, nullptr, &limit), 0);
  if (limit.rlim_max < 1024)
    GTEST_SKIP() << "the hard descriptor limit is " << limit.rlim_max;
  limit.rlim_cur = 1024;
  ASSERT_EQ(::prlimit(gate, RLIMIT_NOFILE, &limit, nullptr), 0);

  std::vector<std::vector<std::int32_t>> handles(kClients);
  std::map<std::pair<HRESULT, std::string>, int> refused;
  platform::com::detail::Runtime::instance().run(
      [&]() -> kj::Promise<void> {
        kj::Vector<kj::Promise<void>> answers;
        for (int i = 0; i < kClients; ++i) {
          auto client = clients[i].core()->object().castAs<IFileAccess>();
          for (int k = 0; k < kOpens; ++k) {
            auto r = client.openRequest();
            r.setFilenamelen(8);
            r.setFilename("LOG.TXT");
            r.setMode(0x01 | 0x40);
            r.setLocation(kAppDataActive);
            answers.add(r.send().then([&, i](auto&& opened) {
              if (opened.getStatus().getCode() == S_OK)
                handles[i].push_back(opened.getHandle());
              else
                ++refused[{opened.getStatus().getCode(), opened.getStatus().getErrorText()}];
            }));
          }
        }
        return kj::joinPromises(answers.releaseAsArray());
      },
      "the clients' opens");
  std::size_t opened = 0;
  for (const auto& held : handles) opened += held.size();
  EXPECT_EQ(opened, 896u);
  EXPECT_EQ(refused, (std::map<std::pair<HRESULT, std::string>, int>{
                         {{Code(520), "No more file handles available."}, kClients * kOpens - 896}}));
  EXPECT_EQ(descriptors(true), opened);
  EXPECT_LT(descriptors(false), 1024u);

  for (int i = 0; i < kClients; ++i)
    for (auto handle : handles[i]) EXPECT_EQ(close(clients[i], handle), S_OK) << i;
  EXPECT_EQ(descriptors(true), 0u);
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(open(clients[i], "LOG.TXT", 0x01 | 0x40, kAppDataActive, &h), S_OK) << i << ": " << text(clients[i]);
    EXPECT_EQ(close(clients[i], h), S_OK) << i;
  }
  EXPECT_EQ(gateProcess(), gate);
  EXPECT_EQ(serverLog(ids::kFileAccessConsole.capitals()).find("task failed"), std::string::npos);
}

TEST_F(FileGate, TheActiveSetsFolder) {
  auto g = CreateInstance<IFileAccess>(kGate);
  std::int32_t h = -1;
  // Location 0x0005: root/active/<set>/.
  ASSERT_EQ(open(g, "log.txt", 0x12, 0x0005, &h), S_OK) << text(g);
  platform::registry::SettingsStore store;
  std::string set;
  for (auto& e : fs::directory_iterator(root_ / "active"))
    if (e.is_directory())
      set = e.path().filename().string();
  EXPECT_FALSE(set.empty());
  EXPECT_TRUE(fs::exists(root_ / "active" / set / "LOG.TXT"));
}

}  // namespace
}  // namespace suite::testing

namespace suite::testing {
namespace {

// Two PCs on one machine: the test's root is the client's; pc2, an installation of its own,
// serves the file gate through its activator over TLS on the loopback.
class RemoteFileGate : public FileGate {
 protected:
  void SetUp() override {
    FileGate::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    pc2_ = root_ / "pc2";
    port_ = freeLoopbackPort();
    auto install = platform::sys::Process::start(
        "/bin/bash", {sourceFile("scripts/suite-install").string(), "--build", binary("").string(), pc2_.string()},
        {.outputFile = root_ / "install2.log"});
    ASSERT_EQ(install.wait().code, 0) << readFile(root_ / "install2.log");
    platform::registry::SettingsStore store(pc2_);
    platform::registry::RegFile::importText(store, readFile(sourceFile("tests/suite/data/sample-active-set.reg")));
    configure(pc2_, true);
    ::setenv("CORVANE_ROOT", pc2_.c_str(), 1);
    activator_ = std::make_unique<platform::com::testing::Child>(binary("platform/com/activator/corvane-activator"),
                                                                 std::vector<std::string>{"--listen", "127.0.0.1"});
    ::setenv("CORVANE_ROOT", root_.c_str(), 1);
    auto line = activator_->readLine();
    ASSERT_TRUE(line.has_value());
    ASSERT_EQ(*line, "listening on port " + std::to_string(port_));
  }
  void TearDown() override {
    activator_.reset();
    if (!pc2_.empty())
      killServers(pc2_);
    FileGate::TearDown();
  }
  // The remote settings of a PC, with the product's test certificate when `identity`.
  void configure(const fs::path& pcRoot, bool identity) {
    using platform::registry::Hive;
    platform::registry::SettingsStore store(pcRoot);
    const auto tls = sourceFile("platform/com/test/tls");
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Remote Access", 1);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Port", port_);
    store.setText(Hive::LocalMachine, ComSettings::kKey, "CA File", (tls / "ca.pem").string());
    if (!identity)
      return;
    const auto key = pcRoot / "pc.key";
    fs::copy_file(tls / "pc.key", key, fs::copy_options::overwrite_existing);
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
    store.setText(Hive::LocalMachine, ComSettings::kKey, "Key File", key.string());
    store.setText(Hive::LocalMachine, ComSettings::kKey, "Certificate File", (tls / "pc.pem").string());
  }

  fs::path pc2_;
  std::uint16_t port_ = 0;
  std::unique_ptr<platform::com::testing::Child> activator_;
};

TEST_F(RemoteFileGate, APeerWithTheProductsCertificateOpensWritesReadsAndCloses) {
  configure(root_, true);
  auto g = CreateInstance<IFileAccess>(kGate, std::string("localhost"));
  std::int32_t h = -1;
  ASSERT_EQ(open(g, "remote.txt", 0x13, kAppDataActive, &h), S_OK) << text(g);
  ASSERT_EQ(write(g, h, "over TLS"), S_OK);
  ASSERT_EQ(g.call([&](auto& c) {
    auto r = c.seekRequest();
    r.setHandle(h);
    r.setPosition(0);
    r.setOrigin(1);
    return r;
  }),
            S_OK);
  std::string got;
  ASSERT_EQ(read(g, h, 100, &got), S_OK);
  EXPECT_EQ(got, "over TLS");
  ASSERT_EQ(close(g, h), S_OK);
  // The file lies on the other PC.
  EXPECT_EQ(readFile(pc2_ / "AppData" / "active" / "REMOTE.TXT"), "over TLS");
  EXPECT_FALSE(fs::exists(root_ / "AppData" / "active" / "REMOTE.TXT"));
}

TEST_F(RemoteFileGate, APeerWithoutAClientCertificateIsRefused) {
  configure(root_, false);
  EXPECT_THROW(CreateInstance<IFileAccess>(kGate, std::string("localhost")), std::exception);
  EXPECT_FALSE(fs::exists(pc2_ / "AppData"));
}

}  // namespace
}  // namespace suite::testing
