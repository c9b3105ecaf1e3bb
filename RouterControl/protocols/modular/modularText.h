#pragma once
// The text protocol of the modular frames: the messages the board sends (set and get of a
// channel's caption, time/date caption or display, and the frame status poll), the words
// of the attribute codes, and the reading of a frame's reply. A reply is read by searching
// for fixed marks anywhere in its text, so the order of its attributes does not matter.

#include <cstdint>
#include <string>
#include <string_view>

namespace rc::modular {

// Parameter numbers of the messages.
inline constexpr int kCaptionParm = 17;
inline constexpr int kTimeDateParm = 18;
inline constexpr int kStatusParm = 51;
// The frames' TCP port (the shell variable `modularPort` may change it).
inline constexpr int kDefaultPort = 5006;
// A reply longer than one read (500 bytes) is not taken.
inline constexpr std::size_t kMaxReply = 500;
// The most characters of a caption text that a reply gives.
inline constexpr std::size_t kMaxReplyText = 288;

// The words of the one-byte attribute codes.
const char* DisplayWord(std::uint8_t code);
const char* ColorWord(std::uint8_t code);
const char* SizeWord(std::uint8_t code);
const char* BackgroundWord(std::uint8_t code);
const char* EffectWord(std::uint8_t code);

struct Attributes {
  std::uint8_t display = 0, color = 0, size = 0, background = 0, effect = 0;
  int row = 0, line = 0;
};

// <set mod="%d" parm="%d" instance="%d" value="%s" >
std::string SetCommand(int mod, int parm, int instance, std::string_view value);
// <get mod="%d" parm="%d" instance="%d" >
std::string GetCommand(int mod, int parm, int instance);
// The frame status poll: a get of parameter 51, module 1, channel 0.
std::string StatusPoll();
// osd[..] txt[..] pos[r,l] color[..] size[..] background[..] effect[..]; the text is made
// safe for the attribute list first (see SafeCaption).
std::string CaptionValue(const Attributes& a, std::string_view text);
// osd[..] date[hh:mm:ss dd/mm/yyyy] pos[r,l] color[..] ...
std::string TimeDateValue(const Attributes& a, int hours, int minutes, int seconds, int day, int month, int year);
// osd[on] or osd[off].
std::string DisplayValue(bool on);
// A caption text as it may stand inside txt[...] within value="...": "]", '"', "<", ">"
// and control bytes become blanks.
std::string SafeCaption(std::string_view text);

// What one reply says, read by the frame's rules.
struct Reply {
  int parm = 0, mod = 0, instance = 0;
  bool hasParm = false, hasMod = false, hasInstance = false;
  Attributes attributes;
  std::string text;  // at most kMaxReplyText characters
  int hours = 0, minutes = 0, seconds = 0, day = 0, month = 0;
  std::uint16_t year = 0;
};

// Reads a reply; bytes after a NUL are not part of it.
Reply ReadReply(std::string_view reply);
// Whether a reply read from `raw` answers a message of that parameter, module and instance:
// not longer than one read, ending in ">", and carrying all three numbers as expected.
bool Answers(std::string_view raw, const Reply& reply, int parm, int mod, int instance);

}  // namespace rc::modular
