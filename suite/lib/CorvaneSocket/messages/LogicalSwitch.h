#pragma once
// Logical switch requests (kind '1', subkind 1) to the request group: up to 18 entries
// of seven words (0, mode, level, input, output, control panel, password level); the
// unused entries are 0xFFFF throughout. LogicalSwitch takes one control panel for all
// entries, LogicalSwitch2 one per entry. The number of entries is levels.size(); the
// other lists must hold at least as many. Without modes every entry's mode is 1.

#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

#include <optional>

namespace suite::socket {

class LogicalSwitch : public LanMessage {
 public:
  static constexpr std::size_t kMaxEntries = 18;

  // Raises "Too many switches in LogicalSwitch::LogicalSwitch" above 18 entries.
  LogicalSwitch(std::uint16_t panel, std::uint16_t passwordLevel, std::span<const std::uint16_t> levels,
                std::span<const std::uint16_t> inputs, std::span<const std::uint16_t> outputs,
                std::optional<std::span<const std::uint16_t>> modes = std::nullopt);

  std::size_t GetSize() const override { return 14 * count_ + kEntriesOffset; }

 protected:
  struct Entries {
    std::span<const std::uint16_t> panels;  // one per entry, or the one of all entries
    bool onePanel;
    std::uint16_t passwordLevel;
    std::span<const std::uint16_t> levels, inputs, outputs;
    std::optional<std::span<const std::uint16_t>> modes;
  };
  LogicalSwitch(const Entries& entries, const char* tooMany);

 private:
  void Build(const Entries& entries, const char* tooMany);
  std::size_t count_ = 0;
};

class LogicalSwitch2 : public LogicalSwitch {
 public:
  // Raises "Too many switches in LogicalSwitch2::LogicalSwitch2" above 18 entries.
  LogicalSwitch2(std::span<const std::uint16_t> panels, std::uint16_t passwordLevel,
                 std::span<const std::uint16_t> levels, std::span<const std::uint16_t> inputs,
                 std::span<const std::uint16_t> outputs,
                 std::optional<std::span<const std::uint16_t>> modes = std::nullopt);
};

}  // namespace suite::socket
