#pragma once
// "Configure Monitor Bank": creates, renames, deletes and fills the monitor banks of the open
// configuration in MonitorBanks. Edits land in the bank records (the shown bank's controls
// at the next StoreMonitorBank); OK saves the whole list in one transaction (a failed save is
// shown and the window keeps its edits); any other close asks and reads the list back on
// Yes. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/VantorMonitorFollow/ConfigCache.h"
#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"

namespace monitor_follow {

class CMBForm2 : public platform::ui::Form {
 public:
  CMBForm2(const ConfigCache& cache, MonitorFollowConfig& config);

  platform::ui::Label NameLabel{*this, "NameLabel"};
  platform::ui::ComboBox BankName{*this, "BankName"};
  platform::ui::CommandButton New{*this, "New"};
  platform::ui::CommandButton RenameButton{*this, "RenameButton"};
  platform::ui::CommandButton DeleteButton{*this, "DeleteButton"};
  platform::ui::CommandButton OKButton{*this, "OKButton"};
  platform::ui::CommandButton CancelButton{*this, "CancelButton"};
  platform::ui::CheckBox EnableBank{*this, "EnableBank"};
  platform::ui::Frame Frame1{*this, "Frame1"};
  std::array<platform::ui::OptionButton, 2> LinkOption{platform::ui::OptionButton{*this, "LinkOption(0)", &Frame1},
                                                       platform::ui::OptionButton{*this, "LinkOption(1)", &Frame1}};
  platform::ui::ComboBox LinkTo{*this, "LinkTo", &Frame1};
  platform::ui::Label BusSourceLabel{*this, "BusSourceLabel"};
  platform::ui::Grid BusSourceGrid{*this, "BusSourceGrid"};
  std::array<std::unique_ptr<platform::ui::CheckBox>, 4> BusSourceEnabled;
  platform::ui::Label UserDefinedLabel{*this, "UserDefinedLabel"};
  platform::ui::Grid UserDefinedGrid{*this, "UserDefinedGrid"};
  std::array<std::unique_ptr<platform::ui::CheckBox>, 4> UserDefEnabled;
  platform::ui::Label DefaultSourceLabel{*this, "DefaultSourceLabel"};
  platform::ui::Grid DefaultSourceGrid{*this, "DefaultSourceGrid"};

  void SizeGrid(platform::ui::Grid& grid, int visibleRows, bool scrollBar);
  void PlaceUserDefGridControls();
  std::int16_t ShownBank() const { return shownBank_; }

 private:
  void Form_Load();
  void FillBankNameList();
  void FillLinkToList();
  void ShowMonitorBank();
  void StoreMonitorBank();
  void EnableBankControls();
  void ClearBusSourceGrid();
  void ClearUserDefinedGrid();
  void ClearDefaultSourceGrid();
  void SetBusSourceDestination(int n, std::int16_t output);
  void SetBusSourceEnabledText(int n, const std::string& text);
  void PlaceBusSourceGridControls();
  void ShowUserDefinedSource(int k);
  void ShowDefaultSource();
  void SelectBank(int index);
  void NewBank();
  void RenameBank();
  void DeleteBank();
  void BusSourcePressed(int x, int y);
  void UserDefinedPressed(int x, int y);
  void DefaultSourcePressed();
  void BusSourceScrolled();
  MonitorBank* Selected();

  const ConfigCache& cache_;
  MonitorFollowConfig& config_;
  std::int16_t shownBank_ = -1;
  int scrollBarWidth_ = 255;
  std::vector<std::int16_t> linkPanels_;  // the panel of each LinkTo entry with "Panel"
  bool showing_ = false;
};

}  // namespace monitor_follow
