#include "RouterControl/host/detail/boardLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "RouterControl/host/logLib.h"

namespace rtos::detail {
namespace {

namespace fs = std::filesystem;

// A flood of lines through logMsg into a board's log, the console sent to /dev/null meanwhile.
class BoardLogFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("boardlog-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    BoardLog::close();
    fs::remove_all(dir);
  }
  // Lines "line N" and a fixed padding, N from `first`, until `bytes` were written.
  static int Flood(int first, std::uintmax_t bytes) {
    std::fflush(stderr);
    const int console = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    int n = first;
    const std::string pad(90, '.');
    for (std::uintmax_t written = 0; written < bytes; ++n)
      written += static_cast<std::uintmax_t>(logMsg("line %d %s\n", n, pad.c_str()));
    std::fflush(stderr);
    ::dup2(console, 2);
    ::close(null);
    ::close(console);
    return n;  // the next line's number
  }
  std::uintmax_t TotalBytes(std::set<std::string>& names) const {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.insert(entry.path().filename().string());
      total += entry.file_size();
    }
    return total;
  }
  static std::string LastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }
  static std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }
  static int Number(const std::string& line) {
    const auto at = line.find("line ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 5));
  }

  fs::path dir;
};

TEST_F(BoardLogFlood, ThirtyMegabytesOfLinesKeepFiveFilesOfTheNewestAndNoMore) {
  const fs::path log = dir / "board.log";
  BoardLog::open(log);
  const int next = Flood(0, 30 * BoardLog::kFileBytes);
  std::set<std::string> names;
  const std::uintmax_t total = TotalBytes(names);
  EXPECT_EQ(names, (std::set<std::string>{"board.log", "board.log.1", "board.log.2", "board.log.3", "board.log.4"}));
  EXPECT_LE(total, BoardLog::kFiles * BoardLog::kFileBytes);
  EXPECT_GT(total, (BoardLog::kFiles - 1) * BoardLog::kFileBytes) << "the older generations are full";
  for (int n = 1; n < BoardLog::kFiles; ++n)
    EXPECT_LE(fs::file_size(dir / ("board.log." + std::to_string(n))), BoardLog::kFileBytes) << n;
  EXPECT_EQ(Number(LastLine(log)), next - 1) << "the newest line is in board.log";
  // The generations follow each other without a gap: each starts with the line after the last
  // of the one older.
  for (int n = BoardLog::kFiles - 1; n >= 1; --n) {
    const fs::path older = dir / ("board.log." + std::to_string(n));
    const fs::path newer = n == 1 ? log : dir / ("board.log." + std::to_string(n - 1));
    EXPECT_EQ(Number(FirstLine(newer)), Number(LastLine(older)) + 1) << n;
  }

  // Opened again (the board restarted), the log goes on from the size it has.
  BoardLog::open(log);
  Flood(next, 3 * BoardLog::kFileBytes);
  names.clear();
  EXPECT_LE(TotalBytes(names), BoardLog::kFiles * BoardLog::kFileBytes);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(BoardLog::kFiles));
}

TEST_F(BoardLogFlood, ATextLongerThanAFileKeepsItsFirstMegabyte) {
  BoardLog::open(dir / "board.log");
  const std::string huge(2 * BoardLog::kFileBytes, 'x');
  std::fflush(stderr);
  const int console = ::dup(2);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 2);
  BoardLog::write("first\n");
  BoardLog::write(huge);
  ::dup2(console, 2);
  ::close(null);
  ::close(console);
  EXPECT_EQ(fs::file_size(dir / "board.log"), BoardLog::kFileBytes);
  EXPECT_EQ(FirstLine(dir / "board.log.1"), "first");
}

}  // namespace
}  // namespace rtos::detail
