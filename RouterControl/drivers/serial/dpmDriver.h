#pragma once
// The dual-port memory driver of the serial-processor cards. Each card's 16 KB window
// holds three channels with one area per direction; every area starts with a 16-bit
// little-endian byte count (0 = empty) followed by the data. A writer fills an area only
// while its count is 0 and writes the count last; the reader hands the area back by
// writing 0. A window is named by its board address ("base").
//
// Time-outs are in milliseconds: 0 checks once, a negative value waits without limit, a
// positive value waits until more than that many milliseconds have passed. Waits check
// once a system tick, so the processor stays free and virtual time can pass.
//
// Every count word is written by the card: a count larger than its area is refused (the
// area is handed back, the refusal counted and logged) and never read past the area.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace rc {

enum ChannelType : int { CONTROL_CHANNEL = 0, INFO_CHANNEL = 1, SERIAL_CHANNEL = 2 };
inline constexpr int kDpmChannels = 3;
inline constexpr int kDpmModules = 3;
inline constexpr std::uint16_t kDpmSmallArea = 2046;
inline constexpr std::uint16_t kDpmLargeArea = 4094;

// Offsets of a channel's areas in the window and their data capacity.
struct DpmAreaLayout {
  std::uint32_t in, out;
  std::uint16_t capacity;
};
DpmAreaLayout dpmLayout(int channel);

void dpmDriverInit(std::uint32_t base);
int dpmFlush(std::uint32_t base, int channel);
int dpmWrite(std::uint32_t base, int channel, const void* data, std::size_t length, int timeoutMs);
int dpmInfoWrite(std::uint32_t base, const void* data, std::size_t length);
int dpmRead(std::uint32_t base, int channel, void* buffer, std::uint16_t* count, std::size_t maximum, int timeoutMs);
std::uint8_t* dpmWriteMalloc(std::uint32_t base, int channel, std::size_t length, int timeoutMs, int mode);
int dpmSend(std::uint32_t base, int channel);
std::uint8_t* dpmReadMalloc(std::uint32_t base, int channel, std::uint16_t* count, int timeoutMs);
void dpmRelease(std::uint32_t base, int channel);
int dpmProtectChannel(std::uint32_t base, int channel, std::uint32_t value);
inline constexpr int DPM_NEW_MESSAGE = 2;  // dpmWriteMalloc mode: start a new message

// Failed reservations per channel, and count words refused per channel.
struct DpmErrorCounts {
  std::uint32_t notRegistered = 0, protectedChannel = 0, tooLarge = 0, noPermission = 0, badCount = 0;
};
const DpmErrorCounts& dpmError(int channel);
int dpmErrorShow();

// The six areas of a card's window with their counts and a preview of the data; dump mode
// 1 adds the data of a non-empty area, any other non-zero mode the whole area. -1 when
// the card has no window.
int dpmShow(int card, int dumpMode);
// The preview text of `count` bytes: printable bytes as they are, others as \XX, at most
// 33 columns.
void dpmPreview(const std::uint8_t* data, std::size_t count, char* text, std::size_t size);

// Waits one system tick: the caller sleeps, or, in a shell command that moves virtual
// time itself (a ShellTimeMover lives in its thread), the tick is advanced.
void serialTick();
bool serialTickMovesTime();  // true in such a shell command
class ShellTimeMover {
 public:
  ShellTimeMover();
  ~ShellTimeMover();
  ShellTimeMover(const ShellTimeMover&) = delete;
  ShellTimeMover& operator=(const ShellTimeMover&) = delete;

 private:
  bool outer_;
};

// Forgets every registered window (a board restarted within one process).
void dpmDriverReset();

}  // namespace rc
