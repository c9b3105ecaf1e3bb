// The suite data server as a real process reached through the client classes, and the
// suite error table it keeps.
#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/links/TKSDaoClasses.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using namespace suite::common;

class SuiteData : public SuiteFixture {
 protected:
  void SetUp() override { prepare(false); }
  static platform::db::Database errors() {
    return platform::db::Database::open(DataFolder() / "TKS Errors.mdb", platform::db::Database::Mode::ReadOnly);
  }
  static std::string failureOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const FailureText& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(SuiteData, TheFirstRecordMakesTheTableAndTheSecondAppends) {
  ASSERT_TRUE(WriteErrorRecord("first"));
  std::string long300(300, 'q');
  ASSERT_TRUE(WriteErrorRecord(long300));
  auto db = errors();
  auto columns = db.prepare("SELECT group_concat(name, '|') FROM pragma_table_info('TKS Errors')");
  ASSERT_TRUE(columns.step());
  EXPECT_EQ(columns.text(0), "Date/Time|Milliseconds|Error Message Size|Error Message");
  auto rows = db.prepare(
      "SELECT \"Error Message Size\", length(\"Error Message\"), typeof(\"Error Message\"), \"Milliseconds\" BETWEEN 0 "
      "AND 999, length(\"Date/Time\") FROM \"TKS Errors\" ORDER BY rowid");
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.integer(0), 5);
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.integer(0), 300);
  EXPECT_EQ(rows.integer(1), 300);
  EXPECT_EQ(rows.text(2), "blob");
  EXPECT_EQ(rows.integer(3), 1);
  EXPECT_EQ(rows.integer(4), 19);
  EXPECT_FALSE(rows.step());
}

TEST_F(SuiteData, WithoutTheServerRegisteredARecordIsLostAndReportedFalse) {
  ASSERT_EQ(platform::sys::Process::start(binary("suite/servers/TKSDataServer/tksdataserver"), {"-UnregServer"}).wait().code,
            0);
  EXPECT_FALSE(WriteErrorRecord("lost"));
  EXPECT_FALSE(WriteErrorRecord("lost again"));
  auto text = failureOf([] { CTKSDaoDatabase db; });
  EXPECT_EQ(text.rfind("Failed to initialize a database object.: Condition (SUCCEEDED(hr)) failed in file "
                       "TKSDaoClasses.cpp(",
                       0),
            0u)
      << text;
}

TEST_F(SuiteData, TheServersTextFollowsTheClientsDirectly) {
  CTKSDaoDatabase db;
  auto text = failureOf([&] { db.DatabaseCreate("../x"); });
  EXPECT_EQ(text.rfind("Could not create a database.: Condition (SUCCEEDED(pITKSDAO->DatabaseCreate(dbname))) failed "
                       "in file TKSDaoClasses.cpp(",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find(") on line "), std::string::npos);
  const std::string server = "The database name \"../x\" is not a plain name";
  ASSERT_GT(text.size(), server.size());
  EXPECT_EQ(text.substr(text.size() - server.size()), server);
  // Directly after the client's text: its line number, then the server's words.
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[text.size() - server.size() - 1])));
  EXPECT_FALSE(std::filesystem::exists(root_ / "x.mdb"));
  // A text past 511 characters is cut there.
  std::string longName(600, 'n');
  longName += "/";
  EXPECT_EQ(failureOf([&] { db.DatabaseOpen(longName.c_str()); }).size(), 511u);
}

TEST_F(SuiteData, TablesCloseBeforeTheyOpenAgainAndCloseOnce) {
  CTKSDaoDatabase db;
  db.DatabaseCreate("Work");
  {
    CTKSDaoTable t(&db);
    t.TableCreate("A");
    t.CreateField("N", 3, 2, 0);
    t.TableAppend();
    t.TableClose();
    t.TableCreate("B");
    t.CreateField("N", 4, 4, 0);
    t.TableAppend();
  }
  CTKSDaoTable table(&db);
  table.TableOpen("A");
  auto first = table.Handle();
  table.TableOpen("B");
  EXPECT_NE(table.Handle(), first);
  // The first handle was closed on the server: a record set over it is refused there.
  table.TableClose();
  table.TableClose();
  EXPECT_NE(failureOf([&] { table.Handle(); }).find("tableHandle != -1"), std::string::npos);
  EXPECT_EQ(db.GetTableDefCount(), 2);
  EXPECT_EQ(db.GetTableDefName(1), "B");
  CTKSDaoRecordSet rs(&db);
  EXPECT_NE(failureOf([&] { rs.AddNew(); }).find("recordSetHandle != -1"), std::string::npos);
  EXPECT_NE(failureOf([&] { rs.RecordSetTableOpen(nullptr, 1, 0); }).find("Condition (tbl)"), std::string::npos);
}

TEST_F(SuiteData, RecordsThatWereAnsweredTrueSurviveAKilledServer) {
  // The server stays between records, so that every end of it is a kill of the test's.
  setting("Idle Delay", 60000);
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::set<std::string> acknowledged;  // guarded by mutex
  std::atomic<int> attempts{0};
  std::thread writer([&] {
    for (int n = 0; !stop; ++n) {
      auto text = "record " + std::to_string(n);
      if (WriteErrorRecord(text)) {
        std::lock_guard lock(mutex);
        acknowledged.insert(text);
      }
      ++attempts;
    }
  });
  auto lockFile = run::instanceLockPath(canonicalId(kTksDaoConsoleClsid));
  std::mt19937 random(7);
  for (int run = 0; run < 20; ++run) {
    // Waits for a few more writes, then kills the running server at once.
    int from = attempts.load();
    int more = 1 + static_cast<int>(random() % 5);
    ASSERT_TRUE(eventually([&] { return attempts.load() >= from + more; }));
    std::ifstream in(lockFile);
    pid_t pid = 0;
    if (in >> pid && pid > 0) {
      ::kill(pid, SIGKILL);
      // A kill takes effect later: the server is gone once it is a zombie or reaped.
      ASSERT_TRUE(eventually([pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
          return true;
        auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
      }));
    }
  }
  stop = true;
  writer.join();
  // The next write starts the server again.
  ASSERT_TRUE(WriteErrorRecord("after"));
  auto db = errors();
  auto check = db.prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.text(0), "ok");
  std::set<std::string> stored;
  auto rows = db.prepare("SELECT CAST(\"Error Message\" AS TEXT) FROM \"TKS Errors\"");
  while (rows.step()) stored.insert(rows.text(0));
  for (const auto& text : acknowledged) EXPECT_TRUE(stored.count(text)) << text;
  EXPECT_TRUE(stored.count("after"));
}

}  // namespace
}  // namespace suite::testing
