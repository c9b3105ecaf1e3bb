#include "RouterControl/protocols/modular/modularText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace rc::modular {

const char* DisplayWord(std::uint8_t code) {
  return code == 0 ? "off" : "on";
}
const char* ColorWord(std::uint8_t code) {
  return code == 0 ? "black" : "white";
}
const char* SizeWord(std::uint8_t code) {
  return code == 0 ? "single" : "double";
}
const char* BackgroundWord(std::uint8_t code) {
  return code == 1 ? "keyline" : code == 2 ? "nokeyline" : "solid";
}
const char* EffectWord(std::uint8_t code) {
  return code == 0 ? "normal" : "flash";
}

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The decimal number that starts at `at` (its leading digits); 0 when none.
int NumberAt(std::string_view s, std::size_t at) {
  long value = 0;
  for (; at < s.size() && IsDigit(s[at]); ++at) {
    value = value * 10 + (s[at] - '0');
    if (value > 0x7FFFFFFF)
      value = 0x7FFFFFFF;
  }
  return static_cast<int>(value);
}

// From `at`: moves to the next `mark` (or "]" or the end), one step further, then on to
// the next digit, stopping at "]" or the end. npos when it stopped there. Within a date a
// field ends at its attribute's "]": a date without seconds does not take them from the
// attribute that follows.
std::size_t NextField(std::string_view s, std::size_t at, char mark, bool withinAttribute = false) {
  while (at < s.size() && s[at] != mark && s[at] != ']') ++at;
  if (withinAttribute && (at >= s.size() || s[at] == ']'))
    return std::string_view::npos;
  if (at < s.size())
    ++at;
  while (at < s.size() && !IsDigit(s[at]) && s[at] != ']') ++at;
  return at < s.size() && IsDigit(s[at]) ? at : std::string_view::npos;
}

bool Contains(std::string_view s, std::string_view what) {
  return s.find(what) != std::string_view::npos;
}

}  // namespace

std::string SetCommand(int mod, int parm, int instance, std::string_view value) {
  return Format(R"(<set mod="%d" parm="%d" instance="%d" value="%.*s" >)", mod, parm, instance,
                static_cast<int>(value.size()), value.data());
}

std::string GetCommand(int mod, int parm, int instance) {
  return Format(R"(<get mod="%d" parm="%d" instance="%d" >)", mod, parm, instance);
}

std::string StatusPoll() {
  return GetCommand(1, kStatusParm, 0);
}

std::string SafeCaption(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ']' || c == '"' || c == '<' || c == '>' || u < 0x20 || u == 0x7F)
      c = ' ';
  }
  return out;
}

std::string CaptionValue(const Attributes& a, std::string_view text) {
  const std::string safe = SafeCaption(text);
  return Format("osd[%s] txt[%s] pos[%d,%d] color[%s] size[%s] background[%s] effect[%s]", DisplayWord(a.display),
                safe.c_str(), a.row, a.line, ColorWord(a.color), SizeWord(a.size), BackgroundWord(a.background),
                EffectWord(a.effect));
}

std::string TimeDateValue(const Attributes& a, int hours, int minutes, int seconds, int day, int month, int year) {
  const std::string date = Format("%02d:%02d:%02d %02d/%02d/%04d", hours, minutes, seconds, day, month, year);
  return Format("osd[%s] date[%s] pos[%d,%d] color[%s] size[%s] background[%s] effect[%s]", DisplayWord(a.display),
                date.c_str(), a.row, a.line, ColorWord(a.color), SizeWord(a.size), BackgroundWord(a.background),
                EffectWord(a.effect));
}

std::string DisplayValue(bool on) {
  return Format("osd[%s]", on ? "on" : "off");
}

Reply ReadReply(std::string_view reply) {
  if (const auto nul = reply.find('\0'); nul != std::string_view::npos)
    reply = reply.substr(0, nul);
  Reply r;
  const auto number = [reply](std::string_view name, int& value, bool& present) {
    const auto at = reply.find(name);
    present = at != std::string_view::npos;
    value = present ? NumberAt(reply, at + name.size()) : 0;
  };
  number("parm=\"", r.parm, r.hasParm);
  number("mod=\"", r.mod, r.hasMod);
  number("instance=\"", r.instance, r.hasInstance);

  Attributes& a = r.attributes;
  a.display = Contains(reply, "osd[on") ? 1 : 0;
  a.color = Contains(reply, "color[black]") ? 0 : 1;
  a.size = Contains(reply, "size[single]") ? 0 : 1;
  a.effect = Contains(reply, "effect[normal]") ? 0 : 1;
  a.background = Contains(reply, "background[solid]") ? 0 : Contains(reply, "background[keyline]") ? 1 : 2;

  if (const auto at = reply.find("txt["); at != std::string_view::npos) {
    const std::string_view rest = reply.substr(at + 4);
    const std::string_view text = rest.substr(0, rest.find(']'));
    r.text = std::string(text.substr(0, kMaxReplyText));
  }
  if (const auto at = reply.find("pos["); at != std::string_view::npos) {
    a.row = NumberAt(reply, at + 4);
    const auto line = NextField(reply, at + 4, ',');
    a.line = line == std::string_view::npos ? 0 : NumberAt(reply, line);
  }
  if (const auto at = reply.find("date["); at != std::string_view::npos) {
    std::size_t p = at + 5;
    r.hours = NumberAt(reply, p);
    p = NextField(reply, p, ':', true);
    if (p != std::string_view::npos) {
      r.minutes = NumberAt(reply, p);
      p = NextField(reply, p, ':', true);
    }
    if (p != std::string_view::npos) {
      r.seconds = NumberAt(reply, p);
      // Day: over the seconds' digits, then over the non-digits that follow.
      while (p < reply.size() && IsDigit(reply[p])) ++p;
      while (p < reply.size() && !IsDigit(reply[p]) && reply[p] != ']') ++p;
      p = p < reply.size() && IsDigit(reply[p]) ? p : std::string_view::npos;
    }
    if (p != std::string_view::npos) {
      r.day = NumberAt(reply, p);
      p = NextField(reply, p, '/', true);
    }
    if (p != std::string_view::npos) {
      r.month = NumberAt(reply, p);
      p = NextField(reply, p, '/', true);
    }
    if (p != std::string_view::npos)
      r.year = static_cast<std::uint16_t>(NumberAt(reply, p));
  }
  return r;
}

bool Answers(std::string_view raw, const Reply& reply, int parm, int mod, int instance) {
  const std::size_t end = raw.find_last_not_of(" \t\r\n");
  const bool complete = end != std::string_view::npos && raw[end] == '>';
  return raw.size() <= kMaxReply && complete && reply.hasParm && reply.hasMod && reply.hasInstance &&
         reply.parm == parm && reply.mod == mod && reply.instance == instance;
}

}  // namespace rc::modular
