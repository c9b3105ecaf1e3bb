#pragma once
// The output set control: one output set of the active set, chosen by writing its name,
// with its pages (categories) and entries, each entry's output and level set. Used on the
// user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/schema/tables.capnp.h"
#include "suite/clients/controls/ServerLink.h"

namespace suite::controls {

class DestSetTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "DESTSETTABLECTL.DestSetTableCtlCtrl.1";

  DestSetTableCtl();

  // 1: loads the set of that name; a name the active set lacks raises the server's text and
  // the control keeps the set it had.
  void SetName(const std::string& name);
  std::int16_t NumEntries();                                         // 2
  std::int16_t NumPages();                                           // 3
  std::int16_t PageEntries(std::int16_t page);                       // 6
  std::string PageName(std::int16_t page);                           // 7
  std::string EntryName(std::int16_t page, std::int16_t entry);      // 8
  std::string EntryLevelSet(std::int16_t page, std::int16_t entry);  // 11
  std::int16_t EntryOutput(std::int16_t page, std::int16_t entry);   // 12

  clientkit::Dispatch dispatch() override;

 private:
  ServerLink<schema::ITOutputSet> table_;
  std::string name_;
};

}  // namespace suite::controls
