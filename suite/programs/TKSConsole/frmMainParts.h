#pragma once
// What the console main window's sources (frmMain*.cpp) share: its colours and panel looks, its
// sizes and hold-off, the servers each application needs first, and small helpers.

#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/activation/Presence.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"

namespace suite::console::mainparts {

namespace fs = std::filesystem;
using platform::com::ProgramWindows;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageIcon;
using platform::ui::services;

constexpr const char* CR = "\r";
constexpr const char* CRLF = "\r\n";

inline constexpr int rgb(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}
constexpr int kBlack = rgb(0, 0, 0), kWhite = rgb(255, 255, 255), kRed = rgb(255, 0, 0), kGreen = rgb(0, 255, 0),
              kYellow = rgb(255, 255, 0), kCyan = rgb(0, 255, 255), kGrayText = rgb(128, 128, 128);

// Border looks of a status panel: none, sunken (running), raised (busy).
constexpr int kFlat = 0, kRunningLook = 1, kBusyLook = 2;

constexpr std::int64_t kHoldOffMs = 5000;
constexpr int kDesigned = 9500;  // the window's opening height and width, twips
constexpr int kFloor = 5700;     // 9500 * 0.6

// Runs one step; a step that fails is skipped.
template <typename F>
inline void step(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

inline void box(const std::string& text, const std::string& title, MessageIcon icon) {
  services().messageBox({text, title, Buttons::Ok, icon});
}

// The servers every application needs first, and the start and check lists after them.
inline const std::vector<int>& startList(int row) {
  static const std::vector<int> lists[16] = {
      {},  {10, 9},    {9, 6},  {9, 2, 12, 1, 5}, {9, 2, 12, 1, 5}, {4, 5}, {4, 5, 13}, {4, 5, 0, 1},
      {9}, {4, 9, 14}, {9, 14}, {4, 5},           {9, 6},           {4, 5}, {6, 5},     {}};
  static const std::vector<int> none;
  return row >= 0 && row < 16 ? lists[row] : none;
}
constexpr int kFirstServers[3] = {11, 7, 3};

inline std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  return t;
}

inline std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace suite::console::mainparts
