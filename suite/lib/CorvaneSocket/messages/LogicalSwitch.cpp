#include "suite/lib/CorvaneSocket/messages/LogicalSwitch.h"

#include "formats/lanAddress.h"
#include "formats/legacyMessages.h"
#include "suite/lib/CorvaneSocket/SocketError.h"

#include <cstring>

namespace suite::socket {

namespace {
constexpr MessageLayout kSwitchLayout{270, 13, formats::kGroupRouterReplies, 25, formats::kGroupRequests, 49, 1};
constexpr std::size_t kEntrySize = formats::legacy::kSwitchEntrySize;
}  // namespace

LogicalSwitch::LogicalSwitch(std::uint16_t panel, std::uint16_t passwordLevel, std::span<const std::uint16_t> levels,
                             std::span<const std::uint16_t> inputs, std::span<const std::uint16_t> outputs,
                             std::optional<std::span<const std::uint16_t>> modes)
    : LanMessage(kSwitchLayout) {
  Build({std::span(&panel, 1), true, passwordLevel, levels, inputs, outputs, modes},
        "Too many switches in LogicalSwitch::LogicalSwitch");
}

LogicalSwitch::LogicalSwitch(const Entries& entries, const char* tooMany) : LanMessage(kSwitchLayout) {
  Build(entries, tooMany);
}

void LogicalSwitch::Build(const Entries& e, const char* tooMany) {
  const std::size_t n = e.levels.size();
  RequireEntries(n, kMaxEntries, tooMany,
                 {e.inputs, e.outputs, e.modes.value_or(e.levels), e.onePanel ? e.levels : e.panels});
  count_ = n;
  PutEntryCount(n);
  std::memset(At(kEntriesOffset), 0xFF, kMaxEntries * kEntrySize);
  for (std::size_t i = 0; i < n; ++i) {
    formats::legacy::SwitchEntry{0,
                                 e.modes ? (*e.modes)[i] : std::uint16_t{1},
                                 e.levels[i],
                                 e.inputs[i],
                                 e.outputs[i],
                                 e.onePanel ? e.panels[0] : e.panels[i],
                                 e.passwordLevel}
        .encode(At(kEntriesOffset + kEntrySize * i));
  }
}

LogicalSwitch2::LogicalSwitch2(std::span<const std::uint16_t> panels, std::uint16_t passwordLevel,
                               std::span<const std::uint16_t> levels, std::span<const std::uint16_t> inputs,
                               std::span<const std::uint16_t> outputs,
                               std::optional<std::span<const std::uint16_t>> modes)
    : LogicalSwitch(Entries{panels, false, passwordLevel, levels, inputs, outputs, modes},
                    "Too many switches in LogicalSwitch2::LogicalSwitch2") {}

}  // namespace suite::socket
