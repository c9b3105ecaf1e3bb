// The log server as a real process started by activation, over the configuration server
// serving the sample facility and the four status servers, inside a network namespace of
// the test's own; its files read back with the database layer.
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "platform/db/Transaction.h"
#include "platform/registry/RegFile.h"
#include "platform/sys/FolderArchive.h"
#include "suite/schema/commanddeck.capnp.h"
#include "suite/schema/journal.capnp.h"
#include "suite/servers/JournalServer/LogDatabase.h"
#include "suite/servers/JournalServer/LogSettings.h"
#include "suite/servers/JournalServer/LogTable.h"
#include "tests/com/Child.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using suite::schema::LogComponentClass;
using Log = ComPtr<LogComponentClass>;
namespace fs = std::filesystem;

constexpr const char* kLogServer = "Corvane.Log.Server";
const std::set<std::string> kNameTables{"Board Names", "Output Names", "Input Names",
                                        "Level Names", "Panel Names",  "Machine Names"};

class JournalServer : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped() || HasFatalFailure())
      return;
    installSampleActiveSet();
  }

  static HRESULT start(Log& log, bool errorsOnly) {
    return log.call([&](auto& c) {
      auto r = c.startLoggingRequest();
      r.setErrorsOnly(errorsOnly ? 1 : 0);
      return r;
    });
  }
  static HRESULT stop(Log& log) {
    return log.call([](auto& c) { return c.stopLoggingRequest(); });
  }
  static int isLogging(Log& log) {
    int on = -1;
    log.call([](auto& c) { return c.isLoggingRequest(); }, [&](auto& r) { on = r.getIsLogging(); });
    return on;
  }
  static HRESULT logError(Log& log, std::string_view text, std::int16_t length) {
    return log.call([&](auto& c) {
      auto r = c.logErrorRequest();
      r.setLength(length);
      r.setText(capnp::Data::Reader(reinterpret_cast<const kj::byte*>(text.data()), text.size()));
      return r;
    });
  }
  static HRESULT setFlags(Log& log, std::uint16_t flags) {
    return log.call([&](auto& c) {
      auto r = c.setLogFlagsRequest();
      r.setFlags(flags);
      return r;
    });
  }
  // The control center's callback (answered at once, its work posted), then IsLogging.
  static void change(Log& log, bool started) {
    HRESULT hr = log.call([&](auto& c) {
      auto client = c;
      auto sent = started ? c.configChangeStartedRequest().send().ignoreResult()
                          : c.configChangeCompletedRequest().send().ignoreResult();
      return sent.then([client]() mutable { return client.isLoggingRequest().send(); });
    });
    ASSERT_EQ(hr, S_OK);
  }

  // The event-log files, by name.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(root_ / "BIN" / "logdata"))
      if (e.path().extension() == ".mdb")
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The one file being written (no end stamp).
  fs::path openFile() {
    for (auto& n : files())
      if (n.find('-') == std::string::npos)
        return root_ / "BIN" / "logdata" / n;
    return {};
  }
  static std::set<std::string> tables(const fs::path& file) {
    auto db = platform::db::Database::open(file, platform::db::Database::Mode::ReadOnly);
    std::set<std::string> names;
    auto q = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (q.step()) names.insert(q.text(0));
    return names;
  }
  static std::vector<std::string> rows(const fs::path& file, const std::string& sql) {
    auto db = platform::db::Database::open(file, platform::db::Database::Mode::ReadOnly);
    std::vector<std::string> out;
    auto q = db.prepare(sql);
    while (q.step()) out.push_back(q.text(0));
    return out;
  }
  pid_t serverPid() { return pidOf("journalserver"); }
  // The pid of the running server of the installation that runs `program`, or 0.
  pid_t pidOf(const std::string& program) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(root_ / "run", ec)) {
      if (e.path().extension() != ".lock")
        continue;
      std::ifstream in(e.path());
      pid_t pid = 0;
      if (in >> pid && pid > 0 && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename() == program)
        return pid;
    }
    return 0;
  }
  void TearDown() override {
    ::unsetenv(suite::journal::kClockVariable);
    SuiteFixture::TearDown();
  }
  // Stops the clock of the log servers started from now on at `utc`.
  static suite::journal::TimePoint stopClockAt(const char* utc) {
    ::setenv(suite::journal::kClockVariable, utc, 1);
    return *suite::journal::ParseUtc(utc);
  }
  // Makes the file the log server opens at `clock` beforehand, with an "Error Status" table
  // holding `old` rows of "old" at `oldTime` and one row "young" at `youngTime`.
  fs::path seedFile(suite::journal::TimePoint clock, int old, suite::journal::TimePoint oldTime,
                    suite::journal::TimePoint youngTime) {
    using namespace suite::journal;
    const auto file = NewFileName(root_ / "BIN" / "logdata", clock);
    auto db = LogDatabase::OpenFile(file);
    LogTable table(*db, TableKind::Error);
    {
      platform::db::Transaction t(*db);
      auto insert = db->prepare("INSERT INTO \"Error Status\" VALUES(?1, 0, -1, 0, 4, CAST('old' AS BLOB) || x'00')");
      for (int i = 0; i < old; ++i) {
        insert.reset();
        insert.bind(1, LocalDateTime(oldTime)).run();
      }
      t.commit();
    }
    table.Append(ToFileTime(youngTime), {-1, 0, 6}, std::string_view("young", 6));
    return file;
  }
  // The text of an "Error Status" row's message, without its NUL.
  static constexpr const char* kMessageText = "CAST(substr(\"Message\", 1, \"Message Size\" - 1) AS TEXT)";
  // A new log component logging errors only; after a kill the server's socket may still be
  // met once, and the next creation starts a new server.
  static bool startErrorsOnly(Log& log) {
    return eventually([&] {
      try {
        log = CreateInstance<LogComponentClass>(kLogServer);
        return start(log, true) == S_OK;
      } catch (const std::exception&) {
        return false;
      }
    });
  }
  static int count(const fs::path& file, const std::string& where) {
    return std::stoi(rows(file, "SELECT count(*) FROM \"Error Status\" WHERE " + where)[0]);
  }
};

