#pragma once
// The kinds of set a PanelSetCtl opens, a description each, and the controls under the
// names their callers know them by.

#include <cstdint>
#include <string>
#include <tuple>

#include "suite/clients/controls/PanelSetCtl.h"
#include "suite/clients/controls/TableCalls.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

// A level set of the panels: its levels.
struct LevelSetKind {
  using Interface = schema::ITLevelSet;
  static constexpr SetControlInfo kInfo{.progId = "LEVELSETTABLECTL.LevelSetTableCtlCtrl.1",
                                        .serverProgId = "Corvane.Level.Set",
                                        .serverName = "Level Set",
                                        .loadFailure = "Could not load the level set.",
                                        .nameReadable = true};
  static constexpr auto NumLevels = Property<std::int16_t>(
      2, "NumLevels", "Could not get the number of levels of the set.",
      [](auto& c) { return c.getNumLevelsRequest().send(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getLevelCnt()); });
  static constexpr auto LevelName = Method<std::string>(
      5, "LevelName", {"entry"}, "Could not get the name of the level.",
      [](auto& c, std::int16_t entry) {
        auto q = c.getLevelRequest();
        q.setIndex(entry);
        return q.send();
      },
      [](auto& r) { return TextOf(r.getLevelName()); });
  static constexpr auto LogicalLevel = Method<std::int16_t>(
      6, "LogicalLevel", {"entry"}, "Could not get the logical level of the entry.",
      [](auto& c, std::int16_t entry) {
        auto q = c.getLogLevelRequest();
        q.setIndex(entry);
        return q.send();
      },
      [](auto& r) { return static_cast<std::int16_t>(r.getLogLev()); });
  // The level may be switched on its own (breakaway): a panel may pick it alone.
  static constexpr auto CanBreak = Method<bool>(
      8, "CanBreak", {"entry"}, "Could not get the breakaway flag of the entry.",
      [](auto& c, std::int16_t entry) {
        auto q = c.canBreakRequest();
        q.setIndex(entry);
        return q.send();
      },
      [](auto& r) { return FlagOf(r.getCanBreak()); });
  static constexpr auto kMembers = std::tuple{NumLevels, LevelName, LogicalLevel, CanBreak};
};
using LevelSetTableCtl = PanelSetCtl<LevelSetKind>;

}  // namespace suite::controls
