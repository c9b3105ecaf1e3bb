#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"

namespace bsp::test {
namespace {

class BootfsTest : public BoardFixture {
 protected:
  void Configure(rtos::HostOptions& options) override {
    options.board.bootLine = bootLine_;
    options.board.noAuxDisk = noAux_;
  }
  std::string bootLine_ = "ata(0,0)host:/ata0/vxWorks h=127.0.0.1 o=gei";
  bool noAux_ = false;
};

TEST_F(BootfsTest, BootedFromTheDisk) {
  EXPECT_STREQ(bootfsMountName(), "/ata0");
  EXPECT_STREQ(bootfsAuxMountName(), "/ata1");
  char path[32] = "";
  bootfsPathNameCopy(path);
  EXPECT_STREQ(path, "/ata0/");
  bootfsAuxPathNameCopy(path);
  EXPECT_STREQ(path, "/ata1/");
  EXPECT_FALSE(bootfsIsRemoteBooted());
  int controller = -1, drive = -1;
  ASSERT_EQ(bootfsBootParamsGet(&controller, &drive), 0);
  EXPECT_EQ(controller, 0);
  EXPECT_EQ(drive, 1);
  EXPECT_EQ(bootfsDiskParamsGet(2, &controller, &drive), -1);
  errno = 0;
  EXPECT_EQ(bootfsFloppyMountName(), nullptr);
  EXPECT_EQ(errno, 0x1F90003);
}

TEST_F(BootfsTest, ChecksRunOnceUntilAskedAgain) {
  bootfsCheckDisk();
  EXPECT_TRUE(bootfsIsDiskChecked(0));
  EXPECT_TRUE(bootfsIsDiskChecked(1));
  bootfsSetCheckDisk("/ata1");
  EXPECT_TRUE(bootfsIsDiskChecked(0));
  EXPECT_FALSE(bootfsIsDiskChecked(1));
  bootfsCheckDisk("/ata1/logs");
  EXPECT_TRUE(bootfsIsDiskChecked(1));
}

class NetworkBootedBoard : public BootfsTest {
 protected:
  NetworkBootedBoard() {
    bootLine_ = "gei(0,0)host:vxWorks e=127.0.0.2 h=127.0.0.1";
    noAux_ = true;
  }
};

TEST_F(NetworkBootedBoard, BootMountIsTheAuxiliaryDiskName) {
  EXPECT_TRUE(bootfsIsRemoteBooted());
  EXPECT_STREQ(bootfsMountName(), "/ata1");
  EXPECT_FALSE(bootfsIsAuxMounted());
  char path[32] = "untouched";
  errno = 0;
  bootfsAuxPathNameCopy(path);
  EXPECT_STREQ(path, "untouched");
  EXPECT_EQ(errno, 0x1F90002);
}

}  // namespace
}  // namespace bsp::test

namespace bsp::test {
namespace {

class DefaultBootLine : public BootfsTest {
 protected:
  DefaultBootLine() { bootLine_.clear(); }
};

TEST_F(DefaultBootLine, BoardBootsFromItsBootDisk) {
  EXPECT_EQ(bootLineGet(), "ata(0,0)host:/ata0/vxWorks o=gei");
  EXPECT_STREQ(bootfsMountName(), "/ata0");
}

}  // namespace
}  // namespace bsp::test
