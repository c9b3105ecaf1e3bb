#pragma once
// Starting the simulated board in a running host: the board directory's disks,
// clock chip and NVRAM, the timestamp counter, the board library, the video
// standard and its field generator on the host clock, the frame arbiter shared
// with a partner board, and the board's shell commands.
//
// A partner board shares the frame when its board directory sits in the same
// parent directory and that parent is marked as a router frame (it holds the file
// router-frame; the frame file is DIR/../frame). Any other board has a frame of
// its own, and so has a board on virtual time (a test board, whose time moves only
// when its test moves it) and a third board in a frame that is full. The board
// says at start which frame and slot it takes.

#include <filesystem>
#include <string>

#include "RouterControl/host/boardIdentity.h"

namespace bsp {

// 0, or -1 when the board does not answer or the frame cannot be joined (logged).
int boardStart(const rtos::BoardOptions& options);
// The same in the frame of `frameFile` (empty: a frame of this board alone).
int boardStart(const rtos::BoardOptions& options, const std::filesystem::path& frameFile);
// Stops the field generator and gives up control of the frame.
void boardStop();

// DIR/../frame when DIR/.. is marked as a router frame; empty otherwise.
std::filesystem::path boardFrameFile(const rtos::BoardOptions& options);
// Marks `folder` as a router frame (its board folders pair up); true when it is one.
bool markFrame(const std::filesystem::path& folder, std::string* error = nullptr);
inline constexpr const char* kFrameMark = "router-frame";
void boardShellCommandsAdd();

}  // namespace bsp
