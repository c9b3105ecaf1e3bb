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

// The pages (categories) and entries that the panels' input and output sets share.
struct PanelPagesKind {
  static constexpr auto NumEntries = Property<std::int16_t>(
      2, "NumEntries", "Could not get the number of entries of the set.",
      [](auto& c) { return c.getTotalEntriesRequest().send(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getTotalEntries()); });
  static constexpr auto NumPages = Property<std::int16_t>(
      3, "NumPages", "Could not get the number of pages of the set.",
      [](auto& c) { return c.getNumCategoriesRequest().send(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getNumCats()); });
  static constexpr auto PageEntries = Method<std::int16_t>(
      6, "PageEntries", {"page"}, "Could not get the number of entries of the page.",
      [](auto& c, std::int16_t page) {
        auto q = c.getNumEntriesRequest();
        q.setCategory(page);
        return q.send();
      },
      [](auto& r) { return r.getNumEntries(); });
  static constexpr auto PageName = Method<std::string>(
      7, "PageName", {"page"}, "Could not get the name of the page.",
      [](auto& c, std::int16_t page) {
        auto q = c.getCategoryRequest();
        q.setCategory(page);
        return q.send();
      },
      [](auto& r) { return TextOf(r.getCategory()); });
  static constexpr auto EntryName = Method<std::string>(
      8, "EntryName", {"page", "entry"}, "Could not get the name of the entry.",
      [](auto& c, std::int16_t page, std::int16_t entry) {
        auto q = c.getMnemonicRequest();
        q.setCategory(page);
        q.setEntry(entry);
        return q.send();
      },
      [](auto& r) { return TextOf(r.getMnemonic()); });
  // The entry's input or output number, under the member number and name of each kind.
  static constexpr auto EntryNumber(std::int32_t dispid, const char* name) {
    return Method<std::int16_t>(
        dispid, name, {"page", "entry"}, "Could not get the number of the entry.",
        [](auto& c, std::int16_t page, std::int16_t entry) {
          auto q = c.getIONumRequest();
          q.setCategory(page);
          q.setEntry(entry);
          return q.send();
        },
        [](auto& r) { return r.getIoNum(); });
  }
};

// An input set of the panels: its pages and entries, and the input of each entry.
struct InputSetKind : PanelPagesKind {
  using Interface = schema::ITInputSet;
  static constexpr SetControlInfo kInfo{.progId = "SOURCESETTABLECTL.SourceSetTableCtlCtrl.1",
                                        .serverProgId = "Corvane.Input.Set",
                                        .serverName = "Input Set",
                                        .loadFailure = "Could not load the input set."};
  static constexpr auto EntryInput = EntryNumber(11, "EntryInput");
  static constexpr auto kMembers = std::tuple{NumEntries, NumPages, PageEntries, PageName, EntryName, EntryInput};
};
using SourceSetTableCtl = PanelSetCtl<InputSetKind>;

// An output set of the panels: its pages and entries, and the output and level set of each
// entry.
struct OutputSetKind : PanelPagesKind {
  using Interface = schema::ITOutputSet;
  static constexpr SetControlInfo kInfo{.progId = "DESTSETTABLECTL.DestSetTableCtlCtrl.1",
                                        .serverProgId = "Corvane.Output.Set",
                                        .serverName = "Output Set",
                                        .loadFailure = "Could not load the output set."};
  static constexpr auto EntryLevelSet = Method<std::string>(
      11, "EntryLevelSet", {"page", "entry"}, "Could not get the level set of the entry.",
      [](auto& c, std::int16_t page, std::int16_t entry) {
        auto q = c.getLevelSetNameRequest();
        q.setCategory(page);
        q.setEntry(entry);
        return q.send();
      },
      [](auto& r) { return TextOf(r.getSetName()); });
  static constexpr auto EntryOutput = EntryNumber(12, "EntryOutput");
  static constexpr auto kMembers =
      std::tuple{NumEntries, NumPages, PageEntries, PageName, EntryName, EntryLevelSet, EntryOutput};
};
using DestSetTableCtl = PanelSetCtl<OutputSetKind>;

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