std::set<std::string> operator+(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(JournalServer, AStartWritesTheActiveSetsNamesAndEveryEventUntilTheLastRelease) {
  auto log = CreateInstance<LogComponentClass>(kLogServer);
  EXPECT_EQ(isLogging(log), 0);
  ASSERT_EQ(start(log, false), S_OK) << suite::common::LastErrorText(log).value_or("");
  EXPECT_EQ(isLogging(log), 1);
  const auto file = openFile();
  ASSERT_FALSE(file.empty());
  const std::set<std::string> events{"Router Status", "Machine Status", "CardWatch", "Error Status"};
  EXPECT_EQ(tables(file), kNameTables + events);
  EXPECT_EQ(rows(file, "SELECT \"Board Name\" FROM \"Board Names\""),
            (std::vector<std::string>{"STUDIO    ", "STUDIO-R  "}));
  EXPECT_EQ(rows(file, "SELECT \"Level Name\" FROM \"Level Names\"")[0], "MAIN/VIDEO");
  // A second start changes nothing, whatever its mode.
  EXPECT_EQ(start(log, true), S_OK);
  EXPECT_EQ(openFile(), file);

  // An error of the client's own: up to its NUL, with a NUL.
  ASSERT_EQ(logError(log, std::string("abc\0def", 7), 7), S_OK);
  // A board's error and a router status change through their status servers.
  send({0x00, 14, 0, 0, 0, 0, 0, 3, 0x80, 0x03, 0, 0, 0xf1, 0x01, 0, 0, 0, 0x10, 0, 4, 'd', 'i', 's', 'c'}, 0x8003);
  // Response code 0, flags 1, level 1, output 3, input 2, panel 5.
  send({0, 20, 0, 24, 0, 49, 0, 0, 0x80, 0x50, 0x80, 0, '2', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 3, 0, 2, 0, 5},
       0x8050);
  EXPECT_TRUE(eventually([&] {
    return rows(file, "SELECT count(*) FROM \"Error Status\"")[0] == "2" &&
           rows(file, "SELECT count(*) FROM \"Router Status\"")[0] == "1";
  }));
  EXPECT_EQ(rows(file,
                 "SELECT \"Board Number\" || ' ' || \"Mask\" || ' ' || \"Message Size\" || ' ' || hex(\"Message\") "
                 "FROM \"Error Status\" ORDER BY rowid"),
            (std::vector<std::string>{"-1 0 4 61626300", "3 16 4 64697363"}));
  EXPECT_EQ(rows(file,
                 "SELECT \"Output\" || ' ' || \"Level\" || ' ' || \"Input\" || ' ' || \"Status Flag\" || ' ' || "
                 "\"Panel\" || ' ' || \"Response Code\" FROM \"Router Status\""),
            (std::vector<std::string>{"3 1 2 1 5 0"}));
  // A refused take as a board reports it: code 9 (the password), the take asked for (flag 1,
  // input 4) and the panel that asked, 7. The row is panel 7's refused take of an output that
  // carries nothing (the server keeps its own input for a refusal).
  send({0, 20, 0, 24, 0, 49, 0, 0, 0x80, 0x50, 0x80, 0, '2', 1, 0, 0, 0, 1, 0, 9, 0, 1, 0, 0, 0, 2, 0, 4, 0, 7},
       0x8050);
  EXPECT_TRUE(eventually([&] { return rows(file, "SELECT count(*) FROM \"Router Status\"")[0] == "2"; }));
  EXPECT_EQ(rows(file,
                 "SELECT \"Output\" || ' ' || \"Level\" || ' ' || \"Input\" || ' ' || \"Status Flag\" || ' ' || "
                 "\"Panel\" || ' ' || \"Response Code\" FROM \"Router Status\" ORDER BY rowid"),
            (std::vector<std::string>{"3 1 2 1 5 0", "2 0 -1 1 7 9"}));
  EXPECT_EQ(rows(file, "SELECT length(\"Date/Time\") || ' ' || (\"Milliseconds\" < 1000) FROM \"Error Status\"")[0],
            "19 1");

  // The last release closes the file, compacts it and stamps it with its end time.
  log.Release();
  EXPECT_TRUE(eventually([&] { return openFile().empty(); }));
  auto names = files();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names[0].find(" UT-"), std::string::npos);
  EXPECT_EQ(rows(root_ / "BIN" / "logdata" / names[0], "PRAGMA integrity_check")[0], "ok");
  EXPECT_FALSE(fs::exists(root_ / "BIN" / "logdata" / (names[0] + "-wal")));
}

