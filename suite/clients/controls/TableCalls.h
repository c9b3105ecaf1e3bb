#pragma once
// The calls of the table controls on the configuration server's table components, through
// the client kit's link (a failure raises the server's text). Texts come back without their
// terminating NUL.

#include <cstdint>
#include <string>
#include <utility>

#include <capnp/blob.h>

#include "suite/lib/clientkit/ServerLink.h"

namespace suite::controls {

using clientkit::Ask;

inline std::string TextOf(capnp::Text::Reader text) {
  return std::string(text.cStr());
}

// The Boolean of a table's 8-bit flag.
inline bool FlagOf(std::uint8_t flag) {
  return flag != 0;
}

// Loads the set named `name` into a new component of the link's class and, once it has
// loaded, makes that the link's component; a name the active set lacks raises the server's
// text and the link keeps the set it had.
template <typename I>
void LoadSet(clientkit::ServerLink<I>& link, const std::string& name, const std::string& ownText) {
  clientkit::ServerLink<I> fresh(link.progId(), link.serverName());
  fresh.call(
      ownText,
      [&](auto& c) {
        auto q = c.openSetRequest();
        q.setNameLength(static_cast<std::uint16_t>(name.size() + 1));
        q.setSetName(name);
        return q.send();
      },
      [](auto&) {});
  link = std::move(fresh);
}

// The pages (categories) and entries of a panel input or output set, as both set
// controls read them.
template <typename I>
struct PanelSetPages {
  static std::int16_t NumEntries(clientkit::ServerLink<I>& set) {
    return Ask<std::int16_t>(
        set, "Could not get the number of entries of the set.",
        [](auto& c) { return c.getTotalEntriesRequest().send(); },
        [](auto& r) { return static_cast<std::int16_t>(r.getTotalEntries()); });
  }
  static std::int16_t NumPages(clientkit::ServerLink<I>& set) {
    return Ask<std::int16_t>(
        set, "Could not get the number of pages of the set.",
        [](auto& c) { return c.getNumCategoriesRequest().send(); },
        [](auto& r) { return static_cast<std::int16_t>(r.getNumCats()); });
  }
  static std::int16_t PageEntries(clientkit::ServerLink<I>& set, std::int16_t page) {
    return Ask<std::int16_t>(
        set, "Could not get the number of entries of the page.",
        [&](auto& c) {
          auto q = c.getNumEntriesRequest();
          q.setCategory(page);
          return q.send();
        },
        [](auto& r) { return r.getNumEntries(); });
  }
  static std::string PageName(clientkit::ServerLink<I>& set, std::int16_t page) {
    return Ask<std::string>(
        set, "Could not get the name of the page.",
        [&](auto& c) {
          auto q = c.getCategoryRequest();
          q.setCategory(page);
          return q.send();
        },
        [](auto& r) { return TextOf(r.getCategory()); });
  }
  static std::string EntryName(clientkit::ServerLink<I>& set, std::int16_t page, std::int16_t entry) {
    return Ask<std::string>(
        set, "Could not get the name of the entry.",
        [&](auto& c) {
          auto q = c.getMnemonicRequest();
          q.setCategory(page);
          q.setEntry(entry);
          return q.send();
        },
        [](auto& r) { return TextOf(r.getMnemonic()); });
  }
  static std::int16_t EntryNumber(clientkit::ServerLink<I>& set, std::int16_t page, std::int16_t entry) {
    return Ask<std::int16_t>(
        set, "Could not get the number of the entry.",
        [&](auto& c) {
          auto q = c.getIONumRequest();
          q.setCategory(page);
          q.setEntry(entry);
          return q.send();
        },
        [](auto& r) { return r.getIoNum(); });
  }
};

}  // namespace suite::controls
