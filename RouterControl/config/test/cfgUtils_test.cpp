#include "RouterControl/config/cfgUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "RouterControl/config/testing/boardFixture.h"

namespace rc {
namespace {

struct NameCase {
  const char* name;
  bool bootable;
  bool config;
};

// Boot-disk names follow the board's boot line "ata(0,0)host:/ata0/KX7000.SYS".
const NameCase kNames[] = {
    {"/ata0/KX7000.SYS", true, false},    // the running code file
    {"/ata0/CONFIG.DAT", false, true},    // the current configuration
    {"/ata0/PREVIOUS.CFG", false, true},  // the previous configuration
    {"/ata1/old/VXWORKS.bin", true, false},
    {"/ata1/app.sys2", false, false},     // extensions are compared with their case
    {"/ata1/BOOTROM.SYS", false, false},  // a boot loader is not a bootable image
    {"/ata1/STUDIO.CFG", false, true},
    {"/ata1/notes.txt", false, false},
};

class CfgUtils : public test::BoardFixture {
 protected:
  void SetUp() override { StartBoard(1); }
  void Put(const std::string& relative, const std::string& bytes) {
    const auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(CfgUtils, RecognisesImagesByName) {
  for (const auto& c : kNames) {
    EXPECT_EQ(isBootableImage(c.name), c.bootable) << c.name;
    EXPECT_EQ(isConfigImage(c.name), c.config) << c.name;
  }
}

TEST_F(CfgUtils, FindsImagesInSubfoldersOnceEach) {
  const auto sample = Sample();
  WriteConfig(sample);
  WriteConfig(sample, "PREVIOUS.CFG");  // same version, size and CRC: listed once
  Put("ata0/KX7000.SYS", "code");
  Put("ata0/SETS/OLD.CFG", "not a set file");
  Put("ata0/recycled/GONE.CFG", "thrown away");

  const auto configs = findAllImages("/ata0", CONFIG_IMAGE);
  ASSERT_EQ(configs.size(), 2u);
  for (const auto& entry : configs) {
    EXPECT_EQ(entry.kind, CONFIG_IMAGE);
    EXPECT_EQ(entry.size, computeSize(entry.fileName.c_str()));
  }
  const auto all = findAllImages("/ata0", ANY_IMAGE);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const ImageEntry& e) { return e.kind == BOOTABLE_IMAGE; }), 1);

  // Counting walks the recycled folder too, and counts every copy.
  EXPECT_EQ(countImages("/ata0", CONFIG_IMAGE), 4);
  EXPECT_EQ(countImages("/ata0", BOOTABLE_IMAGE), 1);
  EXPECT_EQ(countImages("/ata0", 3), 0);
}

TEST_F(CfgUtils, MissingFolderRaisesEvent33) {
  EXPECT_EQ(countImages("/ata0/none", CONFIG_IMAGE), 0);
  EXPECT_EQ(fsSpaceAvailable("/ata0/none"), 0u);
  ASSERT_FALSE(sink_.events.empty());
  EXPECT_EQ(sink_.events.back().Word().Number(), 33);
  EXPECT_NE(sink_.events.back().Text().find("Can't find filesystem: '/ata0/none'"), std::string::npos);
  EXPECT_GT(fsSpaceAvailable("/ata0"), 0u);
}

}  // namespace
}  // namespace rc
