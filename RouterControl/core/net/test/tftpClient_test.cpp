#include "RouterControl/core/net/tftpClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RouterControl/core/testing/tftpServer.h"

namespace rc {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TftpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("rctftp_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "served" / "logdata");
    server_ = std::make_unique<test::TftpServer>(dir_ / "served");
    if (server_->Port() == 0) GTEST_SKIP() << "needs root and in.tftpd";
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::unique_ptr<test::TftpServer> server_;
};

TEST_F(TftpClientTest, FilesGoBothWaysInOctetMode) {
  std::string binary("\x00\r\n\xff set\n", 10);
  binary += std::string(1500, 'x');  // more than two blocks
  std::ofstream(dir_ / "served" / "SET.DAT", std::ios::binary) << binary;
  TftpClient client("127.0.0.1", server_->Port());
  ASSERT_EQ(client.Get("SET.DAT", dir_ / "got"), 0) << client.LastError();
  EXPECT_EQ(Read(dir_ / "got"), binary);
  ASSERT_EQ(client.Put(dir_ / "got", "logdata/_Active.zip"), 0) << client.LastError();
  EXPECT_EQ(Read(dir_ / "served" / "logdata" / "_Active.zip"), binary);
}

TEST_F(TftpClientTest, FailuresGiveAnErrorNumber) {
  TftpClient client("127.0.0.1", server_->Port());
  EXPECT_EQ(client.Get("NONE.DAT", dir_ / "got"), ENOENT);
  EXPECT_FALSE(client.LastError().empty());
  EXPECT_EQ(client.Put(dir_ / "missing", "logdata/x"), ENOENT);
}

}  // namespace
}  // namespace rc
