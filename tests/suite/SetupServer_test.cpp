// The configuration server as a real process, started by activation in an installation
// root of the test's own: the active set's file, named set files, the active set's boards,
// the installation's settings, the change notification and the set lock against a
// competing holder (util-linux flock, a child of the test).
#include <future>
#include <thread>

#include "platform/com/ClassTable.h"
#include "platform/sys/LockFile.h"
#include "suite/common/ConfigurationLock.h"
#include "suite/common/schema/setup.capnp.h"
#include "suite/crvtabs32/io/CompositeFile.h"
#include "tests/com/Child.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using platform::registry::Hive;
using suite::common::ConfigurationLock;
using namespace suite::schema;

constexpr const char* kProduct = "SOFTWARE\\Tarnwood\\Corvane";

class SetupServer : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(false);
    if (HasFatalFailure())
      return;
    active_ = root_ / "active" / "COMPLETE.CFG";
    compile(active_, true);
  }

  // The sample facility written by cfgbuild: a compiled set (with the CNFG header) or a
  // board's configuration file (without).
  void compile(const std::filesystem::path& out, bool compiled) {
    std::vector<std::string> args;
    if (compiled)
      args.push_back("--compiled");
    args.push_back(sourceFile("examples/sample-facility/facility.txt").string());
    args.push_back(out.string());
    auto p = platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"), args,
                                           {.outputFile = root_ / "cfgbuild.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
  }

  std::filesystem::path lockPath() const { return root_ / "run" / ConfigurationLock::kFileName; }
  // Whether some process holds the set lock (this one does not).
  bool lockHeld() {
    std::filesystem::create_directories(root_ / "run");
    return !platform::sys::LockFile::tryAcquire(lockPath());
  }
  // A competing holder, as the control center would be: flock holds the lock until its
  // input closes or it is killed.
  std::unique_ptr<Child> holdLock() {
    std::filesystem::create_directories(root_ / "run");
    auto c = std::make_unique<Child>("/usr/bin/flock", std::vector<std::string>{"-o", lockPath().string(), "/bin/sh",
                                                                                "-c", "echo locked; exec cat"});
    EXPECT_EQ(c->readLine(), "locked");
    return c;
  }
  static void settingNumber(const std::string& key, const char* name, std::uint32_t value) {
    platform::registry::SettingsStore store;
    store.setNumber(Hive::LocalMachine, key, name, value);
  }
  static void settingText(const std::string& key, const char* name, const std::string& value) {
    platform::registry::SettingsStore store;
    store.setText(Hive::LocalMachine, key, name, value);
  }
  std::vector<std::string> errorRecords() {
    auto file = root_ / "Data" / "TKS Errors.mdb";
    std::vector<std::string> texts;
    if (!std::filesystem::exists(file))
      return texts;
    try {
      auto db = platform::db::Database::open(file, platform::db::Database::Mode::ReadOnly);
      auto st = db.prepare("select \"Error Message\" from \"TKS Errors\"");
      while (st.step()) texts.push_back(st.text(0));
    } catch (const std::exception&) {
      // Not made yet.
    }
    return texts;
  }

  ComPtr<ICompositeFile> compositeFile(HRESULT* code = nullptr) {
    try {
      return CreateInstance<ICompositeFile>("Corvane.Configuration.Server");
    } catch (const ComError& e) {
      if (code)
        *code = e.code();
      lastText_ = e.what();
      return {};
    }
  }
  std::int32_t findList(ComPtr<ICompositeFile>& f, const std::string& name, HRESULT* code = nullptr) {
    std::int32_t length = 7;
    HRESULT hr = f.call(
        [&](auto& c) {
          auto req = c.findListRequest();
          req.setNameLength(static_cast<std::uint16_t>(name.size() + 1));
          req.setListName(name);
          return req.send();
        },
        [&](auto& r) { length = r.getListLength(); });
    if (code)
      *code = hr;
    return length;
  }
  std::pair<int, int> completeAndCrc(ComPtr<ICompositeFile>& f) {
    int complete = -1, crc = -1;
    EXPECT_EQ(f.call([](auto& c) { return c.isCompleteCfgRequest().send(); },
                     [&](auto& r) { complete = r.getIsCompleteCfg(); }),
              S_OK);
    EXPECT_EQ(
        f.call([](auto& c) { return c.completeCfgCrcRequest().send(); }, [&](auto& r) { crc = r.getCompleteCfgCrc(); }),
        S_OK);
    return {complete, crc};
  }
  HRESULT open(ComPtr<ISetConfigFile>& s, const std::string& name, std::optional<std::uint16_t> length = {}) {
    return s.call([&](auto& c) {
      auto req = c.openConfigFileRequest();
      req.setNameLength(length.value_or(static_cast<std::uint16_t>(name.size() + 1)));
      req.setConfigFileName(name);
      return req.send();
    });
  }
  // A composite-file component made inside the set-file component.
  ComPtr<ICompositeFile> createOver(ComPtr<ISetConfigFile>& s, HRESULT* code) {
    std::shared_ptr<platform::com::detail::ProxyCore> made;
    *code = s.call(
        [&](auto& c) {
          auto req = c.createConfigObjectRequest();
          req.setClsid("{8B4CFA72-793A-11D0-98C6-0060974F96EB}");
          return req.send();
        },
        [&](auto& r) {
          made = std::make_shared<platform::com::detail::ProxyCore>(s.core()->connection(), r.getObject(),
                                                                    "a composite file over a set file");
        });
    return made ? ComPtr<ICompositeFile>(made) : ComPtr<ICompositeFile>();
  }

  std::filesystem::path active_;
  std::string lastText_;
};

