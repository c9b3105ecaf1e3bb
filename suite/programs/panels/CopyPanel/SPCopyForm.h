#pragma once
// The dubs panel's window: one source, picked by its category, and any number of dubs from
// the flat list of the output set; one Take routes the source to every dub, each on all
// levels of that destination's own level set, in output-set order. Hold freezes the dubs.

#include <cstdint>
#include <vector>

#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/ListBox.h"
#include "suite/programs/panels/core/PanelWindow.h"

namespace suite::panels {

class SPCopyForm : public PanelWindow {
 public:
  static constexpr int kCategories = 12, kSrcPage = 12, kDstPage = 21;
  static constexpr const char* kTitle = "CopyPanel";

  SPCopyForm(ConfigMgr& core, std::filesystem::path folder = {});

  void Setup();

  std::int16_t selectedSrcCatBtn = -1, selectedSrc = -1, firstSrc = 0, firstDst = 0;
  std::vector<bool> dstInDubs;
  bool holdOn() const { return HoldBtn.ForeColor() == colour::Red; }

  platform::ui::Frame displayFrame{*this, "displayFrame"};
  platform::ui::Label Label1{*this, "Label1", &displayFrame}, presetSrcLabel{*this, "presetSrcLabel", &displayFrame};
  platform::ui::Label Label2{*this, "Label2", &displayFrame}, CurrentSrcLabel{*this, "CurrentSrcLabel", &displayFrame};
  platform::ui::Label Label3{*this, "Label3", &displayFrame}, DstLabel{*this, "DstLabel", &displayFrame};
  platform::ui::CommandButton TakeBtn{*this, "TakeBtn"};
  platform::ui::Frame catFrame{*this, "catFrame"};
  ButtonArray SrcCatBtn;
  platform::ui::Frame srcFrame{*this, "srcFrame"};
  ButtonArray SrcBtn;
  platform::ui::CommandButton srcTopBtn{*this, "srcTopBtn", &srcFrame}, SrcUpBtn{*this, "SrcUpBtn", &srcFrame},
      SrcDownBtn{*this, "SrcDownBtn", &srcFrame}, srcBottomBtn{*this, "srcBottomBtn", &srcFrame};
  platform::ui::Frame dstFrame{*this, "dstFrame"};
  ButtonArray DestBtn;
  platform::ui::CommandButton HoldBtn{*this, "HoldBtn", &dstFrame}, ClearBtn{*this, "ClearBtn", &dstFrame};
  platform::ui::CommandButton dstTopBtn{*this, "dstTopBtn", &dstFrame}, DstUpBtn{*this, "DstUpBtn", &dstFrame},
      DstDownBtn{*this, "DstDownBtn", &dstFrame}, dstBottomBtn{*this, "dstBottomBtn", &dstFrame};
  // The dubs in the order chosen: item data = position + 65536 x logical output.
  platform::ui::ListBox DubList{*this, "DubList"};

  void SrcCatBtn_Click(int i);
  void SrcBtn_Click(int i);
  void DestBtn_Click(int i);
  void srcPaging(int which);
  void dstPaging(int which);
  void HoldBtn_Click();
  void ClearBtn_Click();
  void TakeBtn_Click();

 private:
  void ShowSrcButtons();
  void ShowDstButtons();
  void ShowSrcScrollButtons();
  void ShowDstScrollButtons();
  void ClearDubs();
  void SelectFirstDstEntry();
  std::int16_t category() const;
};

}  // namespace suite::panels
