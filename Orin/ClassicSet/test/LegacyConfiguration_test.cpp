#include "Orin/ClassicSet/folder/LegacyConfiguration.h"

#include "Orin/ClassicSet/folder/FolderCompare.h"
#include "Orin/ClassicSet/folder/RoundTrip.h"
#include "Orin/ClassicSet/folder/SetChecks.h"
#include "Orin/ClassicSet/test/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace orin::classic {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

fs::path goldenParent() { return fs::path(std::getenv("CORVANE_SOURCE_DIR")) / "Orin/ClassicSet/test/golden"; }

// A copy of the golden parent folder (the set GOLDEN and the common password table).
class GoldenCopy : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(goldenParent(), dir.path(), fs::copy_options::recursive); }
    fs::path set() const { return dir / "GOLDEN"; }

    TempFolder dir;
};

TEST(LegacyConfiguration, GoldenSetSavesBackByteForByteTwice)
{
    TempFolder scratch;
    const RoundTripResult r = roundTrip(goldenParent() / "GOLDEN", scratch.path());
    ASSERT_TRUE(r.status) << r.status.reason;
    EXPECT_TRUE(r.differences.empty()) << r.differences.front();
    EXPECT_TRUE(fs::exists(scratch / "second" / "common" / "password"));
}

TEST_F(GoldenCopy, LoadFillsTablesFamiliesAndTraits)
{
    LegacyConfiguration config;
    ASSERT_TRUE(config.load(set()));
    Table& net = *config.table(LegacyTable::NetworkDescription);
    ASSERT_EQ(net.count(), 2);
    EXPECT_EQ(net.item(1)->field("Redundant"), Value(true));
    EXPECT_EQ(net.item(2)->field("Address"), Value("10.1.0.40"));
    EXPECT_EQ(config.table(LegacyTable::Password)->item(2)->field("Level"), Value(15));
    EXPECT_EQ(config.table(LegacyTable::VantorControlDefaultPost61)->count(), 1);
    EXPECT_EQ(config.table(LegacyTable::VantorControlDefaultPre61)->count(), 0);

    Table* main = config.tables(LegacyTables::CategorySets)->table("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->count(), 3);
    EXPECT_EQ(main->item(3)->field("Mnemonic"), Value(" VTR"));
    EXPECT_EQ(main->trait("InOut"), Value("I"));
    Table* panel = config.tables(LegacyTables::InputSets)->table("PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->item(1)->field("Alias"), Value(" Cam 1"));
    Table* ch1 = config.tables(LegacyTables::VantorInputSets)->table("CH1");
    ASSERT_NE(ch1, nullptr);
    EXPECT_EQ(ch1->trait("Level set"), Value("MCLVL"));
    EXPECT_EQ(ch1->trait("Set type"), Value("mc6120L"));
    EXPECT_EQ(config.tables(LegacyTables::VantorQuickPickSets)->table("QP1")->count(), 3);
    EXPECT_EQ(config.tables(LegacyTables::SwitcherInputs)->table("MAIN")->item(1)->field("AUDIO"), Value("CAM1A"));
    EXPECT_EQ(config.table(static_cast<LegacyTable>(35)), nullptr);
    EXPECT_EQ(config.tables(static_cast<LegacyTables>(16)), nullptr);
}

TEST_F(GoldenCopy, FilesAreFoundIgnoringCaseAndKeepTheirCaseOnSave)
{
    fs::rename(set() / "networkd", set() / "NETWORKD");
    fs::rename(set() / "MAIN.cat", set() / "Main.CAT");
    fs::rename(set() / "Main.CAT" / "MAIN.cat", set() / "Main.CAT" / "main.cat");
    fs::rename(dir / "common", dir / "COMMON");
    LegacyConfiguration config;
    ASSERT_TRUE(config.load(set()));
    EXPECT_EQ(config.table(LegacyTable::NetworkDescription)->count(), 2);
    EXPECT_EQ(config.tables(LegacyTables::CategorySets)->table("MAIN")->count(), 3);
    EXPECT_EQ(config.table(LegacyTable::Password)->count(), 2);
    ASSERT_TRUE(config.save(set()));
    EXPECT_TRUE(fs::exists(set() / "networkd"));
    EXPECT_FALSE(fs::exists(set() / "NETWORKD"));
    EXPECT_TRUE(fs::exists(set() / "MAIN.cat" / "MAIN.cat"));
    EXPECT_FALSE(fs::exists(set() / "Main.CAT"));
    EXPECT_TRUE(fs::exists(dir / "COMMON" / "password"));
    EXPECT_FALSE(fs::exists(dir / "common"));
    EXPECT_TRUE(compareFolders(goldenParent() / "GOLDEN", set()).empty());
}

TEST_F(GoldenCopy, LoadFailsOnSetsThatCannotBeKeptApart)
{
    struct Case {
        const char* what;
        fs::path extra;
        const char* inReason;
    };
    const Case cases[] = {
        {"two sets differing only in case", "Main.cat", "have the same name MAIN"},
        {"a set name too long for a set", "TOOLONGNAME.lst", "has no valid name"},
        {"a set name with a blank", "TWO WORD.inp", "has no valid name"},
    };
    for (const auto& c : cases) {
        TempFolder copy;
        fs::copy(set(), copy / "GOLDEN", fs::copy_options::recursive);
        if (c.extra.extension() == ".inp")
            writeBytes(copy / "GOLDEN" / c.extra, "In Name  \r\n");
        else
            writeBytes(copy / "GOLDEN" / c.extra / c.extra, "");
        LegacyConfiguration config;
        const Status st = config.load(copy / "GOLDEN");
        EXPECT_FALSE(st) << c.what;
        EXPECT_NE(st.reason.find(c.inReason), std::string::npos) << c.what << ": " << st.reason;
    }
}

TEST_F(GoldenCopy, LoadFailsWhenTheFolderCannotBeListedOrAFileRead)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    fs::permissions(set() / "sw_descr", fs::perms::none);
    LegacyConfiguration config;
    const Status st = config.load(set());
    EXPECT_FALSE(st);
    EXPECT_NE(st.reason.find("sw_descr"), std::string::npos) << st.reason;
}

TEST_F(GoldenCopy, FailedSaveLeavesTheSetAsItWas)
{
    LegacyConfiguration config;
    ASSERT_TRUE(config.load(set()));
    // A value too wide for its column, in a table written after many others.
    config.table(LegacyTable::VantorUMD)->createRecord().setField("Channel", "CHANNEL-ONE");
    config.table(LegacyTable::Password)->item(1)->setField("Password", "CHANGED");
    const Status st = config.save(set());
    EXPECT_FALSE(st);
    EXPECT_NE(st.reason.find("\"Channel\""), std::string::npos) << st.reason;
    EXPECT_TRUE(compareFolders(goldenParent(), dir.path()).empty());
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string().front(), '.') << "left behind: " << e.path();
}