TEST_F(JournalServer, FlagsModesAndPurgeSettings) {
  auto log = CreateInstance<LogComponentClass>(kLogServer);
  platform::registry::SettingsStore store;
  const std::string key = std::string(suite::journal::kSettingsKey);
  // CardWatch off.
  ASSERT_EQ(setFlags(log, 0x1FF), S_OK);
  std::uint16_t flags = 0;
  log.call([](auto& c) { return c.getLogFlagsRequest(); }, [&](auto& r) { flags = r.getFlags(); });
  EXPECT_EQ(flags, 0x1FF);
  EXPECT_EQ(store.number(platform::registry::Hive::CurrentUser, key + "\\LogFlags", "CardWatch"), 0u);
  ASSERT_EQ(start(log, false), S_OK);
  const std::set<std::string> events{"Router Status", "Machine Status", "Error Status"};
  EXPECT_EQ(tables(openFile()), kNameTables + events);
  ASSERT_EQ(stop(log), S_OK);
  EXPECT_EQ(isLogging(log), 0);
  EXPECT_EQ(logError(log, "x", 2), E_FAIL);
  EXPECT_EQ(suite::common::LastErrorText(log), "The Log Server is not logging");

  // Errors only: the error table alone; the flags stay.
  ASSERT_EQ(start(log, true), S_OK);
  EXPECT_EQ(tables(openFile()), std::set<std::string>{"Error Status"});
  ASSERT_EQ(stop(log), S_OK);

  // Errors off in full mode: no error table to write to.
  ASSERT_EQ(setFlags(log, 0x0FF), S_OK);
  ASSERT_EQ(start(log, false), S_OK);
  EXPECT_EQ(logError(log, "x", 2), E_FAIL);
  EXPECT_EQ(suite::common::LastErrorText(log), "Can't log an error.  The error log database doesn't exist.");
  ASSERT_EQ(stop(log), S_OK);

  ASSERT_EQ(log.call([](auto& c) {
    auto r = c.setPurgeRequest();
    r.setPurgeType(2);
    r.setPurgeCount(30);
    return r;
  }),
            S_OK);
  std::uint16_t type = 0;
  std::int16_t count = 0;
  log.call([](auto& c) { return c.getPurgeRequest(); },
           [&](auto& r) {
             type = r.getPurgeType();
             count = r.getPurgeCount();
           });
  EXPECT_EQ(type, 2);
  EXPECT_EQ(count, 30);
  EXPECT_EQ(store.number(platform::registry::Hive::CurrentUser, key + "\\Database", "PurgeType"), 2u);
  EXPECT_EQ(store.number(platform::registry::Hive::CurrentUser, key + "\\Database", "PurgeTime"), 30u);
  // Every file was closed and stamped.
  for (auto& n : files()) EXPECT_NE(n.find(" UT-"), std::string::npos) << n;
}

