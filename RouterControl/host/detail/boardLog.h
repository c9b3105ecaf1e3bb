#pragma once
// The console (standard error) and the board's log file DIR/board.log. Thread-safe;
// each write is one whole piece of text.
//
// The file is bounded as the board's event logs are: five files of 1 MiB. When the next write
// would take board.log past 1 MiB it becomes board.log.1 (board.log.1 becomes .2, and so on;
// board.log.4 goes) and a fresh board.log is started, so a flood of lines keeps at most
// 5 MiB and the newest lines.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace rtos::detail {

class BoardLog {
 public:
  static constexpr std::uintmax_t kFileBytes = 1048576;
  static constexpr int kFiles = 5;  // board.log and board.log.1 to board.log.4

  static void open(const std::filesystem::path& file);  // empty path: console only
  static void close();
  static void write(std::string_view text);
};

}  // namespace rtos::detail