TEST_F(SetupServer, TheActiveSetsFileAnswersItsListsCompletenessAndCrc) {
  auto f = compositeFile();
  ASSERT_TRUE(f);
  EXPECT_TRUE(lockHeld());
  crvtabs::CompositeFile file(active_.string());
  EXPECT_EQ(findList(f, "networkd"), file.FindList("networkd"));
  EXPECT_GT(findList(f, "networkd"), 0);
  HRESULT hr = E_FAIL;
  EXPECT_EQ(findList(f, "nosuchlist", &hr), -1);
  EXPECT_EQ(hr, S_OK);
  auto [complete, crc] = completeAndCrc(f);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(crc, file.CompleteCfgCrc());
  // The compiled set's header holds the CRC of what follows it.
  EXPECT_EQ(file.CompleteCfgCrc(), file.ContentsCrc());
  f.Release();
  EXPECT_TRUE(eventually([&] { return !lockHeld(); }));
}

TEST_F(SetupServer, WithoutTheActiveFileNoComponentIsMadeAndNoLockStays) {
  std::filesystem::remove(active_);
  HRESULT code = S_OK;
  EXPECT_FALSE(compositeFile(&code));
  EXPECT_EQ(code, E_FAIL);
  EXPECT_NE(lastText_.find("Could not open "), std::string::npos) << lastText_;
  EXPECT_NE(lastText_.find(" in CompositeFile::CompositeFile()."), std::string::npos) << lastText_;
  EXPECT_FALSE(lockHeld());
  compile(active_, true);
  EXPECT_TRUE(compositeFile());
}

TEST_F(SetupServer, ASetFileOpensOnlyFilesInsideTheRootAndServesItsOwnComponents) {
  auto s = CreateInstance<ISetConfigFile>("Corvane.Set.Config.Component");
  HRESULT code = S_OK;
  EXPECT_FALSE(createOver(s, &code));  // nothing opened yet
  EXPECT_EQ(code, E_FAIL);
  EXPECT_NE(s.GetErrorInfo().value_or("").find("Error creating a configuration object."), std::string::npos);

  // Names that lead outside the installation root are refused.
  std::filesystem::create_symlink("/etc/passwd", root_ / "Comp" / "LINK.CFG");
  for (const std::string& name :
       std::vector<std::string>{"/etc/passwd", (root_ / "Comp" / "LINK.CFG").string(), "Comp\\..\\..\\etc\\passwd"}) {
    EXPECT_EQ(open(s, name), E_FAIL) << name;
    EXPECT_NE(s.GetErrorInfo().value_or("").find("Could not open "), std::string::npos) << name;
  }
  EXPECT_NE(serverLog("{E5D1DC80-D420-11D3-BE6D-00105A16F164}").find("refused to open \"/etc/passwd\""),
            std::string::npos);
  EXPECT_EQ(open(s, "", 0), E_FAIL);
  EXPECT_NE(s.GetErrorInfo().value_or("").find("Condition (namelen)"), std::string::npos);
  EXPECT_EQ(open(s, "COMPLETE.CFG", 5), E_FAIL);  // the length does not end at its NUL

  // A set file named by its path: not complete, its own CRC; no set lock.
  auto set1 = root_ / "Comp" / "SET1.CFG";
  compile(set1, true);
  ASSERT_EQ(open(s, set1.string()), S_OK);
  auto f = createOver(s, &code);
  ASSERT_EQ(code, S_OK) << s.GetErrorInfo().value_or("");
  EXPECT_FALSE(lockHeld());
  auto [complete, crc] = completeAndCrc(f);
  EXPECT_EQ(complete, 0);
  EXPECT_EQ(crc, crvtabs::CompositeFile(set1.string()).CompleteCfgCrc());

  // The next file: the component of the old one still reads its own.
  auto board = root_ / "Comp" / "BOARD.DAT";
  compile(board, false);
  ASSERT_EQ(open(s, "Comp\\BOARD.DAT"), S_OK);
  auto g = createOver(s, &code);
  ASSERT_EQ(code, S_OK);
  EXPECT_EQ(completeAndCrc(g), std::make_pair(0, 0xFFFF));
  EXPECT_EQ(completeAndCrc(f).second, crc);
  EXPECT_GT(findList(f, "networkd"), 0);

  // The file goes with its last component; a new creation needs a new opening.
  g.Release();
  EXPECT_TRUE(eventually([&] {
    createOver(s, &code);
    return code == E_FAIL;
  }));
  // Handing out the file's pointer means nothing outside the server.
  ASSERT_EQ(open(s, set1.string()), S_OK);
  EXPECT_EQ(s.call([](auto& c) { return c.getConfigFileRequest().send(); }), E_FAIL);
  EXPECT_EQ(s.call([](auto& c) { return c.releaseConfigFileRequest().send(); }), E_FAIL);
  EXPECT_NE(s.GetErrorInfo().value_or("").find("Condition (compositefile_count)"), std::string::npos);
}

