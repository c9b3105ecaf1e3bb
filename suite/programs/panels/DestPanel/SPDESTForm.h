#pragma once
// The source/destination panel's window: a destination and a source picked by category and
// entry, the destination's current source shown, and the preset source taken onto the
// destination on all levels of its level set at once; after a take the replaced source is
// the preset, so a second Take switches back.

#include <cstdint>

#include "platform/ui/controls/Frame.h"
#include "suite/programs/panels/core/PanelWindow.h"

namespace suite::panels {

class SPDESTForm : public PanelWindow {
 public:
  static constexpr int kButtons = 24;
  static constexpr const char* kTitle = "DestPanel";
  enum class Mode { None, Source, Destination };

  SPDESTForm(ConfigMgr& core, std::filesystem::path folder = {});

  void Setup();
  void ResetForm();
  void UpdateStatus();

  Mode mode = Mode::None;
  std::int16_t currentCategoryButton = -1, selectedEntry = -1, pageOffset = 0;
  std::int16_t sourceCategory = -1, sourceEntry = -1, destCategory = -1, destEntry = -1;
  bool takeDone = false;

  platform::ui::Frame statusFrame{*this, "statusFrame"};
  platform::ui::Label Label1{*this, "Label1", &statusFrame}, SrcLabel{*this, "SrcLabel", &statusFrame};
  platform::ui::Label Label2{*this, "Label2", &statusFrame}, CurrentSrcLabel{*this, "CurrentSrcLabel", &statusFrame};
  platform::ui::Label Label3{*this, "Label3", &statusFrame}, DstLabel{*this, "DstLabel", &statusFrame};
  platform::ui::CommandButton takeBtn{*this, "takeBtn", &statusFrame};
  platform::ui::CommandButton ChangeSrcBtn{*this, "ChangeSrcBtn", &statusFrame};
  platform::ui::CommandButton ChangeDstBtn{*this, "ChangeDstBtn", &statusFrame};
  platform::ui::Frame CatFrame{*this, "CatFrame"};
  ButtonArray catBtn;
  platform::ui::Frame DeviceFrame{*this, "DeviceFrame"};
  ButtonArray deviceBtn;
  platform::ui::CommandButton topBtn{*this, "topBtn", &DeviceFrame}, UpBtn{*this, "UpBtn", &DeviceFrame},
      DownBtn{*this, "DownBtn", &DeviceFrame}, bottomBtn{*this, "bottomBtn", &DeviceFrame};

  void ChangeSrcBtn_Click();
  void ChangeDstBtn_Click();
  void catBtn_Click(int i);
  void deviceBtn_Click(int i);
  void paging(int which);
  void takeBtn_Click();

 private:
  void enterMode(Mode m);
  void FillCategoryButtons();
  void FillEntryButtons();
  void UpdatePageButtons();
  bool input() const { return mode != Mode::Destination; }
  std::int16_t category() const;
};

}  // namespace suite::panels
