#pragma once
// An input or output set of the active set read whole, chosen by writing its name: its pages
// (categories) and on each page its entries, each with its logical input or output, that
// one's name, the entry's number in the set and its mnemonic. The set controls give a
// panel's view of the same sets. A failed call raises the server's text (ServerLink). Used
// on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/schema/tables.capnp.h"
#include "suite/clients/controls/ServerLink.h"

namespace suite::controls {

// I: schema::ITInputSet or schema::ITOutputSet.
template <typename I>
class SetEntriesCtl {
 public:
  SetEntriesCtl();

  // Loads the set of that name; a name the active set lacks raises the server's text and
  // the control keeps the set it had.
  void SetName(const std::string& name);
  std::int32_t NumPages();
  std::string PageName(std::int16_t page);
  std::int16_t PageEntries(std::int16_t page);
  // The entry's logical input or output, and that one's name.
  std::int16_t EntryIO(std::int16_t page, std::int16_t entry);
  std::string EntryIOName(std::int16_t page, std::int16_t entry);
  std::int16_t EntryNumber(std::int16_t page, std::int16_t entry);
  std::string EntryMnemonic(std::int16_t page, std::int16_t entry);

 private:
  ServerLink<I> table_;
};

using InputSetEntriesCtl = SetEntriesCtl<schema::ITInputSet>;
using OutputSetEntriesCtl = SetEntriesCtl<schema::ITOutputSet>;

}  // namespace suite::controls
