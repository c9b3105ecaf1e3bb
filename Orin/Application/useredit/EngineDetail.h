#pragma once

// What the grid editing engine's source files share.

#include <string_view>

namespace orin::editor::detail {

inline constexpr std::string_view kEngineModule = "BaseUserEdit";
// The trace masks of the engine's lines.
inline constexpr int kMaskCellWrite = 2;
inline constexpr int kMaskSelection = 4;
inline constexpr int kMaskClipboard = 8;
inline constexpr int kMaskCommand = 16;
inline constexpr int kMaskSpecialKey = 16384;

}  // namespace orin::editor::detail
