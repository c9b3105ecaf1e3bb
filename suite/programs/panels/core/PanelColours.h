#pragma once
// The colours that carry a soft panel's state (the system's 24-bit values, blue the high byte).

namespace suite::panels::colour {
inline constexpr int Black = 0x000000;
inline constexpr int Yellow = 0x00FFFF;
inline constexpr int Red = 0x0000FF;
inline constexpr int White = 0xFFFFFF;
inline constexpr int Green = 0x00FF00;
inline constexpr int Navy = 0x800000;
inline constexpr int Grey = 0x808080;
}  // namespace suite::panels::colour
