#pragma once
// Starting the simulated board in a running host: the board directory's disks,
// clock chip and NVRAM, the timestamp counter, the board library, the video
// standard and its field generator on the host clock, the frame arbiter shared
// with a partner board, and the board's shell commands.
//
// A partner board shares the frame when its board directory sits in the same
// parent directory and that parent is marked as a router frame (it holds the file
// router-frame; the frame file is DIR/../frame). Any other board has a frame of
// its own, and so has a third board in a frame that is full. The board says at
// start which frame and slot it takes. On virtual time the frame's partner death
// is seen at the next field (boardJoinFrameClock puts both boards on one clock).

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

// On virtual time, in a frame shared with a partner: joins the frame's one clock
// (DIR/../clock), so that tickAdvance at either board moves both. Call once the board's
// application has started. 0 when joined or nothing to join; -1 when refused (logged).
int boardJoinFrameClock(const rtos::BoardOptions& options);

}  // namespace bsp
