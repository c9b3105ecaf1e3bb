#pragma once
// What LinkProbe's window sources share (Windows.cpp, LogWindow.cpp, MappingWindows.cpp): a
// message box of the program, an id in hexadecimal, and pages of lines printed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/forms/MessageBox.h"

namespace linkprobe::windows {

void Message(const std::string& text, platform::ui::MessageIcon icon = platform::ui::MessageIcon::None,
             const std::string& title = "LinkProbe");
std::string Hex8(std::uint32_t id);
// Asks the printer dialog, then prints the pages of lines in a fixed-width font; nothing when
// the dialog is cancelled.
void PrintLines(const std::string& title, const std::vector<std::vector<std::string>>& pages);

}  // namespace linkprobe::windows
