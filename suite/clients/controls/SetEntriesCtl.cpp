#include "suite/clients/controls/SetEntriesCtl.h"

#include "suite/clients/controls/TableCalls.h"

namespace suite::controls {

namespace {

// One question about an entry of a page; `request` makes the request, `read` reads the answer.
template <typename T, typename I, typename Request, typename Read>
T AskEntry(ServerLink<I>& table, std::int16_t page, std::int16_t entry, const std::string& ownText, Request request,
           Read read) {
  return Ask<T>(
      table, ownText,
      [&](auto& c) {
        auto q = request(c);
        q.setCategory(page);
        q.setEntry(entry);
        return q.send();
      },
      read);
}

}  // namespace

template <>
SetEntriesCtl<schema::ITInputSet>::SetEntriesCtl() : table_("Corvane.Input.Set", "Input Set") {}
template <>
SetEntriesCtl<schema::ITOutputSet>::SetEntriesCtl() : table_("Corvane.Output.Set", "Output Set") {}

template <typename I>
void SetEntriesCtl<I>::SetName(const std::string& name) {
  LoadSet(table_, name, "Could not load the set.");
}

template <typename I>
std::int32_t SetEntriesCtl<I>::NumPages() {
  return Ask<std::int32_t>(
      table_, "Could not get the number of pages of the set.",
      [](auto& c) { return c.getNumCategoriesRequest().send(); }, [](auto& r) { return r.getNumCats(); });
}

template <typename I>
std::string SetEntriesCtl<I>::PageName(std::int16_t page) {
  return PanelSetPages<I>::PageName(table_, page);
}

template <typename I>
std::int16_t SetEntriesCtl<I>::PageEntries(std::int16_t page) {
  return PanelSetPages<I>::PageEntries(table_, page);
}

template <typename I>
std::int16_t SetEntriesCtl<I>::EntryIO(std::int16_t page, std::int16_t entry) {
  return PanelSetPages<I>::EntryNumber(table_, page, entry);
}

template <typename I>
std::string SetEntriesCtl<I>::EntryIOName(std::int16_t page, std::int16_t entry) {
  return AskEntry<std::string>(
      table_, page, entry, "Could not get the name of the entry's input or output.",
      [](auto& c) { return c.getIONameRequest(); }, [](auto& r) { return TextOf(r.getIoName()); });
}

template <typename I>
std::int16_t SetEntriesCtl<I>::EntryNumber(std::int16_t page, std::int16_t entry) {
  return AskEntry<std::int16_t>(
      table_, page, entry, "Could not get the entry's number in the set.",
      [](auto& c) { return c.getEntryNumRequest(); }, [](auto& r) { return r.getEntryNum(); });
}

template <typename I>
std::string SetEntriesCtl<I>::EntryMnemonic(std::int16_t page, std::int16_t entry) {
  return PanelSetPages<I>::EntryName(table_, page, entry);
}

template class SetEntriesCtl<schema::ITInputSet>;
template class SetEntriesCtl<schema::ITOutputSet>;

}  // namespace suite::controls