TEST_F(JournalServer, AFailedOpeningAnswersItsTextAndLeavesLoggingOff) {
  ASSERT_EQ(
      platform::sys::Process::start(binary("suite/servers/MatrixStatusServer/matrixstatusserver"), {"-UnregServer"})
          .wait()
          .code,
      0);
  auto log = CreateInstance<LogComponentClass>(kLogServer);
  EXPECT_EQ(start(log, false), E_FAIL);
  EXPECT_NE(suite::common::LastErrorText(log).value_or("").find("Failed to create a Router Status Component"),
            std::string::npos);
  EXPECT_EQ(isLogging(log), 0);
  // Errors only needs the error status server alone.
  EXPECT_EQ(start(log, true), S_OK);
  EXPECT_EQ(isLogging(log), 1);
}

TEST_F(JournalServer, AConfigurationChangeClosesLoggingAndReopensItInTheSameMode) {
  auto log = CreateInstance<LogComponentClass>(kLogServer);
  // Logging (errors only) → paused → a new errors-only file.
  ASSERT_EQ(start(log, true), S_OK);
  change(log, true);
  EXPECT_TRUE(eventually([&] { return isLogging(log) == 0; }));
  EXPECT_TRUE(openFile().empty());
  change(log, false);
  EXPECT_TRUE(eventually([&] { return isLogging(log) == 1; }));
  EXPECT_EQ(tables(openFile()), std::set<std::string>{"Error Status"});

  // Paused, then a client stop: nothing reopens.
  change(log, true);
  EXPECT_TRUE(eventually([&] { return isLogging(log) == 0; }));
  ASSERT_EQ(stop(log), S_OK);
  change(log, false);
  EXPECT_EQ(isLogging(log), 0);

  // Idle → changing → idle: nothing opens.
  change(log, true);
  change(log, false);
  EXPECT_EQ(isLogging(log), 0);

  // A start during a change succeeds and opens at the completion, in full mode.
  change(log, true);
  EXPECT_EQ(start(log, false), S_OK);
  EXPECT_EQ(isLogging(log), 0);
  change(log, false);
  EXPECT_TRUE(eventually([&] { return isLogging(log) == 1; }));
  EXPECT_TRUE(tables(openFile()).count("Router Status"));
}

