// The status table on the auxiliary disk, in one board process: the background save writes one
// level file per period after a change, SyncAll all 24, a level file that cannot be written or
// read whole takes the fatal path (no assertion: the table's start fails) and nothing is loaded
// from it nor saved over it; and the shell's views of the
// table (printStatus, routerStatusDebug, statusShow of a level the board does not hold).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/routing/status/bareCalls.h"
#include "RouterControl/routing/status/journalCrc.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> failedAssertions;
int abdications = 0;
void CountAbdication(long) {
  ++abdications;
}

std::string ThreeLevelSet() {
  std::string text = "set name=THREE\nboard number=1 name=R1 mac=02:00:00:00:00:01 type=W\n";
  for (int k = 0; k < 3; ++k) {
    text += "level switcher=S" + std::to_string(k) + " name=V board=1 physical=" + std::to_string(k + 4) +
            " inputs=16 outputs=16\n";
  }
  for (int n = 0; n < 10; ++n) {
    const std::string k = std::to_string(n);
    text += "input name=IN" + k + " L0=" + k + " L1=" + k + " L2=" + k + "\n";
  }
  return text;
}

class PersistentStatusTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    statusCommandsAdd();
    RestoreSet(ThreeLevelSet());
    status = StatusFactory::GetStatus();
    ASSERT_EQ(status->Initialize(), 0);
    persistent = PersistentStatus::Instance();
    failedAssertions.clear();
    abdications = 0;
    setRoutingAssertHook([](const char* expression) { failedAssertions.emplace_back(expression); });
    bsp::kx7000AbdicateHookAdd(&CountAbdication, 0);
    bsp::kx7000DiagDisplayInit();
  }
  void TearDown() override {
    bsp::kx7000AbdicateHookRemove(&CountAbdication);
    statusObjDebug = 0;
    RoutingTest::TearDown();
  }
  fs::path LevelFile(int slot) const {
    char name[32];
    std::snprintf(name, sizeof name, "stat_idx.%03d", slot);
    return dir_ / "ata1" / "status" / name;
  }
  // The input that the file of `slot` holds for output `output`.
  std::int16_t StoredInput(int slot, int output) const {
    std::ifstream in(LevelFile(slot), std::ios::binary);
    in.seekg(output * 13);
    std::int16_t input = -1;
    in.read(reinterpret_cast<char*>(&input), sizeof input);
    return input;
  }
  // Sets output 5 of every level slot to `input` in memory.
  void Change(std::int16_t input) {
    for (int slot = 0; slot < 3; ++slot) status->GetTable()[slot][5].input = input;
  }
  std::vector<std::int16_t> Stored() const { return {StoredInput(0, 5), StoredInput(1, 5), StoredInput(2, 5)}; }
  // Output 5 of every level slot as the table holds it.
  std::vector<std::int16_t> Loaded() const {
    return {status->GetTable()[0][5].input, status->GetTable()[1][5].input, status->GetTable()[2][5].input};
  }
  // The board's status started again from its files, as at a restart; the events of the start.
  void Restart() {
    StatusFactory::Forget();
    sink_.events.clear();
    status = StatusFactory::GetStatus();
    ASSERT_EQ(status->Initialize(), 0);
    persistent = PersistentStatus::Instance();
  }

  Status* status = nullptr;
  PersistentStatus* persistent = nullptr;
};

TEST_F(PersistentStatusTest, OneChangeWritesEachLevelInTurnOnePerPeriodThenNothing) {
  EXPECT_EQ(fs::file_size(LevelFile(0)), 106496u);
  EXPECT_EQ(fs::file_size(LevelFile(23)), 106496u);
  Change(7);
  persistent->SetDirty();
  const std::vector<std::vector<std::int16_t>> afterPeriod = {{7, 0, 0}, {7, 7, 0}, {7, 7, 7}, {7, 7, 7}};
  for (std::size_t period = 0; period < afterPeriod.size(); ++period) {
    if (period == 1)
      persistent->SetDirty();  // a change during the pass only keeps the pass going
    persistent->Sync();
    if (period == 2)
      Change(9);  // changed in memory without a completed list: not saved
    EXPECT_EQ(Stored(), afterPeriod[period]) << "after period " << period;
  }
  EXPECT_EQ(persistent->NextSlot(), 0);
  EXPECT_FALSE(persistent->IsDirty());
}

