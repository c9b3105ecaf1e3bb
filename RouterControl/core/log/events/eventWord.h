#pragma once
// The 32-bit event word of the event log: one severity bit (31..28), one component bit
// (27..20), normally one effects bit (19..16) and the message number (15..0). The upper
// sixteen bits have the same layout in the console and debug filter words.

#include <cstdint>
#include <span>

namespace rc {

enum class Severity : std::uint32_t {
  FATAL = 0x10000000,
  ERROR = 0x20000000,
  WARN = 0x40000000,
  INFO = 0x80000000,
};

enum class Component : std::uint32_t {
  SYSTEM = 0x00100000,
  NETWORK = 0x00200000,
  SERIAL = 0x00400000,
  CONFIG = 0x00800000,
  ROUTER = 0x01000000,
  AUTOMATION = 0x02000000,
  LEGACY = 0x04000000,
  LOGGER = 0x08000000,
};

enum class Effects : std::uint32_t {
  NONE = 0,  // the event names no effects
  AIR = 0x00010000,
  PERFORMANCE = 0x00020000,
  OPERATIONS = 0x00040000,
  NOTHING = 0x00080000,
};

// Severity, component and effects of an event: the upper half of its event word.
struct EventClass {
  Severity severity;
  Component component;
  Effects effects;

  constexpr std::uint32_t Mask() const {
    return static_cast<std::uint32_t>(severity) | static_cast<std::uint32_t>(component) |
           static_cast<std::uint32_t>(effects);
  }
};

class EventWord {
 public:
  static constexpr std::uint32_t kSeverityBits = 0xF0000000;
  static constexpr std::uint32_t kComponentBits = 0x0FF00000;
  static constexpr std::uint32_t kEffectsBits = 0x000F0000;
  static constexpr std::uint32_t kNumberBits = 0x0000FFFF;

  constexpr EventWord() = default;
  constexpr explicit EventWord(std::uint32_t value) : value_(value) {}
  constexpr EventWord(EventClass cls, std::uint16_t number) : value_(cls.Mask() | number) {}

  constexpr std::uint32_t Value() const { return value_; }
  constexpr std::uint32_t SeverityBits() const { return value_ & kSeverityBits; }
  constexpr std::uint32_t ComponentBits() const { return value_ & kComponentBits; }
  constexpr std::uint32_t EffectsBits() const { return value_ & kEffectsBits; }
  constexpr std::uint16_t Number() const { return static_cast<std::uint16_t>(value_ & kNumberBits); }

 private:
  std::uint32_t value_ = 0;
};

// One entry of a field's name table: the display name and the field's bit.
struct FieldName {
  const char* name;
  std::uint32_t mask;
};

// The name tables in bit order: 4 severities, 8 components, 4 effects.
std::span<const FieldName> getSeveritySt();
std::span<const FieldName> getComponentSt();
std::span<const FieldName> getEffectsSt();

// The title lines that print the sixteen upper bits of a filter word as vertical column
// titles, most significant bit first: the 12 lines that are printed.
std::span<const char* const> getBitfieldHeader();

}  // namespace rc
