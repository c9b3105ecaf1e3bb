#pragma once
// The input set control: one input set of the active set, chosen by writing its name, with
// its pages (categories) and entries. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/schema/tables.capnp.h"
#include "suite/clients/controls/ServerLink.h"

namespace suite::controls {

class SourceSetTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "SOURCESETTABLECTL.SourceSetTableCtlCtrl.1";

  SourceSetTableCtl();

  // 1: loads the set of that name; a name the active set lacks raises the server's text and
  // the control keeps the set it had.
  void SetName(const std::string& name);
  std::int16_t NumEntries();                                       // 2
  std::int16_t NumPages();                                         // 3
  std::int16_t PageEntries(std::int16_t page);                     // 6
  std::string PageName(std::int16_t page);                         // 7
  std::string EntryName(std::int16_t page, std::int16_t entry);    // 8
  std::int16_t EntryInput(std::int16_t page, std::int16_t entry);  // 11

  clientkit::Dispatch dispatch() override;

 private:
  ServerLink<schema::ITInputSet> table_;
  std::string name_;
};

}  // namespace suite::controls
