#pragma once
// The master-control input set control: one master-control input set of the active set,
// chosen by writing its name, with its categories and entries and each entry's router input
// on each row. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/schema/tables.capnp.h"
#include "suite/clients/controls/ServerLink.h"

namespace suite::controls {

class VantorInputSetCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "VANTORINPUTSETCTL.VantorInputSetCtlCtrl.1";

  VantorInputSetCtl();

  // 1: loads the set of that name; a name the active set lacks raises the server's text and
  // the control keeps the set it had.
  void SetName(const std::string& name);
  std::int16_t NumCategories();                                    // 2
  std::int16_t NumEntries();                                       // 3
  std::int16_t CategoryEntries(std::int16_t category);             // 5
  std::int16_t FirstEntry(std::int16_t category);                  // 7
  std::string EntryName(std::int16_t entry);                       // 9
  bool IsInternal(std::int16_t entry, std::int16_t row);           // 10
  std::int16_t InputNumber(std::int16_t entry, std::int16_t row);  // 11

  clientkit::Dispatch dispatch() override;

 private:
  ServerLink<schema::IVantorInputSet> table_;
  std::string name_;
};

}  // namespace suite::controls