// A completed list's entries are on the disk as the list leaves the notify queue, before any
// observer answers its requester: no period of the background save has to pass first.
// Nothing else is written. (The pair's tests kill a board that took over right after its
// takes: what it had followed as the standby is on its disk too.)
TEST_F(PersistentStatusTest, ACompletedListIsWrittenThroughAtOnce) {
  RCDataList* list = RouterControlBase::GetDefaultList();
  list->listCount = 2;
  list->rcData[0].SetPhysicalLevel(5), list->rcData[0].SetPhysicalOutput(3);  // slot 1
  list->rcData[1].SetPhysicalLevel(6), list->rcData[1].SetPhysicalOutput(4);  // slot 2
  status->GetTable()[1][3] = {7, 0, Status::TAKE | Status::CHANGED, 99, 0, 0, 7};
  status->GetTable()[2][4] = {8, 0, Status::TAKE, 99, 0, 0, 8};
  status->GetTable()[0][5].input = 9;  // not in the list
  ASSERT_EQ(status->ProcessAllNotify(*list), 0);
  EXPECT_EQ(StoredInput(1, 3), 7);
  EXPECT_EQ(StoredInput(2, 4), 8);
  EXPECT_EQ(StoredInput(0, 5), 0) << "only the list's entries";
  EXPECT_TRUE(failedAssertions.empty());
}

// A write-through reaches the level file as the disk holds it now: after the file was saved
// whole (replaced), and after it took another letter case, as the board's disk names ignore case.
TEST_F(PersistentStatusTest, AWriteThroughFollowsItsLevelFileWhenReplacedOrRenamedInAnotherCase) {
  RCDataList* list = RouterControlBase::GetDefaultList();
  auto take = [&](std::int16_t input) {
    list->listCount = 1;
    list->rcData[0].SetPhysicalLevel(5), list->rcData[0].SetPhysicalOutput(3);  // slot 1
    status->GetTable()[1][3] = {input, 0, Status::TAKE | Status::CHANGED, 99, 0, 0, static_cast<std::uint16_t>(input)};
    ASSERT_EQ(status->ProcessAllNotify(*list), 0);
  };
  take(7);
  EXPECT_EQ(StoredInput(1, 3), 7);
  persistent->SyncAll();  // every level file replaced by a new one
  take(8);
  EXPECT_EQ(StoredInput(1, 3), 8);
  const fs::path upper = LevelFile(1).parent_path() / "STAT_IDX.001";
  fs::rename(LevelFile(1), upper);
  take(9);
  std::ifstream in(upper, std::ios::binary);
  in.seekg(3 * 13);
  std::int16_t input = -1;
  in.read(reinterpret_cast<char*>(&input), sizeof input);
  EXPECT_EQ(input, 9);
  EXPECT_FALSE(fs::exists(LevelFile(1))) << "no second file of the slot";
  EXPECT_TRUE(failedAssertions.empty());
  EXPECT_EQ(abdications, 0);
}

TEST_F(PersistentStatusTest, SyncAllWritesAllTwentyFourLevelFiles) {
  status->GetTable()[23][8191].input = 42;
  persistent->SyncAll();
  EXPECT_EQ(StoredInput(23, 8191), 42);
  EXPECT_TRUE(failedAssertions.empty());
}

