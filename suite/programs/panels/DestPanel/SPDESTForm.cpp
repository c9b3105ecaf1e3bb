#include "suite/programs/panels/DestPanel/SPDESTForm.h"

#include <algorithm>

namespace suite::panels {

SPDESTForm::SPDESTForm(ConfigMgr& core, std::filesystem::path folder)
    : PanelWindow("SPDESTForm", core, std::move(folder), "Tarnwood SP-DEST", "Source/Destination") {
  statusFrame.Move(4200, 600, 7650, 1740);
  display(Label1, "PRESET", SrcLabel, colour::Green, 120, 120, 2400);
  display(Label2, "STATUS", CurrentSrcLabel, colour::Yellow, 2640, 120, 2400);
  display(Label3, "DESTINATION", DstLabel, colour::Yellow, 5160, 120, 2400);
  CurrentSrcLabel.SetCaption("???");
  DstLabel.SetCaption("???");
  for (auto* l : {&SrcLabel, &CurrentSrcLabel, &DstLabel}) l->SetTag("-1");
  button(takeBtn, "Take", 120, 1080, 2400, 540, [this] { takeBtn_Click(); });
  button(ChangeSrcBtn, "Source", 2640, 1080, 2400, 540, [this] { ChangeSrcBtn_Click(); });
  button(ChangeDstBtn, "Destination", 5160, 1080, 2400, 540, [this] { ChangeDstBtn_Click(); });
  takeBtn.SetForeColor(colour::Green);

  CatFrame.SetCaption("Categories");
  CatFrame.Move(120, 600, 3960, 8250);
  catBtn = buttonArray("catBtn", kButtons, 3, &CatFrame, 120, 300, 1200, 900, 1260, 990, [this](int i) { catBtn_Click(i); });
  DeviceFrame.SetCaption("Entries");
  DeviceFrame.Move(4200, 2460, 7650, 6390);
  deviceBtn = buttonArray("deviceBtn", kButtons, 4, &DeviceFrame, 120, 300, 1560, 900, 1620, 1000,
                          [this](int i) { deviceBtn_Click(i); });
  pagingColumn({&topBtn, &UpBtn, &DownBtn, &bottomBtn}, 6780, 300, [this](int k) { paging(k); });
}

std::int16_t SPDESTForm::category() const {
  return currentCategoryButton < 0 ? -1 : TagNumber(catBtn[currentCategoryButton]->Tag());
}

void SPDESTForm::Setup() {
  enterMode(Mode::Source);
  selectedEntry = currentCategoryButton = sourceCategory = destCategory = sourceEntry = destEntry = -1;
  pageOffset = 0;
  FillEntryButtons();
  Show();
  enterMode(Mode::Destination);
  catBtn[0]->click();
  deviceBtn[0]->click();
}

void SPDESTForm::ResetForm() {
  ChangeSrcBtn.SetForeColor(colour::Black);
  ChangeDstBtn.SetForeColor(colour::Black);
  CatFrame.SetVisible(false);
  DeviceFrame.SetVisible(false);
}

void SPDESTForm::UpdateStatus() {
  const std::int16_t out = TagNumber(DstLabel.Tag());
  const std::int16_t source = core_.RefreshStatusLabel(out, CurrentSrcLabel);
  CurrentSrcLabel.SetTag(std::to_string(source));
  const std::int16_t f = core_.router() ? core_.router()->GetRouterStatusFlag(out, core_.GetOutputFirstLevel(out)) : 0;
  CurrentSrcLabel.SetCaption((f & 0x0080) ? std::string(ConfigMgr::kNoSource) : core_.GetLogicalName(true, source));
}

void SPDESTForm::ChangeSrcBtn_Click() {
  enterMode(Mode::Source);
}

void SPDESTForm::ChangeDstBtn_Click() {
  enterMode(Mode::Destination);
}

void SPDESTForm::enterMode(Mode m) {
  if (m == Mode::Destination && takeDone)
    SrcLabel.SetCaption("");
  mode = m;
  ChangeSrcBtn.SetForeColor(m == Mode::Source ? colour::Yellow : colour::Black);
  ChangeDstBtn.SetForeColor(m == Mode::Destination ? colour::Yellow : colour::Black);
  CatFrame.SetCaption(m == Mode::Source ? "Source Categories" : "Destination Categories");
  CatFrame.SetVisible(true);
  if (currentCategoryButton >= 0)
    catBtn[currentCategoryButton]->SetForeColor(colour::Black);
  FillCategoryButtons();
  for (auto& b : deviceBtn) b->SetVisible(false);
  for (auto* b : {&topBtn, &UpBtn, &DownBtn, &bottomBtn}) b->SetVisible(false);
}

void SPDESTForm::FillCategoryButtons() {
  const bool side = input();
  const std::int32_t n = core_.GetCategoryCount(side);
  int b = 0;
  for (std::int32_t c = 0; c < kButtons && c < n; ++c) {
    const auto cat = static_cast<std::int16_t>(c);
    if (core_.GetCategorySize(side, cat) <= 0)
      continue;
    catBtn[b]->SetCaption(core_.GetCategoryName(side, cat));
    catBtn[b]->SetTag(std::to_string(c));
    catBtn[b]->SetVisible(true);
    ++b;
  }
  for (; b < kButtons; ++b) catBtn[b]->SetVisible(false);
}

void SPDESTForm::catBtn_Click(int i) {
  DeviceFrame.SetVisible(true);
  if (currentCategoryButton >= 0)
    catBtn[currentCategoryButton]->SetForeColor(colour::Black);
  catBtn[i]->SetForeColor(colour::Yellow);
  currentCategoryButton = static_cast<std::int16_t>(i);
  pageOffset = 0;
  selectedEntry = -1;
  FillEntryButtons();
  if (mode == Mode::Source)
    takeDone = false;
  if (core_.GetCategorySize(input(), category()) == 1)
    deviceBtn[0]->click();
}

void SPDESTForm::UpdatePageButtons() {
  if (currentCategoryButton < 0)
    return;
  const int n = core_.GetCategorySize(input(), category());
  showPaging({&topBtn, &UpBtn, &DownBtn, &bottomBtn}, pageOffset > 0, n >= pageOffset + kButtons + 1);
}

void SPDESTForm::FillEntryButtons() {
  if (currentCategoryButton < 0)
    return;
  UpdatePageButtons();
  const bool side = input();
  const std::int16_t c = category();
  const int n = core_.GetCategorySize(side, c);
  for (int i = 0; i < kButtons; ++i) {
    const int e = i + pageOffset;
    auto& b = *deviceBtn[i];
    b.SetForeColor(e == selectedEntry ? colour::Yellow : colour::Black);
    if (e < n) {
      b.SetCaption(core_.GetEntryName(side, c, static_cast<std::int16_t>(e)));
      b.SetTag(std::to_string(core_.GetEntryNumber(side, c, static_cast<std::int16_t>(e))));
      b.SetVisible(true);
    } else {
      b.SetCaption("");
      b.SetVisible(false);
    }
  }
}

void SPDESTForm::paging(int which) {
  const int n = core_.GetCategorySize(input(), category());
  const std::int16_t before = pageOffset;
  switch (which) {
    case 0:
      pageOffset = 0;
      FillEntryButtons();
      return;
    case 1:
      if (pageOffset >= 1)
        pageOffset = static_cast<std::int16_t>(std::max(pageOffset - kButtons, 0));
      break;
    case 2:
      if (pageOffset < n - kButtons)
        pageOffset = static_cast<std::int16_t>(std::min(pageOffset + kButtons, n - kButtons));
      break;
    default:
      if (pageOffset < n - kButtons)
        pageOffset = static_cast<std::int16_t>(n - kButtons);
      break;
  }
  if (pageOffset != before)
    FillEntryButtons();
}

void SPDESTForm::deviceBtn_Click(int i) {
  selectedEntry = static_cast<std::int16_t>(i + pageOffset);
  auto& b = *deviceBtn[i];
  if (mode == Mode::Destination) {
    DstLabel.SetCaption(b.Caption());
    DstLabel.SetTag(b.Tag());
    destCategory = category();
    destEntry = selectedEntry;
    core_.SelectDestination(destCategory, destEntry, CurrentSrcLabel);
    if (!SrcLabel.Caption().empty())
      core_.PresetSourceAll(sourceCategory, sourceEntry);
  } else {
    SrcLabel.SetCaption(b.Caption());
    SrcLabel.SetTag(b.Tag());
    sourceCategory = category();
    sourceEntry = selectedEntry;
    core_.PresetSourceAll(sourceCategory, sourceEntry);
  }
  FillEntryButtons();
}

void SPDESTForm::takeBtn_Click() {
  if (SrcLabel.Caption().empty() || destEntry == -1)
    return;
  core_.TakeLevels();
  const std::int16_t source = core_.PendingSource.empty() ? -1 : core_.PendingSource[0];
  SrcLabel.SetTag(std::to_string(source));
  SrcLabel.SetCaption(core_.GetLogicalName(true, source));
  takeDone = true;
}

}  // namespace suite::panels
