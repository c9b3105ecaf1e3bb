#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/db/DbError.h"

namespace monitor_follow {
namespace {

namespace fs = std::filesystem;

class ConfigurationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/mfconfig.XXXXXX";
    dir_ = ::mkdtemp(templ);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A new file as New makes it, for a set of `channels` channels.
  void create(std::int16_t channels = 4, std::int16_t crc = 0x1234) {
    config_.ConfigDatabase = CreateConfigurationDatabase(file());
    config_.ConfigurationOpen = true;
    EnsureConfigurationTables(config_, channels, crc);
    LoadMonitorBanks(config_);
    LoadChannelPreviews(config_, channels);
  }
  std::string file() const { return (dir_ / "follow.mdb").string(); }
  std::int64_t count(const char* sql) { return *config_.ConfigDatabase->prepare(sql).singleInteger(); }
  // The file's bytes, to show that a failed save changed nothing.
  std::string bytes() {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  MonitorFollowConfig config_;
};

TEST_F(ConfigurationFileTest, TheListsStartFromTheirDefaults) {
  MonitorFollowConfig c;
  EXPECT_EQ(c.AddMonitorBank("Studio A"), 0);
  EXPECT_EQ(c.MonitorBankCount(), 1);
  const MonitorBank& bank = c.MonitorBanks[0];
  EXPECT_EQ(bank.Name, "Studio A");
  EXPECT_EQ(bank.MBIndex, 0);
  EXPECT_EQ(bank.UserDefinedSource[3].Name, " ");
  EXPECT_EQ(bank.BusSourceOutput[15], -1);
  MonitorBank fresh;
  fresh.Name = "x";
  InitMonitorBank(fresh);
  EXPECT_EQ(fresh.Name, " ");
  ChannelPreview preview;
  preview.PreviewOutput = 3;
  InitChannelPreview(preview);
  EXPECT_EQ(preview.PreviewOutput, -1);
  EXPECT_EQ(preview.UserDefinedSource[0].Name, " ");

  c.AddMonitorBank("B");
  c.AddMonitorBank("C");
  c.DeleteMonitorBank(3);  // = the count: nothing
  EXPECT_EQ(c.MonitorBankCount(), 3);
  c.DeleteMonitorBank(0);
  ASSERT_EQ(c.MonitorBankCount(), 2);
  EXPECT_EQ(c.MonitorBanks[0].Name, "B");
  EXPECT_EQ(c.MonitorBanks[1].Name, "C");
}

TEST_F(ConfigurationFileTest, ANewFileHasOneDefaultPreviewRowPerChannelAndTheSetsCrc) {
  create(4, 0x1234);
  EXPECT_EQ(config_.ConfigurationCRC, 0x1234);
  EXPECT_EQ(config_.MonitorBankCount(), 0);
  EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Banks\""), 0);
  EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Preview\""), 4);
  EXPECT_EQ(count("SELECT sum(Channel) FROM \"Monitor Preview\""), 6);
  EXPECT_EQ(count("SELECT count(*) FROM pragma_table_info('Monitor Banks')"), 59);
  EXPECT_EQ(count("SELECT count(*) FROM pragma_table_info('Monitor Preview')"), 25);
  ASSERT_EQ(config_.ChannelPreviews.size(), 4u);
  for (const auto& p : config_.ChannelPreviews) EXPECT_EQ(p, ChannelPreview{});
  // A second New on the same name is refused.
  EXPECT_THROW(CreateConfigurationDatabase(file()), ConfigurationError);
}

TEST_F(ConfigurationFileTest, SavedBanksLoadBackEqualAndTakeTheirRowNumbers) {
  create();
  auto& b = config_.MonitorBanks;
  config_.AddMonitorBank("one");
  config_.AddMonitorBank("two");
  b[0].Enabled = true;
  b[0].Channel = 2;
  b[0].BusSourceOutput[5] = 17;
  b[0].BusSourceOutputEnabled[5] = true;
  b[1].Panel = 3;
  b[1].UserDefinedSource[2] = {kKey1, 4, "Key", 9, true};
  SaveMonitorBanks(config_);
  EXPECT_NE(b[0].MBIndex, 0);
  EXPECT_GT(b[1].MBIndex, b[0].MBIndex);
  const auto saved = b;
  LoadMonitorBanks(config_);
  EXPECT_EQ(config_.MonitorBanks, saved);
  LoadMonitorBanks(config_);
  EXPECT_EQ(config_.MonitorBanks, saved);
}

TEST_F(ConfigurationFileTest, ASaveRewritesChangedRowsDeletesUnnamedOnesAndAppendsNewBanks) {
  create();
  for (const char* name : {"a", "b", "c"}) config_.AddMonitorBank(name);
  SaveMonitorBanks(config_);
  const std::int32_t keyA = config_.MonitorBanks[0].MBIndex, keyC = config_.MonitorBanks[2].MBIndex;
  config_.MonitorBanks[0].Name = "A";  // a change of letter case alone is a change
  config_.DeleteMonitorBank(1);
  config_.AddMonitorBank("d");
  MonitorBank stray;
  stray.MBIndex = 999;  // a row number no row carries: neither rewritten nor added
  stray.Name = "stray";
  config_.MonitorBanks.push_back(stray);
  SaveMonitorBanks(config_);
  auto names = config_.ConfigDatabase->prepare("SELECT MBIndex, Name FROM \"Monitor Banks\" ORDER BY rowid");
  std::vector<std::pair<std::int64_t, std::string>> rows;
  while (names.step()) rows.emplace_back(names.integer(0), names.text(1));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::make_pair(std::int64_t{keyA}, std::string("A")));
  EXPECT_EQ(rows[1], std::make_pair(std::int64_t{keyC}, std::string("c")));
  EXPECT_EQ(rows[2].second, "d");
  EXPECT_EQ(config_.MonitorBanks[2].MBIndex, rows[2].first);

  config_.ClearMonitorBanks();
  SaveMonitorBanks(config_);
  EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Banks\""), 0);
}