// The stop's save of every level file while another task still writes records through under
// the entries lock, as a standby taking its partner's copies as it stops: every record lands in
// its own level file, the files hold what the table holds, and nothing fails.
TEST_F(PersistentStatusTest, SyncAllWhileRecordsAreWrittenThroughKeepsEachInItsOwnFile) {
  sink_.events.clear();
  std::atomic<bool> stopped{false};
  std::thread copies([&] {
    const PersistentStatus::Entry record{0, 5};
    for (int n = 0; !stopped.load(); ++n) {
      rtos::LockGuard entries(Status::EntriesLock());
      status->GetTable()[0][5].input = static_cast<std::int16_t>(n % 15 + 1);
      persistent->SaveEntries(&record, 1);
    }
  });
  for (int stop = 0; stop < 20; ++stop) persistent->SyncAll();
  stopped = true;
  copies.join();
  EXPECT_FALSE(persistent->Failed());
  EXPECT_EQ(abdications, 0);
  EXPECT_EQ(EventNumbers(), std::vector<int>{});
  EXPECT_EQ(StoredInput(0, 5), status->GetTable()[0][5].input) << "the last record written through";
  for (int slot = 1; slot < PersistentStatus::kSlots; ++slot)
    EXPECT_EQ(StoredInput(slot, 5), 0) << "a record of slot 0 in the file of slot " << slot;
}

// A watchdog's reset stops the board from an interrupt routine, where no wait may be made: the
// save of every level file does not wait for a task that holds the entries lock (that task gets
// no tick while the routine runs) and saves the table as it stands.
TEST_F(PersistentStatusTest, SyncAllInAnInterruptRoutineWhileATaskHoldsTheLockSavesWithoutWaiting) {
  std::atomic<bool> holding{false}, saved{false};
  std::thread task([&] {
    rtos::LockGuard entries(Status::EntriesLock());
    holding = true;
    while (!saved.load()) std::this_thread::yield();
  });
  while (!holding.load()) std::this_thread::yield();
  status->GetTable()[2][7].input = 9;
  rtos::intRun([&] { persistent->SyncAll(); });
  saved = true;
  task.join();
  EXPECT_FALSE(persistent->Failed());
  EXPECT_EQ(StoredInput(2, 7), 9);
}

TEST_F(PersistentStatusTest, ALevelFileThatCannotBeWrittenTakesTheFatalPath) {
  fs::remove(LevelFile(1));
  fs::create_directory(LevelFile(1));  // not writable as a file, even by root
  Change(3);
  persistent->SetDirty();
  sink_.events.clear();
  persistent->Sync();
  EXPECT_EQ(StoredInput(0, 5), 3) << "slot 0 is written";
  persistent->Sync();
  EXPECT_TRUE(failedAssertions.empty()) << "a disk that fails is no internal fault";
  EXPECT_EQ(bsp::kx7000DiagDisplayRemove(23), 0) << "code 23 is on the diagnostic display";
  EXPECT_EQ(abdications, 1) << "control is given up to the standby";
  ASSERT_EQ(EventNumbers(), std::vector<int>{23});
  EXPECT_EQ(sink_.events[0].Word().SeverityBits(), static_cast<std::uint32_t>(Severity::FATAL));
  EXPECT_NE(sink_.events[0].Text().find("Can't access status file \"/ata1/status/stat_idx.001\""), std::string::npos)
      << sink_.events[0].Text();
  // Nothing more is saved after the fatal failure, and it is reported once.
  Change(4);
  persistent->SetDirty();
  persistent->Sync();
  persistent->SyncAll();
  EXPECT_EQ(StoredInput(0, 5), 3);
  EXPECT_EQ(EventNumbers(), std::vector<int>{23});
}

