#include "suite/programs/panels/GridPanel/SPGridForm.h"

#include <algorithm>

namespace suite::panels {

SPGridForm::SPGridForm(ConfigMgr& core, std::filesystem::path folder)
    : PanelWindow("SPGridForm", core, std::move(folder), "Tarnwood SP-GRID", "Basic XY") {
  srcCatFrame.SetCaption("Source Categories");
  srcCatFrame.Move(120, 600, 4500, 3060);
  SrcCatBtn = buttonArray("SrcCatBtn", kCategories, 3, &srcCatFrame, 120, 300, 1380, 480, 1440, 540,
                          [this](int b) { SrcCatBtn_Click(b); });
  dstCatFrame.SetCaption("Destination Categories");
  dstCatFrame.Move(7350, 600, 4500, 3060);
  DstCatBtn = buttonArray("DstCatBtn", kCategories, 3, &dstCatFrame, 120, 300, 1380, 480, 1440, 540,
                          [this](int b) { DstCatBtn_Click(b); });
  display(Label1, "DESTINATION", DstLabel, colour::Yellow, 4740, 600, 2490);
  display(Label2, "CURRENT SOURCE", SrcLabel, colour::Yellow, 4740, 1400, 2490);
  display(Label3, "SOURCE PRESET", SrcPresetLabel, colour::Green, 4740, 2200, 2490);
  DstLabel.SetCaption("???");
  SrcLabel.SetCaption("???");
  for (auto* l : {&DstLabel, &SrcLabel, &SrcPresetLabel}) l->SetTag("-1");
  button(TakeBtn, "Take", 4740, 3060, 2490, 600, [this] { TakeBtn_Click(); });
  TakeBtn.SetForeColor(colour::Green);

  srcFrame.SetCaption("Source Entries");
  srcFrame.Move(120, 3780, 4500, 4320);
  SrcBtn = buttonArray("SrcBtn", kPage, 3, &srcFrame, 120, 300, 1380, 900, 1440, 1000, [this](int i) { SrcBtn_Click(i); });
  pagingColumn({&srcTopBtn, &SrcUpBtn, &SrcDownBtn, &srcBottomBtn}, 4740, 3900, [this](int k) { paging(true, k); });
  dstFrame.SetCaption("Destination Entries");
  dstFrame.Move(7350, 3780, 4500, 4320);
  for (int i = 0; i < kPage; ++i) {
    const std::string n = "(" + std::to_string(i) + ")";
    auto cell = std::make_unique<platform::ui::SplitterCell>(*this, "SSSplitter1" + n, &dstFrame);
    cell->Move(120 + (i % 3) * 1440, 300 + (i / 3) * 1000, 1380, 960);
    cell->SetSplitPosition(400);
    auto label = std::make_unique<platform::ui::Label>(*this, "lblButton" + n, &cell->UpperPane());
    label->Move(0, 0, 1380, 400);
    label->SetBackColor(colour::Black);
    label->SetForeColor(colour::Yellow);
    label->SetAlignment(2);
    label->on.Click.connect([this, i] { DstBtn_Click(i); });
    auto b = std::make_unique<platform::ui::CommandButton>(*this, "DstBtn" + n, &cell->LowerPane());
    b->Move(0, 0, 1380, 540);
    b->SetForeColor(colour::Black);
    b->on.Click.connect([this, i] { DstBtn_Click(i); });
    SSSplitter1.push_back(std::move(cell));
    lblButton.push_back(std::move(label));
    DstBtn.push_back(std::move(b));
  }
  pagingColumn({&dstTopBtn, &DstUpBtn, &DstDownBtn, &dstBottomBtn}, 6750, 3900, [this](int k) { paging(false, k); });
  for (auto& b : SrcBtn) b->SetVisible(false);
  for (auto& c : SSSplitter1) c->SetVisible(false);
  for (auto& b : DstBtn) b->SetVisible(false);
  for (auto* b : {&srcTopBtn, &SrcUpBtn, &SrcDownBtn, &srcBottomBtn, &dstTopBtn, &DstUpBtn, &DstDownBtn, &dstBottomBtn})
    b->SetVisible(false);
}

SPGridForm::~SPGridForm() = default;

void SPGridForm::fillCategories(bool isInput) {
  auto& buttons = isInput ? SrcCatBtn : DstCatBtn;
  int k = 0;
  const std::int32_t count = core_.GetCategoryCount(isInput);
  for (std::int32_t c = 0; c < count && k < kCategories; ++c) {
    const auto category = static_cast<std::int16_t>(c);
    if (core_.GetCategorySize(isInput, category) <= 0)
      continue;
    buttons[k]->SetCaption(core_.GetCategoryName(isInput, category));
    buttons[k]->SetForeColor(colour::Black);
    buttons[k]->SetVisible(true);
    buttons[k]->SetTag(std::to_string(c));
    ++k;
  }
  for (; k < kCategories; ++k) buttons[k]->SetVisible(false);
}

void SPGridForm::Setup() {
  selectedSrcCatBtn = selectedDstCatBtn = selectedSrc = selectedDst = -1;
  fillCategories(true);
  fillCategories(false);
  Show();
  SelectFirstDestination();
}

void SPGridForm::SelectFirstDestination() {
  DstCatBtn[0]->click();
  DstBtn[0]->click();
}

std::int16_t SPGridForm::categoryOf(bool sources) const {
  const std::int16_t b = sources ? selectedSrcCatBtn : selectedDstCatBtn;
  return b < 0 ? -1 : TagNumber((sources ? SrcCatBtn : DstCatBtn)[b]->Tag());
}

void SPGridForm::SelectCategory(bool sources, int b) {
  auto& buttons = sources ? SrcCatBtn : DstCatBtn;
  std::int16_t& selected = sources ? selectedSrcCatBtn : selectedDstCatBtn;
  if (sources) {
    firstSrc = 0;
    selectedSrc = -1;
    core_.ClearPendingSources();
  } else {
    firstDst = 0;
    selectedDst = -1;
  }
  if (selected >= 0)
    buttons[selected]->SetForeColor(colour::Black);
  buttons[b]->SetForeColor(colour::Yellow);
  selected = static_cast<std::int16_t>(b);
  ShowDevices(sources);
}

void SPGridForm::SelectEntry(bool sources, int i) {
  if (sources) {
    selectedSrc = static_cast<std::int16_t>(firstSrc + i);
    SrcPresetLabel.SetCaption(SrcBtn[i]->Caption());
    SrcPresetLabel.SetTag(SrcBtn[i]->Tag());
    core_.PresetSourceAll(categoryOf(true), selectedSrc);
  } else {
    selectedDst = static_cast<std::int16_t>(firstDst + i);
    DstLabel.SetCaption(DstBtn[i]->Caption());
    DstLabel.SetTag(DstBtn[i]->Tag());
    core_.SelectDestination(categoryOf(false), selectedDst, SrcLabel);
    if (!SrcPresetLabel.Caption().empty() && selectedSrc != -1)
      core_.PresetSourceAll(categoryOf(true), selectedSrc);
  }
  ShowDevices(sources);
}

void SPGridForm::clearPresetAfterTake() {
  if (!takeDone)
    return;
  SrcPresetLabel.SetCaption("");
  core_.ClearPendingSources();
}

void SPGridForm::SrcCatBtn_Click(int b) {
  SelectCategory(true, b);
  if (core_.GetCategorySize(true, categoryOf(true)) == 1)
    SrcBtn[0]->click();
  takeDone = false;
}

void SPGridForm::SrcBtn_Click(int i) {
  takeDone = false;
  SelectEntry(true, i);
}

void SPGridForm::DstCatBtn_Click(int b) {
  clearPresetAfterTake();
  SelectCategory(false, b);
  if (core_.GetCategorySize(false, categoryOf(false)) == 1)
    DstBtn[0]->click();
}

void SPGridForm::DstBtn_Click(int i) {
  if (!DstBtn[i]->Visible())
    return;
  clearPresetAfterTake();
  SelectEntry(false, i);
}

void SPGridForm::showPaging(bool sources, int n) {
  const int first = sources ? firstSrc : firstDst;
  if (sources)
    PanelWindow::showPaging({&srcTopBtn, &SrcUpBtn, &SrcDownBtn, &srcBottomBtn}, first > 0, n >= first + kPage + 1);
  else
    PanelWindow::showPaging({&dstTopBtn, &DstUpBtn, &DstDownBtn, &dstBottomBtn}, first > 0, n >= first + kPage + 1);
}

void SPGridForm::ShowDevices(bool isInOrOut) {
  if (!Visible())
    return;
  if ((isInOrOut ? selectedSrcCatBtn : selectedDstCatBtn) < 0)
    return;
  const std::int16_t c = categoryOf(isInOrOut);
  const int n = core_.GetCategorySize(isInOrOut, c);
  const int first = isInOrOut ? firstSrc : firstDst;
  const int selected = isInOrOut ? selectedSrc : selectedDst;
  showPaging(isInOrOut, n);
  for (int i = 0; i < kPage; ++i) {
    const int e = first + i;
    auto& b = *(isInOrOut ? SrcBtn : DstBtn)[i];
    b.SetForeColor(e == selected ? colour::Yellow : colour::Black);
    const bool shown = e < n;
    if (shown) {
      const auto entry = static_cast<std::int16_t>(e);
      b.SetCaption(core_.GetEntryName(isInOrOut, c, entry));
      b.SetTag(std::to_string(core_.GetEntryNumber(isInOrOut, c, entry)));
    } else {
      b.SetCaption("");
    }
    b.SetVisible(shown);
    if (isInOrOut)
      continue;
    const std::int16_t o = shown ? TagNumber(b.Tag()) : -1;
    core_.SetDisplaySlot(o, shown ? core_.GetOutputFirstLevel(o) : -1, lblButton[i].get(), static_cast<std::int16_t>(i));
    core_.RefreshDisplaySlot(static_cast<std::int16_t>(i));
    SSSplitter1[i]->SetVisible(shown);
  }
}

void SPGridForm::paging(bool sources, int which) {
  if ((sources ? selectedSrcCatBtn : selectedDstCatBtn) < 0)
    return;
  const int n = core_.GetCategorySize(sources, categoryOf(sources));
  std::int16_t& first = sources ? firstSrc : firstDst;
  switch (which) {
    case 0:
      first = 0;
      break;
    case 1:
      if (first < 1)
        return;
      first = static_cast<std::int16_t>(first < kPage + 1 ? 0 : first - kPage);
      break;
    case 2:
      first = static_cast<std::int16_t>(first + 2 * kPage - 1 < n ? first + kPage : std::max(n - kPage, 0));
      break;
    default:
      first = static_cast<std::int16_t>(std::max(n - kPage, 0));
      break;
  }
  ShowDevices(sources);
}

void SPGridForm::TakeBtn_Click() {
  if (!SrcPresetLabel.Caption().empty() && selectedDst != -1) {
    core_.TakeLevels();
    const std::int16_t source = core_.PendingSource.empty() ? -1 : core_.PendingSource[0];
    SrcPresetLabel.SetTag(std::to_string(source));
    SrcPresetLabel.SetCaption(core_.GetLogicalName(true, source));
  }
  takeDone = true;
}

}  // namespace suite::panels
