#include "RouterControl/host/disks/disks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

namespace fs = std::filesystem;

class DisksTest : public testing::VirtualHostTest {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) /
                 (std::string("disks_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                  std::to_string(::getpid()));
  bool noAux = false;

  HostOptions hostOptions() override {
    fs::remove_all(dir);
    HostOptions options = VirtualHostTest::hostOptions();
    options.board.dir = dir;
    options.board.noAuxDisk = noAux;
    return options;
  }
  void TearDown() override {
    VirtualHostTest::TearDown();
    fs::remove_all(dir);
  }
};

TEST_F(DisksTest, LookupIgnoresLetterCase) {
  fs::create_directories(dir / "ata0" / "Config");
  std::ofstream(dir / "ata0" / "Config" / "SET.CFG") << "x";
  struct Case {
    const char* boardPath;
    fs::path expected;
  };
  const Case cases[] = {
      {"/ata0/config/set.cfg", dir / "ata0" / "Config" / "SET.CFG"},
      {"/ATA0/CONFIG/Set.Cfg", dir / "ata0" / "Config" / "SET.CFG"},
      {"/ata0/config/new.cfg", dir / "ata0" / "Config" / "new.cfg"},  // a new name keeps its case
      {"/ata1/log/events", dir / "ata1" / "log" / "events"},
  };
  for (const Case& c : cases) {
    auto path = Disks::resolve(c.boardPath);
    ASSERT_TRUE(path) << c.boardPath;
    EXPECT_EQ(*path, c.expected) << c.boardPath;
  }
  for (const char* bad : {"/ata0/../secret", "/ata2/x", "ata0/x", "/tmp/x", ""}) {
    EXPECT_FALSE(Disks::resolve(bad)) << bad;
  }
}

TEST_F(DisksTest, ContiguousFileAndFreeSpace) {
  EXPECT_TRUE(Disks::createContiguous("/ata1/EVENTS.LOG", 65536));
  EXPECT_EQ(fs::file_size(dir / "ata1" / "EVENTS.LOG"), 65536u);
  EXPECT_GT(Disks::freeBytes("/ata1"), 0);
  EXPECT_FALSE(Disks::createContiguous("/ata1/../x", 1));
}

class NoAuxDisk : public DisksTest {
 protected:
  HostOptions hostOptions() override {
    noAux = true;
    return DisksTest::hostOptions();
  }
};

TEST_F(NoAuxDisk, HasNoAta1) {
  EXPECT_FALSE(Disks::hasAuxDisk());
  EXPECT_FALSE(Disks::resolve("/ata1/x"));
  EXPECT_EQ(Disks::freeBytes("/ata1"), -1);
  EXPECT_TRUE(Disks::resolve("/ata0/x"));
}

}  // namespace
}  // namespace rtos
