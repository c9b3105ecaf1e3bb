#pragma once
// DirectControl's main window: a level of the switcher description, a physical output and
// input typed in; Update Status asks for the physical input routed to the output, Take
// switches the typed input to it. Only the latest query's answer fills the fields.
// UI thread only.

#include <cstdint>
#include <string>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/DirectControl/DirectComponents.h"

namespace suite::directcontrol {

class DirectControlForm : public platform::ui::Form {
 public:
  explicit DirectControlForm(DirectComponents& components);

  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::ListBox LevelList{*this, "LevelList"};
  platform::ui::Label Label2{*this, "Label2"};
  platform::ui::TextBox PhysicalOutput{*this, "PhysicalOutput"};
  platform::ui::Label OutputLimits{*this, "OutputLimits"};
  platform::ui::Label Label3{*this, "Label3"};
  platform::ui::TextBox PhysicalInput{*this, "PhysicalInput"};
  platform::ui::Label InputLimits{*this, "InputLimits"};
  platform::ui::CommandButton TakeButton{*this, "TakeButton"};
  platform::ui::CommandButton UpdateButton{*this, "UpdateButton"};
  platform::ui::Menu mnuFile{*this, "mnuFile", "&File"};
  platform::ui::Menu mnuFileExit{*this, "mnuFileExit", "&Exit", &mnuFile};
  platform::ui::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  platform::ui::Menu mnuHelpAbout{*this, "mnuHelpAbout", "&About", &mnuHelp};

  std::int32_t PendingRequest() const { return pendingRequest_; }

 private:
  void Form_Load();
  void LevelChosen();
  void UpdateStatus();
  void Take();
  void PhysicalStatus(std::int32_t id, std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags);
  void Failed(const std::string& text);

  DirectComponents& cmp_;
  std::int16_t descLevelCount_ = 0;
  std::int32_t pendingRequest_ = -1;
  routerutils::SetChangeRegistration registration_{cmp_};
};

}  // namespace suite::directcontrol
