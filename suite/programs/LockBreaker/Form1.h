#pragma once
// LockBreaker's main window: every output that a panel holds locked or protected on some
// level, one row each, with the panel of its latest status; the LockBreaker button releases
// the locks and protects of the selected area with security requests of code 5. The table
// follows the router's status events. UI thread only.

#include <cstdint>
#include <string>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/LockBreaker/LockComponents.h"

namespace suite::lockbreaker {

inline constexpr const char* kErrorTitle = "Error - LockBreaker Utility";

class Form1 : public platform::ui::Form {
 public:
  explicit Form1(LockComponents& components);

  platform::ui::Grid MSFlexGrid1{*this, "MSFlexGrid1"};
  platform::ui::CommandButton LockBreaker{*this, "LockBreaker"};
  platform::ui::Menu MenuFile{*this, "MenuFile", "&File"};
  platform::ui::Menu MenuFileExit{*this, "MenuFileExit", "E&xit", &MenuFile};
  platform::ui::Menu MenuHelp{*this, "MenuHelp", "&Help"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About", &MenuHelp};

  bool LoadingError = false;

  // Releases the locks and protects of the selected area.
  void ReleaseSelectedArea();

 private:
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void StatusEvent(std::int16_t output, std::int16_t level, std::int16_t flags, std::int16_t panel, std::int16_t rsp);
  void UpdateRow(int row, std::int16_t level, std::int16_t panel, std::int16_t flags);
  void AddRow(std::int16_t output, std::int16_t level, std::int16_t panel, std::int16_t flags);
  // The box of a failed call: `what`, the error's text, and for a server that could not be made
  // which one, why and the remedy.
  void Fail(const std::string& what, const suite::clientkit::AutomationError& e);

  LockComponents& cmp_;
  std::int32_t StatusCookie = 0;
  routerutils::SetChangeRegistration registration_;
  bool notifying_ = false;
};

}  // namespace suite::lockbreaker
