#pragma once
// The console (standard error) and the board's log file DIR/board.log. Thread-safe;
// each write is one whole piece of text.

#include <filesystem>
#include <string_view>

namespace rtos::detail {

class BoardLog {
 public:
  static void open(const std::filesystem::path& file);  // empty path: console only
  static void close();
  static void write(std::string_view text);
};

}  // namespace rtos::detail