// Half the runs start on a file of old rows at a stopped clock, so that the purge is under
// way when the server is killed; the next start over such a file carries the purge on.
TEST_F(JournalServer, AKilledServerKeepsEveryAnsweredErrorWithOrWithoutAPurgeRunning) {
  using namespace std::chrono_literals;
  constexpr int kOld = 50'000;
  std::mt19937 random(96);
  struct Purged {
    std::string clock;
    fs::path file;
    std::vector<std::string> answered;
  };
  std::vector<Purged> purged;
  int killedMidPass = 0;
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    const bool purging = run % 2 == 1;
    fs::path seeded;
    std::string clock;
    if (purging) {
      // A start time of its own per run: each run begins its own file.
      clock = "2014-03-12T07:" + std::string(run < 10 ? "0" : "") + std::to_string(run) + ":03Z";
      const auto now = stopClockAt(clock.c_str());
      seeded = seedFile(now, kOld, now - 24h * 8, now - 1h);
    } else {
      ::unsetenv(suite::journal::kClockVariable);
    }
    const auto before = files();
    Log log;
    ASSERT_TRUE(startErrorsOnly(log));
    // The file of this run: the seeded one, or the one the start made.
    fs::path file = seeded;
    for (auto& n : files())
      if (!purging && n.find('-') == std::string::npos && std::count(before.begin(), before.end(), n) == 0)
        file = root_ / "BIN" / "logdata" / n;
    ASSERT_FALSE(file.empty());
    if (purging) {
      // The server opened the seeded file, and the pass has begun.
      ASSERT_TRUE(eventually([&] { return count(file, "\"Date/Time\" < '2014-03-10'") < kOld; }));
    }
    const pid_t pid = serverPid();
    ASSERT_GT(pid, 0);
    const int killAt = std::uniform_int_distribution<int>(1, 60)(random);
    std::vector<std::string> answered;
    for (int i = 0;; ++i) {
      if (i == killAt)
        ::kill(pid, SIGKILL);
      const std::string text = "run " + std::to_string(run) + " error " + std::to_string(i);
      HRESULT hr = E_FAIL;
      try {
        hr = logError(log, text, static_cast<std::int16_t>(text.size() + 1));
      } catch (const std::exception&) {
        // The connection broke: the call was not answered.
      }
      if (hr != S_OK)
        break;
      answered.push_back(text);
      ASSERT_LT(i, 100000);
    }
    try {
      log.Release();
    } catch (const std::exception&) {
    }
    EXPECT_EQ(rows(file, "PRAGMA integrity_check")[0], "ok");
    auto stored = rows(file, "SELECT CAST(\"Message\" AS TEXT) FROM \"Error Status\"");
    std::set<std::string> kept;
    for (auto& s : stored) kept.insert(s.c_str());
    for (auto& a : answered) EXPECT_TRUE(kept.count(a)) << a;
    EXPECT_GE(answered.size(), static_cast<std::size_t>(killAt));
    if (purging) {
      // The purge deletes old rows only.
      EXPECT_EQ(kept.count("young"), 1u);
      const int old = count(file, "\"Date/Time\" < '2014-03-10'");
      EXPECT_LT(old, kOld);
      killedMidPass += old > 0;
      purged.push_back({clock, file, answered});
    } else {
      // The killed server's file keeps its start-only name; the next start begins a new one.
      fs::rename(file, file.string() + ".killed");
    }
  }
  std::cout << "runs killed in the middle of a purge: " << killedMidPass << " of " << purged.size() << "\n";

  // The next start over a file whose purge was cut short carries it on to the end; nothing
  // that was answered goes.
  for (auto& p : purged) {
    if (count(p.file, "\"Date/Time\" < '2014-03-10'") == 0)
      continue;
    SCOPED_TRACE(p.clock);
    stopClockAt(p.clock.c_str());
    Log log;
    ASSERT_TRUE(startErrorsOnly(log));
    EXPECT_TRUE(eventually([&] { return count(p.file, "\"Date/Time\" < '2014-03-10'") == 0; }));
    EXPECT_EQ(rows(p.file, "PRAGMA integrity_check")[0], "ok");
    auto stored = rows(p.file, "SELECT CAST(\"Message\" AS TEXT) FROM \"Error Status\"");
    std::set<std::string> kept;
    for (auto& s : stored) kept.insert(s.c_str());
    for (auto& a : p.answered) EXPECT_TRUE(kept.count(a)) << a;
    EXPECT_EQ(kept.count("young"), 1u);
    break;
  }
}

