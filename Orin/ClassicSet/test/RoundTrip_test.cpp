#include "Orin/ClassicSet/folder/RoundTrip.h"

#include "Orin/ClassicSet/folder/FolderCompare.h"
#include "Orin/ClassicSet/folder/InstallRoot.h"
#include "Orin/ClassicSet/sample/SampleFacility.h"
#include "Orin/ClassicSet/test/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace orin::classic {
namespace {

namespace fs = std::filesystem;

fs::path sampleSets() { return fs::path(std::getenv("CORVANE_SOURCE_DIR")) / "examples" / "sets"; }

TEST(RoundTrip, SampleFacilityLoadsAndSavesBackUnchanged)
{
    testing::TempFolder scratch;
    const RoundTripResult r = roundTrip(sampleSets() / kSampleSetName, scratch.path());
    ASSERT_TRUE(r.status) << r.status.reason;
    EXPECT_TRUE(r.differences.empty()) << r.differences.front();
}

TEST(RoundTrip, CommittedSampleIsWhatTheGeneratorWrites)
{
    testing::TempFolder out;
    LegacyConfiguration config;
    fillSampleFacility(config);
    ASSERT_TRUE(config.save(out / kSampleSetName));
    std::ofstream(out / "common" / "dev_type", std::ios::binary) << kSampleMachineTypes;
    std::ofstream(out / "common" / "cp_info", std::ios::binary) << kSampleControlPanels;
    for (const char* folder : {kSampleSetName, "common"}) {
        const auto differences = compareFolders(sampleSets() / folder, out / folder);
        EXPECT_TRUE(differences.empty()) << differences.front() << " (run examples/sets/generate)";
    }
}

TEST(RoundTrip, ReportsADifference)
{
    testing::TempFolder dir;
    fs::copy(sampleSets(), dir.path(), fs::copy_options::recursive);
    // Text in columns that belong to no field is not kept, so the saved file differs.
    const auto file = dir / kSampleSetName / "dele_grp";
    testing::writeBytes(file, testing::readBytes(file) + "EXTRA      trailing\r\n");
    testing::TempFolder scratch;
    const RoundTripResult r = roundTrip(dir / kSampleSetName, scratch.path());
    ASSERT_TRUE(r.status) << r.status.reason;
    ASSERT_FALSE(r.differences.empty());
    EXPECT_NE(r.differences.front().find("dele_grp"), std::string::npos) << r.differences.front();
}

TEST(RoundTrip, SetsLiveInTheConfigFolderOfTheInstallationRoot)
{
    testing::TempFolder root;
    fs::create_directories(root / "config");
    ::setenv("CORVANE_ROOT", root.path().c_str(), 1);
    EXPECT_EQ(configFolder(), root / "config");  // found ignoring case
    fs::remove(root / "config");
    EXPECT_EQ(configFolder(), root / "Config");
    ::unsetenv("CORVANE_ROOT");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(installRoot(), fs::path("/home/someone/.local/share/corvane"));
}

}  // namespace
}  // namespace orin::classic
