#pragma once
// RouterTool's main window: an output set, an input set and a level set of the panel
// devices table; an output, an input and levels chosen from them; Take switches the input
// to the output on the selected levels; a one-row grid shows the output's routed input on
// each level of the level set, kept current by the router's status events. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/RouterTool/ToolComponents.h"

namespace suite::routertool {

inline constexpr const char* kProgramName = "RouterTool";

class RouterControlForm : public platform::ui::Form {
 public:
  explicit RouterControlForm(ToolComponents& components);

  platform::ui::Frame frmSets{*this, "frmSets"};
  platform::ui::Label lblSet0{*this, "lblSet0", &frmSets};
  platform::ui::Label lblSet1{*this, "lblSet1", &frmSets};
  platform::ui::Label lblSet2{*this, "lblSet2", &frmSets};
  platform::ui::ComboBox cboSet0{*this, "cboSet0", &frmSets};
  platform::ui::ComboBox cboSet1{*this, "cboSet1", &frmSets};
  platform::ui::ComboBox cboSet2{*this, "cboSet2", &frmSets};
  platform::ui::Frame Frame1{*this, "Frame1"};
  platform::ui::Label lblOutputs{*this, "lblOutputs", &Frame1};
  platform::ui::Label lblInputs{*this, "lblInputs", &Frame1};
  platform::ui::Label lblLevels{*this, "lblLevels", &Frame1};
  platform::ui::ListBox OutputList{*this, "OutputList", &Frame1};
  platform::ui::ListBox InputList{*this, "InputList", &Frame1};
  platform::ui::ListBox LevelList{*this, "LevelList", &Frame1};
  platform::ui::CommandButton TakeButton{*this, "TakeButton", &Frame1};
  platform::ui::CheckBox chkAdvanceOutput{*this, "chkAdvanceOutput", &Frame1};
  platform::ui::CheckBox chkAdvanceInput{*this, "chkAdvanceInput", &Frame1};
  platform::ui::Grid StatusGrid{*this, "StatusGrid"};
  platform::ui::CommandButton btnClose{*this, "btnClose"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About"};

  platform::ui::ComboBox& cboSet(int i) { return i == 0 ? cboSet0 : i == 1 ? cboSet1 : cboSet2; }
  // A mouse-button press on the Outputs list (step 0), the Levels list (1), the Inputs
  // list (2) or Take (3): right-button presses in this order, while Take is enabled, show
  // the advance options; a right-button press while they show hides and clears them.
  void MouseDownOn(int step, int button);

 private:
  void Form_Load();
  void SetListChosen(int i);
  void EnableTake();
  void OutputChosen();
  void Take();
  void RouterStatusChanged(std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags);
  std::string InputText(std::int16_t input, std::int16_t flags) const;
  void SetColWidths();
  void ResizeControls();
  void ResetClicks();
  void Failed(const std::string& text);

  ToolComponents& cmp_;
  std::int32_t statusCookie_ = 0;
  bool notifying_ = false;
  routerutils::SetChangeRegistration registration_{cmp_};
  std::vector<std::int16_t> inputIndex_;
  int setLevelCount_ = 0;
  int setListsChosen_ = 0;
  int clickStep_ = 0;
  int columnsWidth_ = 0;
  int margin_ = 0, gap_ = 0, presetHeight_ = 0, minHeight_ = 0;
};

}  // namespace suite::routertool
