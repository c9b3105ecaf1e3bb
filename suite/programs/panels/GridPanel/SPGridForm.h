#pragma once
// The X-Y panel's window: a destination chosen by its category, the source it carries shown,
// a source chosen by its category as the preset, and the take on every level of the
// destination's own level set. After a take the replaced source is the preset, so a second
// Take switches back. Each destination tile shows the source its destination carries.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/SplitterCell.h"
#include "suite/programs/panels/core/PanelWindow.h"

namespace suite::panels {

class SPGridForm : public PanelWindow {
 public:
  static constexpr int kCategories = 15, kPage = 12;
  static constexpr const char* kTitle = "GridPanel";

  SPGridForm(ConfigMgr& core, std::filesystem::path folder = {});
  ~SPGridForm() override;

  void Setup();
  void ShowDevices(bool isInOrOut);
  void SelectFirstDestination();

  std::int16_t selectedSrcCatBtn = -1, selectedDstCatBtn = -1, selectedSrc = -1, selectedDst = -1;
  std::int16_t firstSrc = 0, firstDst = 0;
  bool takeDone = false;

  platform::ui::Frame srcCatFrame{*this, "srcCatFrame"};
  ButtonArray SrcCatBtn;
  platform::ui::Frame dstCatFrame{*this, "dstCatFrame"};
  ButtonArray DstCatBtn;
  platform::ui::Label Label1{*this, "Label1"}, DstLabel{*this, "DstLabel"};
  platform::ui::Label Label2{*this, "Label2"}, SrcLabel{*this, "SrcLabel"};
  platform::ui::Label Label3{*this, "Label3"}, SrcPresetLabel{*this, "SrcPresetLabel"};
  platform::ui::CommandButton TakeBtn{*this, "TakeBtn"};
  platform::ui::Frame srcFrame{*this, "srcFrame"};
  ButtonArray SrcBtn;
  platform::ui::CommandButton srcTopBtn{*this, "srcTopBtn"}, SrcUpBtn{*this, "SrcUpBtn"},
      SrcDownBtn{*this, "SrcDownBtn"}, srcBottomBtn{*this, "srcBottomBtn"};
  platform::ui::Frame dstFrame{*this, "dstFrame"};
  std::vector<std::unique_ptr<platform::ui::SplitterCell>> SSSplitter1;
  std::vector<std::unique_ptr<platform::ui::Label>> lblButton;
  ButtonArray DstBtn;
  platform::ui::CommandButton dstTopBtn{*this, "dstTopBtn"}, DstUpBtn{*this, "DstUpBtn"},
      DstDownBtn{*this, "DstDownBtn"}, dstBottomBtn{*this, "dstBottomBtn"};

  void SrcCatBtn_Click(int b);
  void SrcBtn_Click(int i);
  void DstCatBtn_Click(int b);
  void DstBtn_Click(int i);
  void TakeBtn_Click();
  void paging(bool sources, int which);

 private:
  void fillCategories(bool isInput);
  void SelectCategory(bool sources, int b);
  void SelectEntry(bool sources, int i);
  void clearPresetAfterTake();
  std::int16_t categoryOf(bool sources) const;
  void showPaging(bool sources, int n);
};

}  // namespace suite::panels