// An answered change of several records cut short on its level files: written to its first
// level file, the second refusing the write (made a folder) as a board killed there would
// leave it. At the next start the change is completed from the journal (every level of output
// 5 holds the take, on the disk too, under the change's stamp) before anything reads the table,
// once. A journal whose own write was cut, or that is damaged, changes nothing and is emptied.
TEST_F(PersistentStatusTest, AnAnsweredChangeCutShortIsCompletedAtTheNextStartFromItsJournal) {
  struct Case {
    const char* what;
    void (*damage)(const fs::path& journal);
    std::vector<std::int16_t> loaded;
    const char* event;
  };
  const Case cases[] = {
      {"cut after its first level file", nullptr, {7, 7, 7}, "held an answered change of 3 records cut short"},
      {"the journal's own write cut short of its file's end",
       [](const fs::path& j) { fs::resize_file(j, PersistentStatus::JournalBytes(3) - 9); }, {3, 3, 3},
       "held a change whose own write was cut (passed over)"},
      {"the journal's own write cut in its reserved room",
       [](const fs::path& j) {
         std::fstream f(j, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(PersistentStatus::JournalBytes(3) - 9));
         f.write("\0\0\0\0\0\0\0\0\0", 9);
       },
       {3, 3, 3}, "held a change whose own write was cut (passed over)"},
      {"a record of the journal damaged",
       [](const fs::path& j) {
         std::fstream f(j, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(PersistentStatus::kJournalHead + 5);
         f.put('\x55');
       },
       {3, 3, 3}, "held a change whose own write was cut (passed over)"},
  };
  const fs::path journal = dir_ / "ata1" / "status" / "Journal";
  const fs::path kept = dir_ / "stat_idx.001.kept";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Change(3);
    persistent->SyncAll();
    persistent->SetStamp(7);  // a take of generation 3
    fs::copy_file(LevelFile(1), kept, fs::copy_options::overwrite_existing);
    fs::remove(LevelFile(1));
    fs::create_directory(LevelFile(1));
    Change(7);
    const PersistentStatus::Entry take[] = {{0, 5}, {1, 5}, {2, 5}};
    persistent->SaveAnswered(take, 3, 4);
    ASSERT_EQ(StoredInput(0, 5), 7) << "the first level file is written";
    EXPECT_EQ(bsp::kx7000DiagDisplayRemove(23), 0);
    fs::remove(LevelFile(1));
    fs::copy_file(kept, LevelFile(1));
    {
      // The journal as any board reads it: its CRC is the image CRC of the change's bytes.
      std::ifstream in(journal, std::ios::binary);
      std::vector<std::uint8_t> bytes(PersistentStatus::JournalBytes(3));
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      const std::size_t crcAt = bytes.size() - 4;
      std::uint32_t stored = 0;
      for (int i = 3; i >= 0; --i) stored = stored << 8 | bytes[crcAt + i];
      EXPECT_EQ(stored, GetBufCrc32(bytes.data(), static_cast<std::uint32_t>(crcAt)));
    }
    if (c.damage != nullptr) {
      c.damage(journal);
      std::fstream(LevelFile(0), std::ios::in | std::ios::out | std::ios::binary).seekp(5 * 13).write("\x03", 1);
    }
    for (int start = 0; start < 2; ++start) {
      ASSERT_NO_FATAL_FAILURE(Restart());
      EXPECT_EQ(Loaded(), c.loaded) << "start " << start;
      EXPECT_EQ(Stored(), c.loaded) << "start " << start;
      EXPECT_EQ(persistent->Stamp(), c.damage == nullptr ? 9u : 7u) << "start " << start;
      if (start == 0) {
        ASSERT_EQ(EventNumbers(), std::vector<int>{21});
        EXPECT_NE(sink_.events[0].Text().find(c.event), std::string::npos) << sink_.events[0].Text();
      } else {
        EXPECT_TRUE(EventNumbers().empty()) << "the journal was emptied";
      }
    }
  }
  EXPECT_TRUE(failedAssertions.empty());
}

