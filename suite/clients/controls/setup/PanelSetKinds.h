#pragma once
// The kinds of set a PanelSetCtl opens (the panels' input, output and level sets, the
// master-control input and level sets), a description each, and the controls under the
// names their callers know them by.

#include <cstdint>
#include <string>
#include <tuple>

#include "suite/clients/controls/setup/PanelSetCtl.h"
#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

// The pages (categories) and entries that the panels' input and output sets share.
struct PanelPagesKind {
  // How a page, and an entry of it, go into a request: the page as its category.
  static constexpr auto kPage = [](auto& q, std::int16_t page) { q.setCategory(page); };
  static constexpr auto kPageEntry = [](auto& q, std::int16_t page, std::int16_t entry) {
    q.setCategory(page);
    q.setEntry(entry);
  };

  static constexpr auto NumEntries = Property<std::int16_t>(
      2, "NumEntries", "Could not get the number of entries of the set.",
      [](auto& c) { return c.getTotalEntriesRequest(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getTotalEntries()); });
  static constexpr auto NumPages = Property<std::int16_t>(
      3, "NumPages", "Could not get the number of pages of the set.",
      [](auto& c) { return c.getNumCategoriesRequest(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getNumCats()); });
  static constexpr auto PageEntries = Method<std::int16_t>(
      6, "PageEntries", {"page"}, "Could not get the number of entries of the page.",
      [](auto& c) { return c.getNumEntriesRequest(); }, kPage, [](auto& r) { return r.getNumEntries(); });
  static constexpr auto PageName = Method<std::string>(
      7, "PageName", {"page"}, "Could not get the name of the page.", [](auto& c) { return c.getCategoryRequest(); },
      kPage, [](auto& r) { return TextOf(r.getCategory()); });
  static constexpr auto EntryName = Method<std::string>(
      8, "EntryName", {"page", "entry"}, "Could not get the name of the entry.",
      [](auto& c) { return c.getMnemonicRequest(); }, kPageEntry, [](auto& r) { return TextOf(r.getMnemonic()); });
  // The entry's input or output number, under the member number and name of each kind.
  static constexpr auto EntryNumber(std::int32_t dispid, const char* name) {
    return Method<std::int16_t>(
        dispid, name, {"page", "entry"}, "Could not get the number of the entry.",
        [](auto& c) { return c.getIONumRequest(); }, kPageEntry, [](auto& r) { return r.getIoNum(); });
  }

  // For C++ callers that read a set whole (no member of the control's table): the name of
  // the entry's input or output, and the entry's number in the set.
  static constexpr auto EntryIOName = Method<std::string>(
      0, "EntryIOName", {"page", "entry"}, "Could not get the name of the entry's input or output.",
      [](auto& c) { return c.getIONameRequest(); }, kPageEntry, [](auto& r) { return TextOf(r.getIoName()); });
  static constexpr auto EntryInSet = Method<std::int16_t>(
      0, "EntryInSet", {"page", "entry"}, "Could not get the entry's number in the set.",
      [](auto& c) { return c.getEntryNumRequest(); }, kPageEntry, [](auto& r) { return r.getEntryNum(); });
  static constexpr auto kAskedOnly = std::tuple{EntryIOName, EntryInSet};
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
      [](auto& c) { return c.getLevelSetNameRequest(); }, kPageEntry, [](auto& r) { return TextOf(r.getSetName()); });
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
  static constexpr auto kEntry = [](auto& q, std::int16_t entry) { q.setIndex(entry); };

  static constexpr auto NumLevels = Property<std::int16_t>(
      2, "NumLevels", "Could not get the number of levels of the set.", [](auto& c) { return c.getNumLevelsRequest(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getLevelCnt()); });
  static constexpr auto LevelName = Method<std::string>(
      5, "LevelName", {"entry"}, "Could not get the name of the level.", [](auto& c) { return c.getLevelRequest(); },
      kEntry, [](auto& r) { return TextOf(r.getLevelName()); });
  static constexpr auto LogicalLevel = Method<std::int16_t>(
      6, "LogicalLevel", {"entry"}, "Could not get the logical level of the entry.",
      [](auto& c) { return c.getLogLevelRequest(); }, kEntry,
      [](auto& r) { return static_cast<std::int16_t>(r.getLogLev()); });
  // The level may be switched on its own (breakaway): a panel may pick it alone.
  static constexpr auto CanBreak = Method<bool>(
      8, "CanBreak", {"entry"}, "Could not get the breakaway flag of the entry.",
      [](auto& c) { return c.canBreakRequest(); }, kEntry, [](auto& r) { return FlagOf(r.getCanBreak()); });
  static constexpr auto kMembers = std::tuple{NumLevels, LevelName, LogicalLevel, CanBreak};
};
using LevelSetTableCtl = PanelSetCtl<LevelSetKind>;

