#pragma once
// The panel set chooser "Panel Configuration": the operator's input, output and level set of
// the active configuration set, chosen in three lists and kept in SETS.DAT in the working
// folder. It also carries, unseen, the configuration-table controls through which the panel
// core reads the chosen sets, and the hidden name lists behind ConfigMgr::GetLogicalName.
// The panels load it hidden only to read the choice back; the launcher shows it.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/forms/Form.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/PanelSetKinds.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/programs/panels/core/PanelFiles.h"

namespace suite::panels {

class ConfigMgrForm : public platform::ui::Form {
 public:
  // `folder` is the working folder that holds SETS.DAT (the current folder when empty).
  explicit ConfigMgrForm(std::filesystem::path folder = {});
  ~ConfigMgrForm() override;

  std::filesystem::path SetsFile() const;
  // Reads SETS.DAT into the six values and checks them against the lists: afterwards each
  // number is the position of an entry carrying the stored name, or -1.
  void ReadSetInfo();
  void backBtn_Click();

  // The choice: list positions (-1 for no valid choice) and names.
  std::int16_t inputSetNum = -1, outputSetNum = -1, levelSetNum = -1;
  std::string inputSetStr, outputSetStr, levelSetStr;
  bool needToCallSetup = false;  // a list was clicked since loading or the last save
  bool mainConfiguration = false;

  platform::ui::Label Label1{*this, "Label1"};  // the maker's name
  platform::ui::Label Label2{*this, "Label2"};  // "Panel Configuration"
  platform::ui::Label srcLabel{*this, "srcLabel"};
  platform::ui::Label dstLabel{*this, "dstLabel"};
  platform::ui::Label levelLabel{*this, "levelLabel"};
  platform::ui::ListBox srcList{*this, "srcList"};
  platform::ui::ListBox dstList{*this, "dstList"};
  platform::ui::ListBox levelList{*this, "levelList"};
  platform::ui::CommandButton backBtn{*this, "backBtn"};
  // Hidden: the names of the panel's inputs and outputs in position order.
  platform::ui::ListBox logicalInput2NameList{*this, "logicalInput2NameList"};
  platform::ui::ListBox logicalOutput2NameList{*this, "logicalOutput2NameList"};
  platform::ui::ListBox inputList{*this, "inputList"};
  platform::ui::ListBox outputList{*this, "outputList"};

 private:
  void load();
  void keep(const SetsChoice& c);
  std::filesystem::path folder_;
  clientkit::ControlHost host_{*this};

 public:
  // The configuration-table controls (Part of the form, unseen).
  controls::KPDDevicesCtl& KPDTable;
  controls::SourceSetTableCtl& InputSet;
  controls::DestSetTableCtl& OutputSet;
  controls::LevelSetTableCtl& LevelSet;
  controls::LevelSetTableCtl& OutputLevelSet;
  controls::LevelSetTableCtl& TmpLevelSet;
  controls::SwitcherDescTableCtl& SwitcherDescription;
  controls::SwitcherInTableCtl& SwitcherInput;
  controls::SwitcherOutTableCtl& SwitcherOutput;
};

}  // namespace suite::panels