// The purge in the server's idle time, at the server's stopped clock: rows older than the
// purge setting's age go, the rest stay; the stamps and the event times are the clock's.
TEST_F(JournalServer, ThePurgeRunsInTheServersIdleTimeAtItsClock) {
  using namespace std::chrono_literals;
  using suite::journal::LocalDateTime;
  const auto now = stopClockAt("2014-03-12T07:15:03Z");
  // Purge type 3 (weeks), time 1: the cut-off lies a week before the clock.
  const auto cutoff = now - 24h * 7;
  const auto file = seedFile(now, 3, cutoff - 1s, cutoff);
  auto log = CreateInstance<LogComponentClass>(kLogServer);
  ASSERT_EQ(start(log, true), S_OK) << suite::common::LastErrorText(log).value_or("");
  ASSERT_EQ(openFile(), file);
  EXPECT_TRUE(eventually([&] { return count(file, "1") == 1; }));
  EXPECT_EQ(rows(file, std::string("SELECT \"Date/Time\" || ' ' || ") + kMessageText + " FROM \"Error Status\""),
            (std::vector<std::string>{LocalDateTime(cutoff) + " young"}));
  ASSERT_EQ(logError(log, std::string("now\0", 4), 4), S_OK);
  EXPECT_EQ(rows(file, std::string("SELECT \"Date/Time\" FROM \"Error Status\" WHERE ") + kMessageText + " = 'now'"),
            (std::vector<std::string>{LocalDateTime(now)}));
  log.Release();
  EXPECT_TRUE(eventually([&] { return openFile().empty(); }));
  EXPECT_EQ(files(), (std::vector<std::string>{"LogData 12Mar2014 071503 UT-12Mar2014 071503 UT.mdb"}));
}

// A status server that lets the table's sink go (here: it died) costs the events in between
// only: the table writes an error row naming the subscription and subscribes again.
TEST_F(JournalServer, ALostSubscriptionIsWrittenAsAnErrorAndTakenUpAgain) {
  auto log = CreateInstance<LogComponentClass>(kLogServer);
  ASSERT_EQ(start(log, false), S_OK) << suite::common::LastErrorText(log).value_or("");
  const auto file = openFile();
  const pid_t first = pidOf("matrixstatusserver");
  ASSERT_GT(first, 0);
  ::kill(first, SIGKILL);
  const std::string lost =
      "The log server lost its subscription to \"Router Status\" and subscribed again; events in between are missing.";
  EXPECT_TRUE(eventually([&] {
    return rows(file, std::string("SELECT ") + kMessageText + " FROM \"Error Status\" WHERE \"Board Number\" = -1") ==
           std::vector<std::string>{lost};
  }));
  // A new router status server was started, and its reports reach the table. Each report
  // switches output 3 of level 1 to another input, so that every one is a change.
  EXPECT_TRUE(eventually([&, n = 0]() mutable {
    const auto input = static_cast<std::uint8_t>(1 + n++ % 2);
    send({0, 20, 0, 24, 0, 49, 0, 0, 0x80, 0x50, 0x80, 0, '2', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 3, 0, input, 0, 5},
         0x8050);
    return rows(file, "SELECT count(*) FROM \"Router Status\"")[0] != "0";
  }));
  EXPECT_NE(pidOf("matrixstatusserver"), first);
  EXPECT_EQ(rows(file, "SELECT DISTINCT \"Output\" || ' ' || \"Level\" FROM \"Router Status\""),
            (std::vector<std::string>{"3 1"}));
}

// The control center's set change, with the log component handed to StartNotify by a client:
// the selection closes and stamps the file, and a new one opens with the new set's names.
TEST_F(JournalServer, ASetSelectionThroughTheControlCenterBeginsANewFile) {
  using suite::schema::ICommandDeck;
  platform::registry::SettingsStore store;
  store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
  auto compiled =
      platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"),
                                    {"--compiled", sourceFile("examples/sample-facility/facility.txt").string(),
                                     (root_ / "Comp" / "NEXT.cfg").string()},
                                    {.outputFile = root_ / "cfgbuild2.log"});
  ASSERT_EQ(compiled.wait().code, 0);
  fs::create_directories(root_ / "setfolder");
  std::ofstream(root_ / "setfolder" / "facility.txt") << readFile(sourceFile("examples/sample-facility/facility.txt"));
  platform::sys::FolderArchive::pack(root_ / "setfolder", root_ / "Comp" / "NEXT.zip");

  auto log = CreateInstance<LogComponentClass>(kLogServer);
  ASSERT_EQ(start(log, false), S_OK) << suite::common::LastErrorText(log).value_or("");
  const auto first = openFile();
  auto deck = CreateInstance<ICommandDeck>("Corvane.Control.Center.Server");
  // The log component never answers ReadyForConfigChange: the change goes on after a second.
  ASSERT_EQ(deck.call([](auto& c) {
    auto r = c.setClientTimeoutRequest();
    r.setSeconds(1);
    return r;
  }),
            S_OK);
  ASSERT_EQ(deck.call([&](auto& c) {
    auto r = c.startNotifyRequest();
    r.setNotifyIface(log.core()->object().castAs<platform::com::schema::Unknown>());
    r.setDescriptionSize(11);
    r.setDescription("log server");
    return r;
  }),
            S_OK);
  auto calls = std::make_shared<Calls>();
  ASSERT_EQ(deck.call([&](auto& c) {
    auto r = c.selectSetRequest();
    r.setNameSize(5);
    r.setSetName("NEXT");
    r.setNotifyIface(capnp::Capability::Client(kj::heap<Sink<suite::schema::ICommandDeckNotify>>(calls))
                         .castAs<platform::com::schema::Unknown>());
    return r;
  }),
            S_OK);
  EXPECT_TRUE(eventually([&] { return !fs::exists(first); }));
  EXPECT_TRUE(eventually([&] { return !openFile().empty() && isLogging(log) == 1; }));
  const auto second = openFile();
  EXPECT_EQ(tables(second).count("Board Names"), 1u);
  for (auto& n : files()) {
    if (n != second.filename().string()) {
      EXPECT_NE(n.find(" UT-"), std::string::npos) << n;
    }
  }
}