// A master-control input set: its categories and entries, and each entry's router input on
// each row. The set takes its categories and entries as unsigned numbers.
struct VantorInputSetKind {
  using Interface = schema::IVantorInputSet;
  static constexpr SetControlInfo kInfo{.progId = "VANTORINPUTSETCTL.VantorInputSetCtlCtrl.1",
                                        .serverProgId = "Corvane.Vantor.Input.Set.Component",
                                        .serverName = "Vantor Input Set",
                                        .loadFailure = "Could not load the master-control input set."};
  static constexpr auto kCategory = [](auto& q, std::int16_t category) {
    q.setCategory(static_cast<std::uint16_t>(category));
  };
  static constexpr auto kEntry = [](auto& q, std::int16_t entry) { q.setEntry(static_cast<std::uint16_t>(entry)); };
  static constexpr auto kEntryRow = [](auto& q, std::int16_t entry, std::int16_t row) {
    q.setEntry(static_cast<std::uint16_t>(entry));
    q.setLevel(row);
  };

  static constexpr auto NumCategories = Property<std::int16_t>(
      2, "NumCategories", "Could not get the number of categories.",
      [](auto& c) { return c.getNumCategoriesRequest(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getNumCats()); });
  static constexpr auto NumEntries = Property<std::int16_t>(
      3, "NumEntries", "Could not get the number of entries.", [](auto& c) { return c.getTotalEntriesRequest(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getTotEntries()); });
  static constexpr auto CategoryEntries = Method<std::int16_t>(
      5, "CategoryEntries", {"category"}, "Could not get the number of entries of the category.",
      [](auto& c) { return c.getNumEntriesRequest(); }, kCategory,
      [](auto& r) { return static_cast<std::int16_t>(r.getNumEntries()); });
  static constexpr auto FirstEntry = Method<std::int16_t>(
      7, "FirstEntry", {"category"}, "Could not get the first entry of the category.",
      [](auto& c) { return c.getCategoryIndexRequest(); }, kCategory,
      [](auto& r) { return static_cast<std::int16_t>(r.getIndex()); });
  static constexpr auto EntryName = Method<std::string>(
      9, "EntryName", {"entry"}, "Could not get the name of the entry.", [](auto& c) { return c.getAliasRequest(); },
      kEntry, [](auto& r) { return TextOf(r.getAlias()); });
  static constexpr auto IsInternal = Method<bool>(
      10, "IsInternal", {"entry", "row"}, "Could not tell whether the entry is internal.",
      [](auto& c) { return c.isInternalRequest(); }, kEntryRow, [](auto& r) { return FlagOf(r.getIsInternal()); });
  static constexpr auto InputNumber = Method<std::int16_t>(
      11, "InputNumber", {"entry", "row"}, "Could not get the router input of the entry.",
      [](auto& c) { return c.getInputNumberRequest(); }, kEntryRow,
      [](auto& r) { return static_cast<std::int16_t>(r.getLogInp()); });
  static constexpr auto kMembers =
      std::tuple{NumCategories, NumEntries, CategoryEntries, FirstEntry, EntryName, IsInternal, InputNumber};
};
using VantorInputSetCtl = PanelSetCtl<VantorInputSetKind>;

// A master-control level set: the router level of each of its seven rows.
struct VantorLevelSetKind {
  using Interface = schema::IVantorLevelSet;
  static constexpr SetControlInfo kInfo{.progId = "VANTORLEVELSETCTL.VantorLevelSetCtlCtrl.1",
                                        .serverProgId = "Corvane.Vantor.Level.Set.Component",
                                        .serverName = "Vantor Level Set",
                                        .loadFailure = "Could not load the master-control level set."};
  // The router level of the row (0 to 6); callers pass 0 for `zero`, and the set is asked
  // for its first entry whatever they pass.
  static constexpr auto RouterLevel = Method<std::int16_t>(
      4, "RouterLevel", {"zero", "row"}, "Could not get the router level of the row.",
      [](auto& c) { return c.getExternalLogicalLevelRequest(); },
      [](auto& q, std::int16_t /*zero*/, std::int16_t row) {
        q.setEntry(0);
        q.setLevel(row);
      },
      [](auto& r) { return static_cast<std::int16_t>(r.getExtLogLev()); });
  static constexpr auto kMembers = std::tuple{RouterLevel};
};
using VantorLevelSetCtl = PanelSetCtl<VantorLevelSetKind>;

// Each kind's control is made once, in PanelSetKinds.cpp.
extern template class PanelSetCtl<InputSetKind>;
extern template class PanelSetCtl<OutputSetKind>;
extern template class PanelSetCtl<LevelSetKind>;
extern template class PanelSetCtl<VantorInputSetKind>;
extern template class PanelSetCtl<VantorLevelSetKind>;

}  // namespace suite::controls
