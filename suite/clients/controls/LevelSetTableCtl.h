#pragma once
// The level set control: one level set of the active set, chosen by writing its name, with
// its levels. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/schema/tables.capnp.h"
#include "suite/clients/controls/ServerLink.h"

namespace suite::controls {

class LevelSetTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "LEVELSETTABLECTL.LevelSetTableCtlCtrl.1";

  LevelSetTableCtl();

  std::string GetSetName() const { return name_; }  // 1: the loaded set's name
  // 1: loads the set of that name; a name the active set lacks raises the server's text and
  // the control keeps the set it had.
  void SetName(const std::string& name);
  std::int16_t NumLevels();                       // 2
  std::string LevelName(std::int16_t entry);      // 5
  std::int16_t LogicalLevel(std::int16_t entry);  // 6
  // 8: the level may be switched on its own (breakaway): a panel may pick it alone.
  bool CanBreak(std::int16_t entry);

  clientkit::Dispatch dispatch() override;

 private:
  ServerLink<schema::ITLevelSet> table_;
  std::string name_;
};

}  // namespace suite::controls