// The load starts from the defaults, so a channel without a row never previews to output 0
// on level 0; the save adds the row, so its edits are kept.
TEST_F(ConfigurationFileTest, AChannelWithoutAPreviewRowGetsTheDefaultsAndARowWhenSaved) {
  create(2);
  LoadChannelPreviews(config_, 3);
  ASSERT_EQ(config_.ChannelPreviews.size(), 3u);
  EXPECT_EQ(config_.ChannelPreviews[2], ChannelPreview{});
  config_.ChannelPreviews[2].PreviewOutput = 7;
  config_.ChannelPreviews[2].PreviewLevel = 1;
  config_.ChannelPreviews[0].UserDefinedSource[1] = {12, 0, "Clock", -1, true};
  SaveChannelPreviews(config_);
  EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Preview\""), 3);
  const auto saved = config_.ChannelPreviews;
  LoadChannelPreviews(config_, 3);
  EXPECT_EQ(config_.ChannelPreviews, saved);
}

TEST_F(ConfigurationFileTest, APreviewRowOfAChannelTheSetLacksIsPassedOverAndNoted) {
  create(4);
  config_.ConfigDatabase->exec("UPDATE \"Monitor Preview\" SET PreviewOutput = 5 WHERE Channel = 1");
  std::vector<std::string> notes;
  LoadChannelPreviews(config_, 2, [&](const std::string& line) { notes.push_back(line); });
  ASSERT_EQ(config_.ChannelPreviews.size(), 2u);
  EXPECT_EQ(config_.ChannelPreviews[1].PreviewOutput, 5);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "Monitor Preview row for channel 2 passed over: the active set has 2 channels");
  SaveChannelPreviews(config_);  // leaves the rows of channels 2 and 3 as they are
  EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Preview\""), 4);
}

TEST_F(ConfigurationFileTest, AFailingSaveLeavesTheFileAndTheListAsTheyWere) {
  create();
  config_.AddMonitorBank("kept");
  SaveMonitorBanks(config_);
  config_.MonitorBanks[0].Name = "changed";
  config_.AddMonitorBank("new");
  // A stored row that cannot be read (a Null) stops the save before anything is written.
  config_.ConfigDatabase->exec("INSERT INTO \"Monitor Banks\" (Name) VALUES ('broken')");
  const std::string before = bytes();
  EXPECT_THROW(SaveMonitorBanks(config_), ConfigurationError);
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(config_.MonitorBanks[1].MBIndex, 0);
  EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Banks\" WHERE Name = 'kept'"), 1);
}

TEST_F(ConfigurationFileTest, AFileThatLacksTablesGetsThemAndTheActiveSetsCrc) {
  {
    auto db = platform::db::Database::open(file());
    db.exec("CREATE TABLE \"Monitor Banks\" (MBIndex INTEGER PRIMARY KEY, Name TEXT)");
  }
  config_.ConfigDatabase = OpenConfigurationDatabase(file());
  EnsureConfigurationTables(config_, 3, 77);
  EXPECT_EQ(config_.ConfigurationCRC, 77);
  EXPECT_EQ(count("SELECT count(*) FROM \"Monitor Preview\""), 3);
  // Its banks table lacks columns: the first read names the missing one.
  try {
    LoadMonitorBanks(config_);
    ADD_FAILURE();
  } catch (const platform::db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("no such column"), std::string::npos) << e.what();
  }
}

TEST_F(ConfigurationFileTest, AFileThatIsNotADatabaseIsRefusedWhenOpened) {
  {
    std::ofstream out(file(), std::ios::binary);
    out << "Standard Jet DB, or anything else that is not SQLite, over a few hundred bytes" << std::string(600, 'x');
  }
  EXPECT_THROW(OpenConfigurationDatabase(file()), platform::db::DbError);
  EXPECT_THROW(OpenConfigurationDatabase((dir_ / "missing.mdb").string()), platform::db::DbError);
  EXPECT_FALSE(fs::exists(dir_ / "missing.mdb"));
}

TEST_F(ConfigurationFileTest, TheCrcIsRewrittenInTheFirstRow) {
  create(1, 5);
  RewriteConfigurationCRC(config_, -3);
  EXPECT_EQ(config_.ConfigurationCRC, -3);
  MonitorFollowConfig again;
  again.ConfigDatabase = OpenConfigurationDatabase(file());
  EnsureConfigurationTables(again, 1, 9);
  EXPECT_EQ(again.ConfigurationCRC, -3);
}

}  // namespace
}  // namespace monitor_follow