// A table taken whole from the partner, cut short between its level files: the second refuses
// its rename (made a folder), as a board killed after the first would leave them. The next start
// finishes the replacement under the new table's stamp, once; cut before any level file was
// replaced (a temporary that cannot be made), the board's own table and stamp stay whole.
TEST_F(PersistentStatusTest, ATableTakenWholeAndCutShortIsFinishedAtTheNextStart) {
  struct Case {
    const char* what;
    const char* refuses;  // the name made a folder
    std::vector<std::int16_t> loaded;
    std::uint32_t stamp;
  };
  const Case cases[] = {
      {"cut after the first level file", "stat_idx.001", {8, 8, 8}, 12},
      {"cut before the marker", "stat_idx.002~", {3, 3, 3}, 5},
  };
  const fs::path kept = dir_ / "stat_idx.kept";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Change(3);
    persistent->SyncAll();
    persistent->SetStamp(5);
    const fs::path refuses = dir_ / "ata1" / "status" / c.refuses;
    const bool levelFile = fs::exists(refuses);
    if (levelFile) {
      fs::copy_file(refuses, kept, fs::copy_options::overwrite_existing);
      fs::remove(refuses);
    }
    fs::create_directory(refuses);
    Change(8);
    persistent->ReplaceAll(12);
    EXPECT_EQ(bsp::kx7000DiagDisplayRemove(23), 0);
    fs::remove(refuses);
    if (levelFile)
      fs::copy_file(kept, refuses);
    for (int start = 0; start < 2; ++start) {
      ASSERT_NO_FATAL_FAILURE(Restart());
      EXPECT_EQ(Loaded(), c.loaded) << "start " << start;
      EXPECT_EQ(Stored(), c.loaded) << "start " << start;
      EXPECT_EQ(persistent->Stamp(), c.stamp) << "start " << start;
      EXPECT_EQ(EventNumbers(), start == 0 && levelFile ? std::vector<int>{21} : std::vector<int>{}) << "start " << start;
    }
  }
  EXPECT_TRUE(failedAssertions.empty());
}

TEST_F(PersistentStatusTest, AShortLevelFileTakesTheFatalPathAndNothingIsLoadedOrSavedOver) {
  Change(6);
  persistent->SyncAll();
  fs::resize_file(LevelFile(2), 1000);
  StatusFactory::Forget();
  sink_.events.clear();
  status = StatusFactory::GetStatus();
  EXPECT_TRUE(failedAssertions.empty());
  EXPECT_NE(status->Initialize(), 0) << "the status table does not start: the board does not engage";
  EXPECT_EQ(bsp::kx7000DiagDisplayRemove(23), 0) << "code 23 is on the diagnostic display";
  EXPECT_EQ(EventNumbers(), std::vector<int>{23});
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(status->GetTable()[slot][5].input, 0) << slot;
  // The stop's save does not overwrite the files that are still good with the empty table.
  PersistentStatus::Instance()->SetDirty();
  PersistentStatus::Instance()->Sync();
  PersistentStatus::Instance()->SyncAll();
  EXPECT_EQ(StoredInput(0, 5), 6);
  EXPECT_EQ(fs::file_size(LevelFile(2)), 1000u);
}