TEST_F(GoldenCopy, SaveRefusesSetNamesThatAreNoPlainNames)
{
    LegacyConfiguration config;
    ASSERT_TRUE(config.load(set()));
    config.tables(LegacyTables::CategorySets)->table("MAIN")->setName("../../x");
    const Status st = config.save(set());
    EXPECT_FALSE(st);
    EXPECT_NE(st.reason.find("is not valid"), std::string::npos);
    EXPECT_TRUE(compareFolders(goldenParent(), dir.path()).empty());
}

TEST_F(GoldenCopy, SaveReplacesThePasswordTableAndDropsRemovedSets)
{
    LegacyConfiguration config;
    ASSERT_TRUE(config.load(set()));
    config.table(LegacyTable::Password)->item(1)->setField("Level", 3);
    ASSERT_TRUE(config.save(set()));
    EXPECT_EQ(readBytes(dir / "common" / "password"), "OPER      3 \r\nENG       15\r\n");

    writeBytes(set() / "notes.txt", "kept as it is\n");
    LegacyConfiguration empty;
    ASSERT_TRUE(empty.save(set()));
    EXPECT_FALSE(fs::exists(set() / "MAIN.cat"));
    EXPECT_FALSE(fs::exists(set() / "MAIN.inp"));
    EXPECT_EQ(readBytes(set() / "notes.txt"), "kept as it is\n");
    EXPECT_EQ(readBytes(set() / "networkd"), "");
    EXPECT_EQ(readBytes(dir / "common" / "password"), "");
}

TEST(LegacyConfiguration, SaveMakesANewSetFolderAndItsCommonFolder)
{
    TempFolder root;
    LegacyConfiguration config;
    auto r = config.table(LegacyTable::Password)->createRecord();
    r.setField("Password", "OPER");
    r.setField("Level", 1);
    ASSERT_TRUE(config.save(root / "NEWSET"));
    EXPECT_TRUE(isValidConfiguration(root / "NEWSET"));
    EXPECT_EQ(readBytes(root / "common" / "password"), "OPER      1 \r\n");
    EXPECT_EQ(config.save(root / "no" / "parent").reason, "Unable to clean or create the directory.");
}

TEST_F(GoldenCopy, CancelStopsTheLoadAtTheFirstCheckpoint)
{
    LegacyConfiguration config;
    int checks = 0;
    ASSERT_TRUE(config.load(set(), [&] { return ++checks == 1; }));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(config.table(LegacyTable::KXVgaOption)->count(), 1);
    EXPECT_EQ(config.table(LegacyTable::NetworkDescription)->count(), 0);
}

}  // namespace
}  // namespace orin::classic
