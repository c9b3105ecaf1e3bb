#pragma once

namespace platform::ui {

// Key codes and the Shift mask of key events, as the programs compare them.
namespace keys {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
inline constexpr int F2 = 113;
inline constexpr int F3 = 114;
inline constexpr int F12 = 123;
// The key code of a letter or digit is its upper-case character.
constexpr int letter(char c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
}  // namespace keys

namespace shift {
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
}  // namespace shift

// Mouse buttons of mouse events.
namespace buttons {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
}  // namespace buttons

// Geometry is in twips; a pixel of the screen is this many.
inline constexpr int kTwipsPerPixel = 15;

}  // namespace platform::ui