TEST_F(PersistentStatusTest, ARecordTheSetCannotHaveIsClearedAtLoadWithEvent21NamingItsFile) {
  using S = Status::PhysicalStatusStruct;
  struct Case {
    const char* what;
    int slot;
    std::uint32_t output;
    S record;
    bool kept;
  };
  const Case cases[] = {
      {"a take of input 7", 0, 1, {7, 0, Status::TAKE, 3, 0, 0, 7}, true},
      {"no input, locked", 0, 2, {-1, 0, Status::LOCK, 3, 0, 0, 0xFFFF}, true},
      {"a take whose logical input is not named", 1, 3, {4, 0, Status::TAKE, 3, 0, 0, 0xFFFF}, true},
      {"input 0x7FFF on a level of 16 inputs", 0, 0, {0x7FFF, 0, Status::TAKE, 0, 0, 0, 0x7FFF}, false},
      {"input 16 on a level of 16 inputs", 2, 4, {16, 0, 0, 0, 0, 0, 0}, false},
      {"a status bit that does not exist", 1, 5, {3, 0, Status::TAKE | 0x0010, 0, 0, 0, 3}, false},
      {"a logical input that is another input", 1, 6, {3, 0, Status::TAKE, 0, 0, 0, 9}, false},
      {"a logical input the set lacks", 1, 7, {3, 0, Status::TAKE, 0, 0, 0, 0x7000}, false},
      {"an output beyond the level's 16", 2, 16, {1, 0, Status::TAKE, 0, 0, 0, 1}, false},
      {"a level slot the board lacks", 5, 0, {1, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) status->GetTable()[c.slot][c.output] = c.record;
  persistent->SyncAll();
  StatusFactory::Forget();
  sink_.events.clear();
  status = StatusFactory::GetStatus();
  ASSERT_EQ(status->Initialize(), 0) << "a damaged record does not stop the board";
  for (const Case& c : cases) {
    const S& loaded = status->GetTable()[c.slot][c.output];
    const S expected = c.kept ? c.record : S{};
    EXPECT_EQ(std::memcmp(&loaded, &expected, sizeof loaded), 0) << c.what;
  }
  std::vector<std::string> texts;
  for (const auto& event : sink_.events) texts.push_back(event.Text());
  ASSERT_EQ(EventNumbers(), (std::vector<int>{21, 21, 21, 21})) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("/ata1/status/stat_idx.000 held 1 record the configuration cannot have"), std::string::npos)
      << texts[0];
  EXPECT_NE(texts[1].find("stat_idx.001 held 3 records"), std::string::npos) << texts[1];
  EXPECT_EQ(StoredInput(0, 0), 0) << "the cleaned level file is saved again";
  EXPECT_EQ(StoredInput(0, 1), 7);
  // The next start finds nothing more to clear, and a refresh has no impossible crosspoint.
  StatusFactory::Forget();
  sink_.events.clear();
  status = StatusFactory::GetStatus();
  ASSERT_EQ(status->Initialize(), 0);
  EXPECT_TRUE(EventNumbers().empty());
  EXPECT_EQ(test::ShellText("statusShow 4,0,1").find("Bad input"), std::string::npos);
}

TEST_F(PersistentStatusTest, TheShellShowsStatusWordsTheTraceMaskAndALevelTheBoardDoesNotHold) {
  const std::string legend =
      "                       U               \n"
      "                       N     P         \n"
      "                       C     A   P C V \n"
      "                 U U U O     T   E H I \n"
      "                 N N N N     H D N A R \n"
      "         T L P C U L U F     L R D N T \n"
      "       N A O R H S O S I R M I R I G U \n"
      "status O K C O O E C E R E I N E N E A \n"
      "------ P E K T P D K D M V X K V G D L \n";
  auto printed = [](const std::string& line) {
    std::string text = test::ShellText(line);
    return text.substr(0, text.rfind("value = "));
  };
  EXPECT_EQ(printed("printStatus 0"), legend + "0x0000|X| | | | | | | | | | | | | | | |\n");
  EXPECT_EQ(printed("printStatus 0x8000"), legend + "0x8000| | | | | | | | | | | | | | | | |\n");

  const std::string masks =
      " Notify 0         0x00001\n Notify 1         0x00002\n setLogical       0x00010\n"
      " getStatus        0x00020\n GetLogicalOutSt1 0x00100\n GetLogicalOutSt2 0x00200\n"
      " processAllNotify 0x01000\n allNotify        0x02000\n TranslatePhyStat 0x04000\n"
      " Lock Unlock      0x10000\n";
  EXPECT_EQ(printed("routerStatusDebug 0x1"), "statusObjDebug: 0x0\n" + masks);
  EXPECT_EQ(printed("routerStatusDebug 0x10"), "statusObjDebug: 0x1\n" + masks);
  EXPECT_EQ(printed("routerStatusDebug 0x1"), "statusObjDebug: 0x11\n" + masks);
  EXPECT_EQ(printed("routerStatusDebug 0"), "statusObjDebug: 0x11\n" + masks);
  EXPECT_EQ(statusObjDebug, 0u);

  const std::string shown = printed("statusShow 9,0,4");
  EXPECT_EQ(shown.find("Contents of level"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(" out   in virt"), std::string::npos) << shown;
  for (const char* part : {"\n== Status ====", "-- RouterControlBase ---", "-- PersistentStatus ---",
                           "Using device /ata1 for status persistence\n", "==== Status ==\n"}) {
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
  }
}

// Run only as the child of the crash test: saves generation after generation of the whole
// table, every field of every entry holding the generation number, until it is killed.
TEST_F(PersistentStatusTest, DISABLED_SavesGenerationsUntilKilled) {
  if (std::getenv("RC_STATUS_SAVER") == nullptr)
    GTEST_SKIP() << "the crash test's child";
  for (std::uint16_t generation = 1;; ++generation) {
    const Status::PhysicalStatusStruct entry{
        static_cast<std::int16_t>(generation), generation, generation, generation, generation,
        static_cast<std::uint8_t>(generation), generation};
    for (int slot = 0; slot < PersistentStatus::kSlots; ++slot) {
      for (std::uint32_t out = 0; out < Status::kOutputs; ++out) status->GetTable()[slot][out] = entry;
    }
    persistent->SyncAll();
    if (generation == 1)
      std::ofstream(dir_ / "saving");
  }
}

// The journal's CRC is the image CRC, whichever way the processor computes it: folded sixteen
// bytes at a time or through the tables, at every length about the blocks' edges and for any bytes.
TEST(JournalCrc, IsTheImageCrcAtEveryLength) {
  std::mt19937 random(196);
  std::vector<std::uint8_t> bytes(1105);
  for (int round = 0; round < 8; ++round) {
    for (std::uint8_t& b : bytes) b = round == 0 ? 0xFF : static_cast<std::uint8_t>(random());
    for (std::size_t size = 0; size <= 1100; size += size < 80 ? 1 : 37) {
      const std::uint8_t* at = bytes.data() + (size + round) % 5;  // not only at the start of a block
      const std::uint32_t image = GetBufCrc32(at, static_cast<std::uint32_t>(size));
      ASSERT_EQ(JournalCrc(at, size), image) << "size " << size << " round " << round;
      ASSERT_EQ(JournalCrcByTables(at, size), image) << "size " << size << " round " << round;
    }
  }
}

// The write-through's own system calls answer as the library's fstat and pwrite do: the bytes at
// their offset, the file's links (none once it is removed while held), and -1 with the library's
// errno for a descriptor that is not open or not writable.
TEST(BareCalls, AnswerAsTheLibrarysFstatAndPwrite) {
  char path[] = "/tmp/bareCallsXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(bare::Pwrite(fd, bytes, sizeof bytes, 0), static_cast<ssize_t>(sizeof bytes));
  EXPECT_EQ(bare::Pwrite(fd, bytes + 4, 3, 10), 3) << "at its offset, past the end";
  std::uint8_t back[13] = {};
  ASSERT_EQ(::pread(fd, back, sizeof back, 0), 13);
  const std::uint8_t expected[13] = {1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 5, 6, 7};
  EXPECT_EQ(std::memcmp(back, expected, sizeof back), 0);
  struct stat mine {};
  struct stat library {};
  ASSERT_EQ(bare::Fstat(fd, &mine), 0);
  ASSERT_EQ(::fstat(fd, &library), 0);
  EXPECT_EQ(mine.st_ino, library.st_ino);
  EXPECT_EQ(mine.st_size, 13);
  EXPECT_EQ(mine.st_nlink, 1u);
  ::unlink(path);
  ASSERT_EQ(bare::Fstat(fd, &mine), 0);
  EXPECT_EQ(mine.st_nlink, 0u) << "taken away from its name while held";
  const int readOnly = ::open("/proc/self/exe", O_RDONLY);
  ASSERT_GE(readOnly, 0);
  struct Case {
    const char* what;
    int fd;
    bool look;  // Fstat, else Pwrite
  };
  const int closed = ::dup(fd);
  ::close(closed);
  for (const Case& c : {Case{"a write on a closed descriptor", closed, false},
                        Case{"a look at a closed descriptor", closed, true},
                        Case{"a write on a descriptor opened for reading", readOnly, false},
                        Case{"a look at descriptor -1", -1, true}}) {
    SCOPED_TRACE(c.what);
    errno = 0;
    const long answer = c.look ? bare::Fstat(c.fd, &mine) : bare::Pwrite(c.fd, bytes, sizeof bytes, 0);
    const int error = errno;
    errno = 0;
    const long expectedAnswer = c.look ? ::fstat(c.fd, &library) : ::pwrite(c.fd, bytes, sizeof bytes, 0);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(answer, expectedAnswer);
    EXPECT_EQ(error, errno);
  }
  ::close(readOnly);
  ::close(fd);
}

// A board process killed at random moments while it saves restarts with every level file equal
// to its last or its previous save, never a mix within a file or an entry.
TEST(PersistentStatusCrash, AKilledSaveLeavesEveryLevelAtItsLastOrPreviousSave) {
  std::mt19937 random(12345);
  std::vector<std::string> environment = {"RC_STATUS_SAVER=1"};
  for (char** e = ::environ; *e != nullptr; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=PersistentStatusTest.DISABLED_SavesGenerationsUntilKilled";
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::string self = "/proc/self/exe";  // this test program, even if a build replaced its file
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    const fs::path board = fs::temp_directory_path() /
                           ("rcconfig_" + std::to_string(child) + "_DISABLED_SavesGenerationsUntilKilled") / "board";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // the hang guard
    while (!fs::exists(board / "saving") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    ::kill(child, SIGKILL);
    int waited = 0;
    ::waitpid(child, &waited, 0);
    ASSERT_TRUE(fs::exists(board / "saving")) << "the child never saved";
    std::vector<std::uint16_t> generations;
    for (int slot = 0; slot < PersistentStatus::kSlots; ++slot) {
      char name[32];
      std::snprintf(name, sizeof name, "stat_idx.%03d", slot);
      std::ifstream in(board / "ata1" / "status" / name, std::ios::binary);
      std::vector<char> bytes(PersistentStatus::kLevelBytes);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(bytes.size())) << name;
      Status::PhysicalStatusStruct first;
      std::memcpy(&first, bytes.data(), sizeof first);
      const auto g = first.virtualInput;
      EXPECT_TRUE(static_cast<std::uint16_t>(first.input) == g && first.status == g && first.cpid == g &&
                  first.response == g && first.password == static_cast<std::uint8_t>(g) && first.logicalInput == g)
          << name << " holds a mixed entry";
      for (std::size_t at = 0; at < bytes.size(); at += sizeof first) {
        if (std::memcmp(bytes.data() + at, bytes.data(), sizeof first) != 0) {
          ADD_FAILURE() << name << " entry " << at / sizeof first << " differs from entry 0";
          break;
        }
      }
      generations.push_back(g);
    }
    const std::uint16_t last = *std::max_element(generations.begin(), generations.end());
    for (int slot = 0; slot < PersistentStatus::kSlots; ++slot) {
      EXPECT_TRUE(generations[slot] == last || generations[slot] + 1 == last)
          << "slot " << slot << " holds generation " << generations[slot] << ", the last save is " << last;
    }
    fs::remove_all(board.parent_path());
  }
}

}  // namespace
}  // namespace rc
