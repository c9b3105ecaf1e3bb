#pragma once

// What the grid editing engine's source files share.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orin::editor::detail {

inline constexpr std::string_view kEngineModule = "BaseUserEdit";
// The trace masks of the engine's lines.
inline constexpr int kMaskCellWrite = 2;
inline constexpr int kMaskSelection = 4;
inline constexpr int kMaskClipboard = 8;
inline constexpr int kMaskCommand = 16;
inline constexpr int kMaskSpecialKey = 16384;

// The text without its leading and trailing spaces.
inline std::string TrimSpaces(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Ends the engine's user action when it goes.
template <class Engine>
struct ActionEnd {
  Engine& engine;
  ~ActionEnd() { engine.UserActionEnd(); }
};

// Block text of the cells (nRow, nCol) to (nRowBottom, nColRight): a TAB between
// the cells of a row, a CR between rows, nothing after the last.
std::string BlockText(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight,
                      const std::function<std::string(int32_t, int32_t)>& cell);

}  // namespace orin::editor::detail