TEST_F(SetupServer, ACreationWaitsForTheHolderAndOtherCallsAreAnsweredMeanwhile) {
  auto s = CreateInstance<ISetConfigFile>("Corvane.Set.Config.Component");
  auto holder = holdLock();
  auto waiting = std::async(std::launch::async, [this] { return static_cast<bool>(compositeFile()); });
  // The server serves its other clients while the creation waits.
  EXPECT_EQ(open(s, "COMPLETE.CFG"), S_OK);
  HRESULT code = E_FAIL;
  auto over = createOver(s, &code);
  EXPECT_EQ(code, S_OK);
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  holder->closeInput();  // the holder lets go
  EXPECT_TRUE(waiting.get());
}

TEST_F(SetupServer, AKilledHolderLetsTheWaitingCreationGoOn) {
  auto holder = holdLock();
  auto waiting = std::async(std::launch::async, [this] { return static_cast<bool>(compositeFile()); });
  holder->kill(SIGKILL);
  EXPECT_TRUE(waiting.get());
}

TEST_F(SetupServer, AHolderPastTheLimitFailsTheCreationWithOneRecordAndNoHold) {
  settingNumber(kProduct, ConfigurationLock::kTimeoutSetting, 300);
  auto holder = holdLock();
  HRESULT code = S_OK;
  EXPECT_FALSE(compositeFile(&code));
  EXPECT_EQ(code, E_FAIL);
  EXPECT_EQ(lastText_, ConfigurationLock::kTooLong);
  EXPECT_TRUE(eventually([&] { return errorRecords().size() == 1; }));
  EXPECT_EQ(errorRecords(), std::vector<std::string>{ConfigurationLock::kTooLong});
  holder.reset();
  EXPECT_FALSE(lockHeld());  // the server holds nothing
  EXPECT_TRUE(compositeFile());
}

TEST_F(SetupServer, DifferentHoldersWaitOnceAndTheLockGoesWithTheLast) {
  auto holder = holdLock();
  auto registry = std::async(std::launch::async, [] { return CreateInstance<ICorvaneRegistry>("Corvane.Registry"); });
  auto file = std::async(std::launch::async, [this] { return compositeFile(); });
  holder->closeInput();
  auto r = registry.get();
  auto f = file.get();
  ASSERT_TRUE(r && f);
  EXPECT_TRUE(lockHeld());
  f.Release();
  auto a = CreateInstance<IActiveIni>("Corvane.Active.Ini.Table");
  r.Release();
  EXPECT_TRUE(lockHeld());
  a.Release();
  EXPECT_TRUE(eventually([&] { return !lockHeld(); }));
}

TEST(ConfigurationLockInProcess, HoldsAreCountedAndAnUnlockWithoutOneDoesNothing) {
  char templ[] = "/tmp/cvlock.XXXXXX";
  std::filesystem::path dir = ::mkdtemp(templ);
  {
    ConfigurationLock lock(dir / "Configuration Semaphore.lock");
    EXPECT_EQ(lock.Unlock(), 0);
    EXPECT_EQ(lock.Lock(), 0);
    EXPECT_EQ(lock.Lock(), 1);
    EXPECT_FALSE(platform::sys::LockFile::tryAcquire(dir / "Configuration Semaphore.lock"));
    EXPECT_EQ(lock.Unlock(), 2);
    EXPECT_FALSE(platform::sys::LockFile::tryAcquire(dir / "Configuration Semaphore.lock"));
    EXPECT_EQ(lock.Unlock(), 1);
    EXPECT_TRUE(platform::sys::LockFile::tryAcquire(dir / "Configuration Semaphore.lock"));
    EXPECT_EQ(lock.Lock(), 0);
  }
  // Its end lets go.
  EXPECT_TRUE(platform::sys::LockFile::tryAcquire(dir / "Configuration Semaphore.lock"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace suite::testing