// A second activation that no client tells the log server of (the log started as a command
// line starts it, nobody handing its component to the control center): the log follows the
// change itself, and the new file's name tables are the new set's, a panel added among them.
TEST_F(JournalServer, ASecondActivationRefreshesTheNameTablesWithoutAClientHandingTheLogOn) {
  using suite::schema::ICommandDeck;
  platform::registry::SettingsStore store;
  store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
  // The sample facility with a second panel: a set compiled and archived as the editor leaves it.
  const std::string facility = readFile(sourceFile("examples/sample-facility/facility.txt"));
  const std::string panel =
      "panel number=0 name=DESK1 board=0 port=0 model=61166 id=1 input=INS output=OUTS levels=KEYS\n";
  const auto at = facility.find(panel);
  ASSERT_NE(at, std::string::npos);
  fs::create_directories(root_ / "setfolder");
  std::ofstream(root_ / "setfolder" / "facility.txt")
      << facility.substr(0, at + panel.size())
      << "panel number=1 name=TNPDESK board=0 port=0 model=61166 id=2 input=INS output=OUTS levels=KEYS\n"
      << facility.substr(at + panel.size());
  auto compiled = platform::sys::Process::start(
      binary("RouterControl/tools/cfgbuild"),
      {"--compiled", (root_ / "setfolder" / "facility.txt").string(), (root_ / "Comp" / "NEXT.cfg").string()},
      {.outputFile = root_ / "cfgbuild2.log"});
  ASSERT_EQ(compiled.wait().code, 0) << readFile(root_ / "cfgbuild2.log");
  platform::sys::FolderArchive::pack(root_ / "setfolder", root_ / "Comp" / "NEXT.zip");

  auto log = CreateInstance<LogComponentClass>(kLogServer);
  ASSERT_EQ(start(log, false), S_OK) << suite::common::LastErrorText(log).value_or("");
  const auto first = openFile();
  const std::string panels = "SELECT \"Panel Name\" FROM \"Panel Names\"";
  EXPECT_EQ(rows(first, panels), std::vector<std::string>{"DESK1"});
  // StartLogging was answered once the log server had subscribed to the control center's set
  // changes itself.
  auto deck = CreateInstance<ICommandDeck>("Corvane.Control.Center.Server");
  auto calls = std::make_shared<Calls>();
  ASSERT_EQ(deck.call([&](auto& c) {
    auto r = c.selectSetRequest();
    r.setNameSize(5);
    r.setSetName("NEXT");
    r.setNotifyIface(capnp::Capability::Client(kj::heap<Sink<suite::schema::ICommandDeckNotify>>(calls))
                         .castAs<platform::com::schema::Unknown>());
    return r;
  }),
            S_OK);
  // The first file closed and stamped with its end; a new one opened (within the same second
  // it takes the first one's name).
  EXPECT_TRUE(eventually([&] { return files().size() == 2 && !openFile().empty() && isLogging(log) == 1; }));
  const auto second = openFile();
  EXPECT_EQ(rows(second, panels), (std::vector<std::string>{"DESK1", "TNPDESK"}));
}

}  // namespace
}  // namespace suite::testing
