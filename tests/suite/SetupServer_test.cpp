// The configuration server as a real process, started by activation in an installation
// root of the test's own: the active set's file, named set files, the active set's boards,
// the installation's settings, the change notification and the set lock against a
// competing holder (util-linux flock, a child of the test).
#include <arpa/inet.h>

#include <cstring>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "formats/listContainer.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/activation/RegisteredMessage.h"
#include "platform/sys/LockFile.h"
#include "suite/lib/common/ConfigurationLock.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/setup.capnp.h"
#include "tests/com/Child.h"
#include "tests/suite/SuiteFixture.h"
#include "tests/suite/schema/nettable.capnp.h"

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
          return req;
        },
        [&](auto& r) { length = r.getListLength(); });
    if (code)
      *code = hr;
    return length;
  }
  std::pair<int, int> completeAndCrc(ComPtr<ICompositeFile>& f) {
    int complete = -1, crc = -1;
    EXPECT_EQ(f.call([](auto& c) { return c.isCompleteCfgRequest(); },
                     [&](auto& r) { complete = r.getIsCompleteCfg(); }),
              S_OK);
    EXPECT_EQ(
        f.call([](auto& c) { return c.completeCfgCrcRequest(); }, [&](auto& r) { crc = r.getCompleteCfgCrc(); }),
        S_OK);
    return {complete, crc};
  }
  HRESULT open(ComPtr<ISetConfigFile>& s, const std::string& name, std::optional<std::uint16_t> length = {}) {
    return s.call([&](auto& c) {
      auto req = c.openConfigFileRequest();
      req.setNameLength(length.value_or(static_cast<std::uint16_t>(name.size() + 1)));
      req.setConfigFileName(name);
      return req;
    });
  }
  // A composite-file component made inside the set-file component.
  ComPtr<ICompositeFile> createOver(ComPtr<ISetConfigFile>& s, HRESULT* code) {
    std::shared_ptr<platform::com::detail::ProxyCore> made;
    *code = s.call(
        [&](auto& c) {
          auto req = c.createConfigObjectRequest();
          req.setClsid(ids::kConfigurationServer.capitals());
          return req;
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
  EXPECT_NE(serverLog(ids::kConfigurationConsole.capitals()).find("refused to open \"/etc/passwd\""),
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
  EXPECT_EQ(s.call([](auto& c) { return c.getConfigFileRequest(); }), E_FAIL);
  EXPECT_EQ(s.call([](auto& c) { return c.releaseConfigFileRequest(); }), E_FAIL);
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

// A board of the active set as the set activation writes it.
struct BoardKey {
  std::string subkey, address;
  std::uint32_t crc;
  std::string name;
  std::uint32_t size;
  std::string path;
  std::uint32_t number;
};

TEST_F(SetupServer, TheActiveSetsBoardsAreAnsweredByNumber) {
  const std::string boards = std::string(kProduct) + "\\Active Set\\Boards";
  const BoardKey keys[] = {{"0000C0A1B2C3", "10.1.0.3", 0x1234, "THIRDBOARD12", 20, "active/b2.cfg", 2},
                           {"00A0", "10.1.0.1", 1, "FIRST", 1, "active/b0.cfg", 0},
                           {"XYZ", "10.1.0.2", 2, "SECOND", 2, "active/b1.cfg", 1}};
  settingText(std::string(kProduct) + "\\Active Set", "", "STUDIO");
  for (const auto& b : keys) {
    settingText(boards + "\\" + b.subkey, "Address", b.address);
    settingNumber(boards + "\\" + b.subkey, "CRC", b.crc);
    settingText(boards + "\\" + b.subkey, "Name", b.name);
    settingNumber(boards + "\\" + b.subkey, "Size", b.size);
    settingText(boards + "\\" + b.subkey, "Path", b.path);
    settingNumber(boards + "\\" + b.subkey, "Number", b.number);
  }
  auto a = CreateInstance<IActiveIni>("Corvane.Active.Ini.Table");
  auto b = CreateInstance<IActiveIni>("Corvane.Active.Ini.Table");
  EXPECT_TRUE(lockHeld());
  int count = 0;
  ASSERT_EQ(a.call([](auto& c) { return c.getNumBoardsRequest(); }, [&](auto& r) { count = r.getNumBoards(); }),
            S_OK);
  EXPECT_EQ(count, 3);
  std::string name;
  int length = 0;
  EXPECT_EQ(a.call([](auto& c) { return c.getActiveSetNameRequest(); },
                   [&](auto& r) {
                     name = r.getSetName();
                     length = r.getSetNameLen();
                   }),
            S_OK);
  EXPECT_EQ(name, "STUDIO");
  EXPECT_EQ(length, 7);
  for (const auto& k : keys) {
    auto number = static_cast<std::uint16_t>(k.number);
    std::string path, boardName;
    int nameLength = 0;
    std::uint32_t size = 0, address = 0;
    std::uint16_t crc = 0;
    std::vector<std::uint8_t> ethernet;
    EXPECT_EQ(a.call(
                  [&](auto& c) {
                    auto req = c.getPathRequest();
                    req.setBoardNum(number);
                    return req;
                  },
                  [&](auto& r) { path = r.getPath(); }),
              S_OK);
    EXPECT_EQ(path, k.path);
    a.call(
        [&](auto& c) {
          auto req = c.getBoardNameRequest();
          req.setBoardNum(number);
          return req;
        },
        [&](auto& r) {
          boardName = r.getBoardName();
          nameLength = r.getNameLen();
        });
    EXPECT_EQ(boardName, k.name.substr(0, 9));
    EXPECT_EQ(nameLength, static_cast<int>(k.name.substr(0, 9).size() + 1));
    a.call(
        [&](auto& c) {
          auto req = c.getConfigSizeRequest();
          req.setBoardNum(number);
          return req;
        },
        [&](auto& r) { size = r.getCfgSize(); });
    EXPECT_EQ(size, k.size * 512);
    a.call(
        [&](auto& c) {
          auto req = c.getCRCRequest();
          req.setBoardNum(number);
          return req;
        },
        [&](auto& r) { crc = r.getCrc(); });
    EXPECT_EQ(crc, k.crc);
    a.call(
        [&](auto& c) {
          auto req = c.getIPAddressRequest();
          req.setBoardNum(number);
          return req;
        },
        [&](auto& r) { address = r.getAddr(); });
    in_addr expected{};
    ::inet_aton(k.address.c_str(), &expected);
    EXPECT_EQ(address, expected.s_addr);
    a.call(
        [&](auto& c) {
          auto req = c.getEthernetAddressRequest();
          req.setBoardNum(number);
          return req;
        },
        [&](auto& r) { ethernet.assign(r.getEaddr().begin(), r.getEaddr().end()); });
    const std::vector<std::vector<std::uint8_t>> addresses = {
        {0x00, 0xA0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0x00, 0x00, 0xC0, 0xA1, 0xB2, 0xC3}};
    EXPECT_EQ(ethernet, addresses[number]);
  }
  EXPECT_EQ(a.call([](auto& c) {
    auto req = c.getCRCRequest();
    req.setBoardNum(3);
    return req;
  }),
            E_FAIL);
  EXPECT_NE(a.GetErrorInfo().value_or("").find("Condition (boardnum < board_count)"), std::string::npos);

  // Reload through one instance shows the change to both.
  settingText(boards + "\\00A0", "Name", "RENAMED");
  ASSERT_EQ(b.call([](auto& c) { return c.reloadRequest(); }), S_OK);
  a.call(
      [](auto& c) {
        auto req = c.getBoardNameRequest();
        req.setBoardNum(0);
        return req;
      },
      [&](auto& r) { name = r.getBoardName(); });
  EXPECT_EQ(name, "RENAMED");
  a.Release();
  b.Release();
  EXPECT_TRUE(eventually([&] { return !lockHeld(); }));
}

TEST_F(SetupServer, ABoardNumberBeyondTheCountFailsTheCreationAndLeavesNoLock) {
  const std::string board = std::string(kProduct) + "\\Active Set\\Boards\\0000C0A1B2C3";
  settingText(std::string(kProduct) + "\\Active Set", "", "STUDIO");
  settingText(board, "Address", "10.1.0.1");
  settingNumber(board, "CRC", 1);
  settingText(board, "Name", "B");
  settingNumber(board, "Size", 1);
  settingText(board, "Path", "p");
  settingNumber(board, "Number", 1);
  try {
    CreateInstance<IActiveIni>("Corvane.Active.Ini.Table");
    ADD_FAILURE() << "created";
  } catch (const ComError& e) {
    EXPECT_NE(std::string(e.what()).find("Condition ((*ibilist).boardnum < board_count)"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(lockHeld());
}

TEST_F(SetupServer, TheRegistryComponentAnswersSettingsAndCodeFiles) {
  const std::string code = std::string(kProduct) + "\\Code";
  const std::string longName = std::string(80, 'L') + ".BIN";
  for (auto [name, crc] : {std::pair<std::string, std::uint32_t>{"A.CFG", 0x1ABCD}, {longName, 7}}) {
    settingNumber(code + "\\" + name, "crc", crc);
    settingNumber(code + "\\" + name, "size", 1000);
    settingNumber(code + "\\" + name, "time", 42);
  }
  platform::registry::SettingsStore store;
  store.open(Hive::LocalMachine, std::string(kProduct) + "\\Network", platform::registry::Access::ReadWrite)
      .deleteValue("Reboot Port");
  auto r = CreateInstance<ICorvaneRegistry>("Corvane.Registry");
  EXPECT_TRUE(lockHeld());
  // The reader could not be built: its text stays with the instance.
  auto kept = suite::common::LastErrorText(r);
  EXPECT_EQ(kept.value_or(""), "Could not get a value in CorvaneRegistry::GetRegDword");
  EXPECT_EQ(r.call([](auto& c) { return c.getRebootPortRequest(); }), E_FAIL);
  EXPECT_NE(r.GetErrorInfo().value_or("").find("Condition (corvaneregistry)"), std::string::npos);
  settingNumber(std::string(kProduct) + "\\Network", "Reboot Port", 7680);
  ASSERT_EQ(r.call([](auto& c) { return c.reloadCodeFilesRequest(); }), S_OK);
  int port = 0, count = 0;
  r.call([](auto& c) { return c.getRebootPortRequest(); }, [&](auto& x) { port = x.getRebootPort(); });
  EXPECT_EQ(port, 7680);
  r.call([](auto& c) { return c.getNumCodeFilesRequest(); }, [&](auto& x) { count = x.getNcc(); });
  EXPECT_EQ(count, 2);
  std::set<std::string> names;
  for (std::int16_t i = 0; i < 2; ++i) {
    std::string name;
    int crc = 0, size = 0, time = 0, length = 0;
    ASSERT_EQ(r.call(
                  [&](auto& c) {
                    auto req = c.getCodeFileRequest();
                    req.setIndex(i);
                    return req;
                  },
                  [&](auto& x) {
                    name = x.getName();
                    length = x.getNameLen();
                    crc = static_cast<std::uint16_t>(x.getCrc());
                    size = x.getSize();
                    time = x.getTimestamp();
                  }),
              S_OK);
    names.insert(name);
    EXPECT_EQ(length, static_cast<int>(name.size() + 1));
    EXPECT_EQ(crc, name == "A.CFG" ? 0xABCD : 7);
    EXPECT_EQ(size, 1000);
    EXPECT_EQ(time, 42);
  }
  EXPECT_EQ(names, (std::set<std::string>{"A.CFG", longName}));  // names of any length kept whole
  EXPECT_EQ(r.call([](auto& c) {
    auto req = c.getCodeFileRequest();
    req.setIndex(2);
    return req;
  }),
            E_FAIL);
  EXPECT_NE(r.GetErrorInfo().value_or("").find("Condition (index < numcodefiles)"), std::string::npos);
  std::string root;
  int rootLength = 0;
  r.call([](auto& c) { return c.getRootPathRequest(); },
         [&](auto& x) {
           root = x.getPath();
           rootLength = x.getPathLen();
         });
  EXPECT_EQ(root, root_.string());
  EXPECT_EQ(rootLength, static_cast<int>(root_.string().size() + 1));

  // "Code" missing: no code files, no failure.
  store.deleteTree(Hive::LocalMachine, code);
  EXPECT_EQ(r.call([](auto& c) { return c.reloadCodeFilesRequest(); }), S_OK);
  r.call([](auto& c) { return c.getNumCodeFilesRequest(); }, [&](auto& x) { count = x.getNcc(); });
  EXPECT_EQ(count, 0);
  r.Release();
  EXPECT_TRUE(eventually([&] { return !lockHeld(); }));
}

TEST_F(SetupServer, TheMulticastInterfaceIsReadOnceAndZeroWhenMissing) {
  platform::registry::SettingsStore store;
  auto network = std::string(kProduct) + "\\Network";
  store.open(Hive::LocalMachine, network, platform::registry::Access::ReadWrite).deleteValue("Multicast Interface");
  auto r = CreateInstance<ICorvaneRegistry>("Corvane.Registry");
  auto iface = [&] {
    int value = -1;
    r.call([](auto& c) { return c.getMulticastInterfaceRequest(); },
           [&](auto& x) { value = x.getIfaceAddress(); });
    return value;
  };
  EXPECT_EQ(iface(), 0);
  settingNumber(network, "Multicast Interface", 0x7F000001);
  EXPECT_EQ(iface(), 0);
  ASSERT_EQ(r.call([](auto& c) { return c.reloadCodeFilesRequest(); }), S_OK);
  EXPECT_EQ(iface(), 0x7F000001);
}

class ConfigSink final : public Sink<suite::schema::IConfigNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> configNotifyStart(ConfigNotifyStartContext c) override {
    calls_->add("start " + std::to_string(c.getParams().getCookie()));
    return kj::READY_NOW;
  }
  kj::Promise<void> configNotifyComplete(ConfigNotifyCompleteContext c) override {
    calls_->add("complete " + std::to_string(c.getParams().getCookie()));
    return kj::READY_NOW;
  }
};

TEST_F(SetupServer, ClientsAreToldOfAChangeAndReadyIsBroadcastWhenAllAre) {
  Child ready(binary("platform/com/test/commsglisten"), {"CONFIG_NOTIFY_READY"}, false, true);
  ASSERT_EQ(ready.readLine(), "ready");
  auto n = CreateInstance<ISetConfigNotify>("Corvane.Set.Config.Notify");
  auto isReady = [&] {
    int value = -1;
    n.call([](auto& c) { return c.isReadyRequest(); }, [&](auto& r) { value = r.getIsReady(); });
    return value;
  };
  EXPECT_EQ(isReady(), 1);
  std::vector<std::shared_ptr<Calls>> calls;
  for (int i = 0; i < 3; ++i) {
    calls.push_back(std::make_shared<Calls>());
    std::int32_t cookie = 0;
    ASSERT_EQ((advise<ISetConfigNotify, ConfigSink>(n, calls.back(), &cookie,
                                                    [](auto& c) { return c.notifyStartRequest(); })),
              S_OK);
    EXPECT_EQ(cookie, i + 1);
  }
  // A callback object without IConfigNotify is refused and uses no cookie.
  std::int32_t none = 0;
  EXPECT_EQ((advise<ISetConfigNotify, ConfigSink>(
                n, std::make_shared<Calls>(), &none, [](auto& c) { return c.notifyStartRequest(); }, false)),
            E_FAIL);
  EXPECT_NE(n.GetErrorInfo().value_or("").find("SUCCEEDED(notifyiface->QueryInterface"), std::string::npos);

  ASSERT_GE(RegisteredMessage::Broadcast("CONFIG_NOTIFY_START"), 1u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(calls[i]->waitFor(1));
    EXPECT_EQ(calls[i]->at(0), "start " + std::to_string(i + 1));
  }
  EXPECT_EQ(isReady(), 0);
  auto readyFor = [&](std::int32_t cookie) {
    return n.call([cookie](auto& c) {
      auto req = c.readyForConfigChangeRequest();
      req.setCookie(cookie);
      return req;
    });
  };
  EXPECT_EQ(readyFor(1), S_OK);
  EXPECT_EQ(readyFor(2), S_OK);
  EXPECT_EQ(readyFor(3), S_OK);
  EXPECT_EQ(ready.readLine(), "CONFIG_NOTIFY_READY");  // only now
  ASSERT_GE(RegisteredMessage::Broadcast("CONFIG_NOTIFY_COMPLETE"), 1u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(calls[i]->waitFor(2));
    EXPECT_EQ(calls[i]->at(1), "complete " + std::to_string(i + 1));
  }
  EXPECT_EQ(isReady(), 1);
  EXPECT_EQ(n.call([](auto& c) {
    auto req = c.notifyStopRequest();
    req.setCookie(99);
    return req;
  }),
            E_FAIL);
  EXPECT_EQ(n.GetErrorInfo(), "Could not find a notification in SetConfigNotifyComponent::NotifyStop.");
  EXPECT_EQ(readyFor(99), E_FAIL);

  // The last component going during a change broadcasts READY once.
  ASSERT_GE(RegisteredMessage::Broadcast("CONFIG_NOTIFY_START"), 1u);
  ASSERT_TRUE(calls[0]->waitFor(3));
  n.Release();
  EXPECT_EQ(ready.readLine(), "CONFIG_NOTIFY_READY");
}

TEST_F(SetupServer, AClientKilledDuringAChangeDoesNotHoldReadyBack) {
  Child ready(binary("platform/com/test/commsglisten"), {"CONFIG_NOTIFY_READY"}, false, true);
  ASSERT_EQ(ready.readLine(), "ready");
  auto n = CreateInstance<ISetConfigNotify>("Corvane.Set.Config.Notify");
  auto mine = std::make_shared<Calls>();
  std::int32_t cookie = 0;
  ASSERT_EQ((advise<ISetConfigNotify, ConfigSink>(n, mine, &cookie, [](auto& c) { return c.notifyStartRequest(); })),
            S_OK);
  // Another client, in a process of its own, that never says it is ready.
  Child other(binary("platform/com/tool/comtool"),
              {"subscribe", "Corvane.Set.Config.Notify", "ISetConfigNotify.notifyStart", "--sink", "IConfigNotify"},
              false, true);
  auto readUntil = [&](const std::string& part) {
    for (auto line = other.readLine(); line; line = other.readLine())
      if (line->find(part) != std::string::npos)
        return true;
    return false;
  };
  ASSERT_TRUE(readUntil("cookie"));
  ASSERT_GE(RegisteredMessage::Broadcast("CONFIG_NOTIFY_START"), 1u);
  ASSERT_TRUE(readUntil("configNotifyStart"));
  ASSERT_EQ(n.call([cookie](auto& c) {
    auto req = c.readyForConfigChangeRequest();
    req.setCookie(cookie);
    return req;
  }),
            S_OK);
  other.kill(SIGKILL);
  EXPECT_EQ(ready.readLine(), "CONFIG_NOTIFY_READY");
}

TEST_F(SetupServer, RegistrationWritesTheClassTableAndTouchesNoLock) {
  platform::registry::SettingsStore store;
  platform::com::ClassTable table(store);
  int classes = 0;
  for (const auto& c : table.list())
    if (c.localServer.find("setupserver") != std::string::npos) {
      ++classes;
      EXPECT_EQ(c.appId, ids::kConfigurationConsole.capitals()) << c.clsid;
      EXPECT_EQ(c.friendlyName, "Corvane Configuration Server") << c.clsid;
    }
  EXPECT_EQ(classes, 26);
  EXPECT_EQ(table.find("Corvane.Tally.Realy.Table")->progId, "Corvane.Tally.Relay.Table.1");
  EXPECT_TRUE(table.find("Corvane.Set.Config.Notify"));
  auto holder = holdLock();  // registering must not wait for it
  const auto program = binary("suite/servers/SetupServer/setupserver");
  for (const char* args : {"/unregserver", "-REGSERVER"}) {
    auto p = platform::sys::Process::start(program, {args});
    EXPECT_EQ(p.wait().code, 0) << args;
  }
  EXPECT_TRUE(table.find("Corvane.Registry"));
  // With Embedding, RegServer is ignored; it is taken before UnregServer.
  auto both = platform::sys::Process::start(program, {"-UnregServer", "-RegServer"});
  EXPECT_EQ(both.wait().code, 0);
  EXPECT_TRUE(table.find("Corvane.Registry"));
}

TEST_F(SetupServer, TableObjectsAreSharedPerCompositeFile) {
  auto reg = platform::sys::Process::start(binary("tests/suite/setupserver-test"), {"-RegServer"});
  ASSERT_EQ(reg.wait().code, 0);
  using suite::testing::schema::ITestNetTable;
  auto objects = [](ComPtr<ITestNetTable>& t) {
    std::uint32_t count = 0;
    t.call([](auto& c) { return c.tableObjectsRequest(); }, [&](auto& r) { count = r.getCount(); });
    return count;
  };
  auto firstBoard = [](ComPtr<ITestNetTable>& t) {
    std::string name;
    t.call(
        [](auto& c) {
          auto req = c.getBoardNameRequest();
          req.setBoardNum(0);
          return req;
        },
        [&](auto& r) { name = r.getBoardName(); });
    return name;
  };
  auto a = CreateInstance<ITestNetTable>("Test.Network.Table");
  auto b = CreateInstance<ITestNetTable>("Test.Network.Table");
  EXPECT_EQ(objects(a), 1u);
  const auto activeBoard = firstBoard(a);

  // A set of another board, written as a compiled set.
  std::vector<std::uint8_t> record(18, 0);
  std::memcpy(record.data() + 2, "OTHERBRD", 8);
  std::vector<formats::ContainerList> lists{{"networkd", record}};
  auto other = formats::encodeContainer(lists, true);
  std::ofstream(root_ / "Comp" / "OTHER.CFG", std::ios::binary)
      .write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(other.size()));
  compile(root_ / "Comp" / "SET1.CFG", true);

  std::vector<ComPtr<ITestNetTable>> named;
  std::vector<ComPtr<ISetConfigFile>> files;
  for (const char* set : {"Comp\\SET1.CFG", "Comp\\OTHER.CFG"}) {
    files.push_back(CreateInstance<ISetConfigFile>("Corvane.Set.Config.Component"));
    ASSERT_EQ(open(files.back(), set), S_OK);
    std::shared_ptr<platform::com::detail::ProxyCore> made;
    ASSERT_EQ(files.back().call(
                  [](auto& c) {
                    auto req = c.createConfigObjectRequest();
                    req.setClsid("Test.Network.Table");
                    return req;
                  },
                  [&](auto& r) {
                    made = std::make_shared<platform::com::detail::ProxyCore>(files.back().core()->connection(),
                                                                              r.getObject(), "a named set's table");
                  }),
              S_OK);
    named.emplace_back(made);
  }
  EXPECT_EQ(objects(a), 3u);  // the active set's and one per named set
  EXPECT_EQ(firstBoard(named[0]), activeBoard);
  EXPECT_EQ(firstBoard(named[1]), "OTHERBRD");
  EXPECT_EQ(firstBoard(a), activeBoard);
  a.Release();
  EXPECT_EQ(objects(b), 3u);  // b still uses the active set's table
  named[1].Release();
  EXPECT_TRUE(eventually([&] { return objects(b) == 2u; }));
  b.Release();
  EXPECT_TRUE(eventually([&] { return !lockHeld(); }));  // the named sets hold no lock
}

// What a table accessor answered: its code, its failure text and its out-parameters as
// written, also when the call failed.
struct AccessorReply {
  HRESULT code = E_FAIL;
  std::string text;
  std::string out;
  bool operator==(const AccessorReply&) const = default;
};
std::ostream& operator<<(std::ostream& o, const AccessorReply& r) {
  return o << std::hex << "0x" << r.code << std::dec << " [" << r.out << "] " << r.text;
}

TEST_F(SetupServer, TableAccessorsMakeTheirChecksInOrderAndWriteTheirOutParameters) {
  using suite::testing::schema::ITestNetTable;
  // Three boards: number, 8-character name, 6 address bytes, type, redundancy mark.
  auto board = [](const char(&name)[9], std::uint8_t first, char type, char mark) {
    std::vector<std::uint8_t> r(18, 0);
    std::memcpy(r.data() + 2, name, 8);
    for (int i = 0; i < 6; ++i) r[10 + i] = static_cast<std::uint8_t>(first + i);
    r[16] = static_cast<std::uint8_t>(type);
    r[17] = static_cast<std::uint8_t>(mark);
    return r;
  };
  std::vector<std::uint8_t> records;
  for (const auto& r :
       {board("BOARD A ", 1, 'C', 'R'), board("B2\0\0\0\0\0\0", 0xA0, 'I', 'r'), board(" LAST   ", 0xFA, 'X', ' ')})
    records.insert(records.end(), r.begin(), r.end());
  std::vector<formats::ContainerList> lists{{"networkd", records}};
  auto set = formats::encodeContainer(lists, true);
  std::ofstream(active_, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(set.data()), static_cast<std::streamsize>(set.size()));
  auto reg = platform::sys::Process::start(binary("tests/suite/setupserver-test"), {"-RegServer"});
  ASSERT_EQ(reg.wait().code, 0);
  auto t = CreateInstance<ITestNetTable>("Test.Network.Table");
  ASSERT_TRUE(t);

  // Calls one accessor and keeps its whole reply (ComPtr::call reads only a success).
  auto reply = [&](auto send, auto out) {
    AccessorReply r;
    platform::com::detail::Runtime::instance().run(
        [&]() -> kj::Promise<void> {
          auto client = t.core()->object().castAs<ITestNetTable>();
          return send(client).then([&](auto&& response) {
            r.code = response.getStatus().getCode();
            r.text = response.getStatus().getErrorText();
            r.out = out(response);
          });
        },
        "a table accessor");
    return r;
  };
  auto byBoard = [&](auto request, auto out) {
    return [=](std::uint16_t boardNum) {
      return reply(
          [&](auto& c) {
            auto req = request(c);
            req.setBoardNum(boardNum);
            return req.send();
          },
          out);
    };
  };
  using C = ITestNetTable::Client;
  auto name =
      byBoard([](C& c) { return c.getBoardNameRequest(); },
              [](auto& r) { return std::to_string(r.getNameLen()) + " '" + std::string(r.getBoardName()) + "'"; });
  auto address = byBoard([](C& c) { return c.getBoardAddressRequest(); },
                         [](auto& r) {
                           std::string hex;
                           for (auto b : r.getAddr()) {
                             char two[3];
                             std::snprintf(two, sizeof two, "%02x", b);
                             hex += two;
                           }
                           return std::to_string(r.getAddrLen()) + " " + hex;
                         });
  auto type =
      byBoard([](C& c) { return c.getBoardTypeRequest(); }, [](auto& r) { return std::to_string(r.getBoardType()); });
  auto redundant =
      byBoard([](C& c) { return c.isRedundantRequest(); }, [](auto& r) { return std::to_string(r.getIsRedundant()); });
  auto checked = byBoard([](C& c) { return c.getBoardTypeCheckedRequest(); },
                         [](auto& r) { return std::to_string(r.getBoardType()); });
  auto count = [&](std::uint16_t) {
    return reply([](auto& c) { return c.getNumBoardsRequest().send(); },
                 [](auto& r) { return std::to_string(r.getNumBoards()); });
  };

  const std::string listRange = "Condition (index < num_ele)";
  struct Case {
    const char* what;
    std::function<AccessorReply(std::uint16_t)> call;
    std::uint16_t board;
    AccessorReply expected;  // text: the start of the failure text
  };
  const std::vector<Case> cases{
      {"a 16-bit count", count, 0, {S_OK, "", "3"}},
      {"a text: its length counts the NUL", name, 0, {S_OK, "", "9 'BOARD A '"}},
      {"a text ends at a NUL, its length stays", name, 1, {S_OK, "", "9 'B2'"}},
      {"a text's length is written before the list's range check", name, 3, {E_FAIL, listRange, "9 ''"}},
      {"a byte array with its count", address, 1, {S_OK, "", "6 a0a1a2a3a4a5"}},
      {"a byte array's count is written before the list's range check", address, 3, {E_FAIL, listRange, "6 "}},
      {"a character", type, 2, {S_OK, "", "88"}},
      {"a character past the end: the list's text", type, 0xFFFF, {E_FAIL, listRange, "0"}},
      {"a flag from 'R'", redundant, 0, {S_OK, "", "1"}},
      {"a flag from 'r'", redundant, 1, {S_OK, "", "1"}},
      {"a flag from a blank", redundant, 2, {S_OK, "", "0"}},
      {"a value written before the checks, replaced", checked, 1, {S_OK, "", "73"}},
      {"the accessor's own range check keeps the value written before it",
       checked,
       3,
       {E_FAIL, "Condition (boardnum < GetNumElements())", "-1"}},
  };
  for (const auto& c : cases) {
    auto got = c.call(c.board);
    if (got.text.starts_with(c.expected.text))
      got.text = c.expected.text;  // the rest names the file and line of the check
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(ConfigurationLockInProcess, HoldsAreCountedAndAnUnlockWithoutOneDoesNothing) {
  std::filesystem::path dir = platform::com::testing::makeTestFolder("cvlock");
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
