#include "suite/programs/panels/CopyPanel/SPCopyForm.h"

#include <algorithm>

namespace suite::panels {

SPCopyForm::SPCopyForm(ConfigMgr& core, std::filesystem::path folder)
    : PanelWindow("SPCopyForm", core, std::move(folder), "Tarnwood SP-COPY", "Dubs") {
  displayFrame.Move(120, 600, 7800, 900);
  display(Label1, "PRESET", presetSrcLabel, colour::Green, 120, 60, 2400);
  display(Label2, "STATUS", CurrentSrcLabel, colour::Yellow, 2700, 60, 2400);
  display(Label3, "DESTINATION", DstLabel, colour::Yellow, 5280, 60, 2400);
  button(TakeBtn, "Take", 8160, 720, 1800, 720, [this] { TakeBtn_Click(); });
  TakeBtn.SetForeColor(colour::Green);

  catFrame.SetCaption("Source Categories");
  catFrame.Move(120, 1620, 5700, 1860);
  SrcCatBtn = buttonArray("SrcCatBtn", kCategories, 4, &catFrame, 120, 300, 1320, 460, 1380, 520,
                          [this](int i) { SrcCatBtn_Click(i); });
  srcFrame.SetCaption("Source Entries");
  srcFrame.Move(120, 3600, 5700, 5220);
  SrcBtn = buttonArray("SrcBtn", kSrcPage, 3, &srcFrame, 120, 300, 1500, 1000, 1560, 1120,
                       [this](int i) { SrcBtn_Click(i); });
  for (auto& b : SrcBtn) b->SetVisible(false);
  pagingColumn({&srcTopBtn, &SrcUpBtn, &SrcDownBtn, &srcBottomBtn}, 4980, 300, [this](int k) { srcPaging(k); });

  dstFrame.SetCaption("Destination Entries");
  dstFrame.Move(5940, 1620, 5910, 7200);
  DestBtn = buttonArray("DestBtn", kDstPage, 3, &dstFrame, 120, 300, 1500, 820, 1560, 900,
                        [this](int i) { DestBtn_Click(i); });
  pagingColumn({&dstTopBtn, &DstUpBtn, &DstDownBtn, &dstBottomBtn}, 4920, 300, [this](int k) { dstPaging(k); });
  button(HoldBtn, "Hold", 4920, 3900, 840, 600, [this] { HoldBtn_Click(); });
  button(ClearBtn, "Clear", 4920, 4620, 840, 600, [this] { ClearBtn_Click(); });
  HoldBtn.SetForeColor(colour::White);
  // White text on a face of the window's grey, where it reads; light grey would hide it.
  HoldBtn.SetBackColor(colour::Grey);
  ClearBtn.SetForeColor(colour::Navy);
  DubList.SetVisible(false);
}

std::int16_t SPCopyForm::category() const {
  return selectedSrcCatBtn < 0 ? -1 : TagNumber(SrcCatBtn[selectedSrcCatBtn]->Tag());
}

void SPCopyForm::Setup() {
  selectedSrc = -1;
  dstInDubs.assign(static_cast<std::size_t>(std::max<int>(core_.OutputCount, 0) + kDstPage), false);
  selectedSrcCatBtn = -1;
  int k = 0;
  const std::int32_t count = core_.GetCategoryCount(true);
  for (std::int32_t c = 0; c < count && k < kCategories; ++c) {
    const auto cat = static_cast<std::int16_t>(c);
    if (core_.GetCategorySize(true, cat) <= 0)
      continue;
    SrcCatBtn[k]->SetCaption(core_.GetCategoryName(true, cat));
    SrcCatBtn[k]->SetTag(std::to_string(c));
    SrcCatBtn[k]->SetVisible(true);
    ++k;
  }
  for (; k < kCategories; ++k) SrcCatBtn[k]->SetVisible(false);
  ShowSrcScrollButtons();
  ClearDubs();
  Show();
  SelectFirstDstEntry();
}

void SPCopyForm::SelectFirstDstEntry() {
  DestBtn[0]->click();
}

// --- Sources ---

void SPCopyForm::SrcCatBtn_Click(int i) {
  selectedSrc = -1;
  firstSrc = 0;
  if (selectedSrcCatBtn >= 0)
    SrcCatBtn[selectedSrcCatBtn]->SetForeColor(colour::Black);
  SrcCatBtn[i]->SetForeColor(colour::Yellow);
  selectedSrcCatBtn = static_cast<std::int16_t>(i);
  ShowSrcButtons();
  if (core_.GetCategorySize(true, category()) == 1)
    SrcBtn[0]->click();
}

void SPCopyForm::SrcBtn_Click(int i) {
  presetSrcLabel.SetCaption(SrcBtn[i]->Caption());
  presetSrcLabel.SetTag(SrcBtn[i]->Tag());
  selectedSrc = static_cast<std::int16_t>(firstSrc + i);
  ShowSrcButtons();
}

void SPCopyForm::ShowSrcButtons() {
  if (selectedSrcCatBtn < 0) {
    for (auto& b : SrcBtn) b->SetVisible(false);
    return;
  }
  const std::int16_t c = category();
  const int n = core_.GetCategorySize(true, c);
  for (int i = 0; i < kSrcPage; ++i) {
    const int p = firstSrc + i;
    auto& b = *SrcBtn[i];
    b.SetForeColor(p == selectedSrc ? colour::Yellow : colour::Black);
    if (p < n) {
      b.SetCaption(core_.GetEntryName(true, c, static_cast<std::int16_t>(p)));
      b.SetTag(std::to_string(core_.GetEntryNumber(true, c, static_cast<std::int16_t>(p))));
      b.SetVisible(true);
    } else {
      b.SetCaption("");
      b.SetVisible(false);
    }
  }
  ShowSrcScrollButtons();
}

void SPCopyForm::ShowSrcScrollButtons() {
  showPaging({&srcTopBtn, &SrcUpBtn, &SrcDownBtn, &srcBottomBtn}, firstSrc > 0,
             selectedSrcCatBtn >= 0 && core_.GetCategorySize(true, category()) >= firstSrc + kSrcPage + 1);
}

void SPCopyForm::srcPaging(int which) {
  const int n = core_.GetCategorySize(true, category());
  switch (which) {
    case 0:
      firstSrc = 0;
      break;
    case 1:
      if (selectedSrcCatBtn < 0 || firstSrc <= 0)
        return;
      firstSrc = static_cast<std::int16_t>(std::max(firstSrc - kSrcPage, 0));
      break;
    case 2:
      if (selectedSrcCatBtn < 0 || firstSrc + kSrcPage >= n)
        return;
      firstSrc = static_cast<std::int16_t>(firstSrc + kSrcPage);
      if (firstSrc + kSrcPage >= n)
        firstSrc = static_cast<std::int16_t>(n - kSrcPage);
      break;
    default:
      firstSrc = static_cast<std::int16_t>(std::max(n - kSrcPage, 0));
      break;
  }
  ShowSrcButtons();
}

// --- Destinations ---

void SPCopyForm::ShowDstButtons() {
  for (int i = 0; i < kDstPage; ++i) {
    const int p = firstDst + i;
    auto& b = *DestBtn[i];
    b.SetForeColor(dstInDubs[p] ? colour::Yellow : colour::Black);
    if (p < core_.OutputCount) {
      b.SetCaption(core_.GetEntryNameAt(false, static_cast<std::int16_t>(p)));
      b.SetTag(std::to_string(core_.GetEntryNumberAt(false, static_cast<std::int16_t>(p))));
      b.SetVisible(true);
    } else {
      b.SetCaption("");
      b.SetVisible(false);
    }
  }
  ShowDstScrollButtons();
}

void SPCopyForm::ShowDstScrollButtons() {
  showPaging({&dstTopBtn, &DstUpBtn, &DstDownBtn, &dstBottomBtn}, firstDst > 0,
             core_.OutputCount >= firstDst + kDstPage + 1);
}

void SPCopyForm::dstPaging(int which) {
  const int n = core_.OutputCount;
  switch (which) {
    case 0:
      firstDst = 0;
      break;
    case 1:
      if (firstDst < 1)
        return;
      firstDst = static_cast<std::int16_t>(std::max(firstDst - kDstPage, 0));
      break;
    case 2:
      if (firstDst + kDstPage >= n)
        return;
      firstDst = static_cast<std::int16_t>(firstDst + kDstPage);
      if (firstDst + kDstPage >= n)
        firstDst = static_cast<std::int16_t>(n - kDstPage);
      break;
    default:
      firstDst = static_cast<std::int16_t>(std::max(n - kDstPage, 0));
      break;
  }
  ShowDstButtons();
}

void SPCopyForm::DestBtn_Click(int i) {
  if (holdOn())
    return;
  const int p = firstDst + i;
  if (dstInDubs[p]) {
    dstInDubs[p] = false;
    for (int k = 0; k < DubList.ListCount(); ++k)
      if ((DubList.ItemData(k) & 0xFFFF) == p) {
        DubList.RemoveItem(k);
        break;
      }
  } else {
    dstInDubs[p] = true;
    DubList.AddItem(DestBtn[i]->Caption());
    DubList.SetItemData(DubList.NewIndex(), p + 65536LL * TagNumber(DestBtn[i]->Tag()));
  }
  if (DubList.ListCount() > 0) {
    const int last = DubList.ListCount() - 1;
    core_.SelectDestinationAt(static_cast<std::int16_t>(DubList.ItemData(last) & 0xFFFF), CurrentSrcLabel);
    DstLabel.SetCaption(DubList.List(last));
  } else {
    core_.SelectDestinationAt(static_cast<std::int16_t>(p), CurrentSrcLabel);
    DstLabel.SetCaption(DestBtn[i]->Caption());
  }
  ShowDstButtons();
}

void SPCopyForm::HoldBtn_Click() {
  const bool on = !holdOn();
  HoldBtn.SetForeColor(on ? colour::Red : colour::White);
  CurrentSrcLabel.SetCaption("");
  DstLabel.SetCaption(on ? "DUB" : "");
}

void SPCopyForm::ClearBtn_Click() {
  HoldBtn.SetForeColor(colour::White);
  ClearDubs();
}

void SPCopyForm::ClearDubs() {
  std::fill(dstInDubs.begin(), dstInDubs.end(), false);
  DubList.Clear();
  if (selectedSrcCatBtn >= 0)
    SrcCatBtn[selectedSrcCatBtn]->SetForeColor(colour::Black);
  ShowDstButtons();
  for (auto* l : {&presetSrcLabel, &CurrentSrcLabel, &DstLabel}) {
    l->SetCaption("");
    l->SetTag("-1");
  }
}

void SPCopyForm::TakeBtn_Click() {
  if (presetSrcLabel.Caption().empty())
    return;
  if (selectedSrc != -1) {
    const std::int16_t input = TagNumber(presetSrcLabel.Tag());
    selectedSrc = -1;
    for (std::int16_t p = 0; p < core_.OutputCount; ++p)
      if (dstInDubs[p])
        core_.SwitchOnLevelSet(p, input, core_.OutputNumbers[p]);
    ShowSrcButtons();
    ShowDstButtons();
  }
  presetSrcLabel.SetCaption("");
  presetSrcLabel.SetTag("-1");
}

}  // namespace suite::panels
