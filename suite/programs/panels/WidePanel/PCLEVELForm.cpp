#include "suite/programs/panels/WidePanel/PCLEVELForm.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/panels/core/Backgnd.h"
#include "suite/programs/panels/core/Launcher.h"

namespace suite::panels {

using controls::LevelSetKind;
using platform::ui::CommandButton;
using platform::ui::services;

namespace {

std::int16_t Number(const std::string& text) {
  std::int16_t v = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : -1;
}

template <typename T>
bool Inside(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size());
}

const char* ModeText(std::int16_t mode) {
  return mode == 6 ? "MIX" : mode == 5 ? "REVERSE" : "NORMAL";
}

}  // namespace

PCLEVELForm::PCLEVELForm(ConfigMgr& core, std::filesystem::path folder)
    : Form("PCLEVELForm"), launcherFolder(ProgramFolder()), core_(core), folder_(std::move(folder)) {
  SetCaption("Tarnwood Full-Function Control Panel");
  SetClientSize(12000, 7800);
  SetStartUpPosition(2);
  SetBackColor(colour::Grey);

  SSPanel1.SetCaption("Full Function");
  SSPanel1.SetFontBold(true);
  SSPanel1.SetFontSize(14);
  SSPanel1.SetBorderStyle(1);
  SSPanel1.SetAlignment(2);
  SSPanel1.Move(120, 60, 3000, 480);
  Label4.SetCaption("Tarnwood");
  Label4.SetFontBold(true);
  Label4.SetFontSize(14);
  Label4.Move(3360, 60, 3000, 480);
  backBtn.SetCaption("Back");
  backBtn.Move(10680, 60, 1200, 420);
  backBtn.on.Click.connect([this] { backBtn_Click(); });

  CatFrame.SetCaption("Categories");
  CatFrame.Move(120, 600, 5400, 2460);
  for (int i = 0; i < kCategoryButtons; ++i) {
    auto b = std::make_unique<CommandButton>(*this, "catBtn(" + std::to_string(i) + ")", &CatFrame);
    b->Move(120 + (i % 4) * 1300, 300 + (i / 4) * 520, 1260, 480);
    b->SetForeColor(colour::Black);
    b->on.Click.connect([this, i] { catBtn_Click(i); });
    catBtn.push_back(std::move(b));
  }
  DeviceFrame.SetCaption("Entries");
  DeviceFrame.Move(120, 3180, 5400, 3660);
  for (int i = 0; i < kEntryButtons; ++i) {
    auto b = std::make_unique<CommandButton>(*this, "deviceBtn(" + std::to_string(i) + ")", &DeviceFrame);
    b->Move(120 + (i % 3) * 1560, 300 + (i / 3) * 660, 1500, 600);
    b->SetForeColor(colour::Black);
    b->on.Click.connect([this, i] { deviceBtn_Click(i); });
    deviceBtn.push_back(std::move(b));
  }
  struct Scroll {
    CommandButton& button;
    const char* picture;
    void (PCLEVELForm::*handler)();
  } scrolls[] = {{topBtn, "|<", &PCLEVELForm::topBtn_Click},
                 {UpBtn, "<", &PCLEVELForm::UpBtn_Click},
                 {DownBtn, ">", &PCLEVELForm::DownBtn_Click},
                 {bottomBtn, ">|", &PCLEVELForm::bottomBtn_Click}};
  for (int i = 0; i < 4; ++i) {
    scrolls[i].button.SetCaption(scrolls[i].picture);
    scrolls[i].button.Move(4860, 300 + i * 840, 420, 600);
    scrolls[i].button.on.Click.connect([this, h = scrolls[i].handler] { (this->*h)(); });
  }

  MainFrame.Move(5640, 600, 6240, 1680);
  struct Column {
    platform::ui::Label& heading;
    const char* caption;
    platform::ui::Label& value;
    CommandButton& button;
    const char* buttonCaption;
  } columns[] = {{Label2, "PRESET", SrcLabel, takeBtn, "Take"},
                 {Label1, "STATUS", CurrentSrcLabel, ChangeSrcBtn, "Source"},
                 {Label3, "DESTINATION", DstLabel, ChangeDstBtn, "Destination"}};
  for (int i = 0; i < 3; ++i) {
    columns[i].heading.SetCaption(columns[i].caption);
    columns[i].heading.SetAlignment(2);
    columns[i].heading.Move(120 + i * 2040, 180, 1920, 300);
    columns[i].value.SetBackColor(colour::Black);
    columns[i].value.SetForeColor(colour::Yellow);
    columns[i].value.SetAlignment(2);
    columns[i].value.SetFontBold(true);
    columns[i].value.Move(120 + i * 2040, 480, 1920, 480);
    columns[i].button.SetCaption(columns[i].buttonCaption);
    columns[i].button.Move(120 + i * 2040, 1080, 1920, 480);
  }
  CurrentSrcLabel.SetCaption("???");
  DstLabel.SetCaption("???");
  DstLabel.SetTag("-1");
  takeBtn.on.Click.connect([this] { takeBtn_Click(); });
  ChangeSrcBtn.on.Click.connect([this] { ChangeSrcBtn_Click(); });
  ChangeDstBtn.on.Click.connect([this] { ChangeDstBtn_Click(); });

  levelsFrame.SetCaption("Levels");
  levelsFrame.Move(5640, 2340, 6240, 2460);
  for (int i = 0; i < kStrips; ++i) {
    const std::string n = "(" + std::to_string(i) + ")";
    auto cell = std::make_unique<platform::ui::SplitterCell>(*this, "SSSplitterLevel" + n, &levelsFrame);
    cell->Move(120 + i * 1500, 300, 1440, 1560);
    cell->SetSplitPosition(480);
    auto status = std::make_unique<platform::ui::Label>(*this, "lblStatus" + n, &cell->UpperPane());
    status->Move(0, 0, 1440, 480);
    status->SetBorderStyle(1);
    status->SetAlignment(2);
    auto label = std::make_unique<platform::ui::Label>(*this, "levelLabel" + n, &cell->LowerPane());
    label->Move(0, 0, 1440, 480);
    label->SetBorderStyle(1);
    label->SetAlignment(2);
    auto button = std::make_unique<CommandButton>(*this, "levelBtn" + n, &cell->LowerPane());
    button->Move(0, 540, 1440, 480);
    button->on.Click.connect([this, i] { levelBtn_Click(i); });
    for (auto* clickable : {status.get(), label.get()}) clickable->on.Click.connect([this, i] { levelBtn_Click(i); });
    SSSplitterLevel.push_back(std::move(cell));
    lblStatus.push_back(std::move(status));
    levelLabel.push_back(std::move(label));
    levelBtn.push_back(std::move(button));
  }
  clearAllBtn.SetCaption("Clear All");
  clearAllBtn.Move(120, 1920, 1200, 420);
  clearAllBtn.on.Click.connect([this] { clearAllBtn_Click(); });
  lessBtn.SetCaption("<<");
  lessBtn.Move(1440, 1920, 600, 420);
  lessBtn.on.Click.connect([this] { lessBtn_Click(); });
  moreBtn.SetCaption(">>");
  moreBtn.Move(2160, 1920, 600, 420);
  moreBtn.on.Click.connect([this] { moreBtn_Click(); });
  checkPresetBtn.SetCaption("Check Preset");
  checkPresetBtn.Move(4680, 1920, 1440, 420);
  checkPresetBtn.on.Click.connect([this] { arm(PresetAction::Check); });
  levelsFrame.SetVisible(false);

  presetsFrame.SetCaption("Direct-Take Presets");
  presetsFrame.Move(5640, 4860, 6240, 1620);
  for (int p = 0; p < kPresetCount; ++p) {
    auto b = std::make_unique<CommandButton>(*this, "presetBtn(" + std::to_string(p) + ")", &presetsFrame);
    b->Move(120 + (p % 4) * 1500, 300 + (p / 4) * 440, 1440, 400);
    b->on.Click.connect([this, p] { presetBtn_Click(p); });
    presetBtn.push_back(std::move(b));
  }
  presetsFrame.SetVisible(false);

  MemFrame.SetCaption("Memory");
  MemFrame.Move(5640, 2340, 6240, 4140);
  for (int i = 0; i < kMemories; ++i) {
    const std::string n = "(" + std::to_string(i) + ")";
    auto b = std::make_unique<CommandButton>(*this, "NumBtn" + n, &MemFrame);
    b->SetCaption(std::to_string(i + 1));
    b->Move(240, 360 + i * 600, 600, 480);
    b->on.Click.connect([this, i] { NumBtn_Click(i); });
    auto t = std::make_unique<platform::ui::TextBox>(*this, "NumText" + n, &MemFrame);
    t->SetText("Memory " + std::to_string(i + 1));
    t->SetMaxLength(kMemoryNameLength);
    t->Move(960, 360 + i * 600, 4200, 480);
    t->on.GotFocus.connect([this, i] { NumBtn_Click(i); });
    NumBtn.push_back(std::move(b));
    NumText.push_back(std::move(t));
  }
  storeBtn.SetCaption("Store");
  storeBtn.Move(240, 3000, 1500, 480);
  storeBtn.on.Click.connect([this] { storeBtn_Click(); });
  recallBtn.SetCaption("Recall");
  recallBtn.Move(1920, 3000, 1500, 480);
  recallBtn.on.Click.connect([this] { recallBtn_Click(); });
  clearBtn.SetCaption("Clear");
  clearBtn.Move(3600, 3000, 1500, 480);
  clearBtn.on.Click.connect([this] { clearBtn_Click(); });
  MemFrame.SetVisible(false);

  Frame2.SetCaption("Functions");
  Frame2.Move(5640, 6540, 6240, 1140);
  audioModeBtn.SetCaption("Audio Modes");
  audioModeBtn.Move(120, 300, 1260, 420);
  audioModeBtn.on.Click.connect([this] { audioModeBtn_Click(); });
  memBtn.SetCaption("Memory");
  memBtn.Move(1440, 300, 1260, 420);
  memBtn.on.Click.connect([this] { memBtn_Click(); });
  presetsBtn.SetCaption("Presets");
  // The mode buttons' white text on a face of the window's grey, where it reads.
  for (auto* mode : {&audioModeBtn, &memBtn, &presetsBtn}) mode->SetBackColor(colour::Grey);
  presetsBtn.Move(2760, 300, 1260, 420);
  presetsBtn.on.Click.connect([this] { presetsBtn_Click(); });
  loadBtn.SetCaption("Load");
  loadBtn.Move(4080, 300, 960, 420);
  loadBtn.on.Click.connect([this] { arm(PresetAction::Load); });
  unloadBtn.SetCaption("Unload");
  unloadBtn.Move(5100, 300, 1020, 420);
  unloadBtn.on.Click.connect([this] { arm(PresetAction::Unload); });
  presetsLabel.SetCaption("PRESET CONTROL");
  presetsLabel.SetAlignment(2);
  presetsLabel.Move(4080, 780, 2040, 300);
  for (auto* hidden : {&loadBtn, &unloadBtn}) {
    hidden->SetVisible(false);
    hidden->SetEnabled(false);
  }
  presetsLabel.SetVisible(false);
  SrcLabel.SetForeColor(colour::Yellow);
  paintModes();
  paintActions();
}

PCLEVELForm::~PCLEVELForm() = default;

// --- State painted into colours ---

void PCLEVELForm::paintModes() {
  ChangeDstBtn.SetForeColor(selectMode == SelectMode::Destination ? colour::Yellow : colour::Black);
  ChangeSrcBtn.SetForeColor(selectMode == SelectMode::Source ? colour::Yellow : colour::Black);
  audioModeBtn.SetForeColor(audioModeOn ? colour::Red : colour::White);
  audioModeBtn.SetTag(std::to_string(audioModeState));
  memBtn.SetForeColor(memoryModeOn ? colour::Red : colour::White);
  presetsBtn.SetForeColor(presetsModeOn ? colour::Red : colour::White);
  takeBtn.SetForeColor(colour::Green);
}

void PCLEVELForm::paintActions() {
  loadBtn.SetForeColor(presetAction == PresetAction::Load ? colour::Yellow : colour::Black);
  unloadBtn.SetForeColor(presetAction == PresetAction::Unload ? colour::Yellow : colour::Black);
  checkPresetBtn.SetForeColor(presetAction == PresetAction::Check ? colour::Yellow : colour::Black);
}

std::int16_t PCLEVELForm::categoryOf(int button) const {
  return button >= 0 && button < kCategoryButtons ? Number(catBtn[button]->Tag()) : -1;
}

std::int16_t PCLEVELForm::destination() const {
  return Number(DstLabel.Tag());
}

std::string PCLEVELForm::activeLevelSetName() {
  return core_.ActiveLevelSet ? core_.ActiveLevelSet->GetSetName() : "";
}

// --- The window's start and the public operations ---

void PCLEVELForm::emptyPresets() {
  for (auto& p : presets) p = {"", "", std::vector<std::int16_t>(std::max<int>(core_.SwitcherLevelCount, 0), -1)};
}

void PCLEVELForm::Setup() {
  dstCategory = dstEntry = selectedCatBtn = selectedEntry = -1;
  firstEntry = 0;
  firstLevel = 0;
  emptyPresets();
  LoadLevels();
  RefreshPresetButtons();
  ShowEntries();
  DstLabel.SetCaption("");
  DstLabel.SetTag("-1");
  levelsShown = false;
  lessBtn.SetVisible(false);
  moreBtn.SetVisible(false);
  ClearLevelStatus();
  ToggleLevelsView();
  Show();
  SelectFirstDestination();
}

void PCLEVELForm::SelectFirstDestination() {
  ChangeDstBtn_Click();
  catBtn_Click(0);
  deviceBtn_Click(0);
}

void PCLEVELForm::UpdateStatus() {
  const std::int16_t out = destination();
  const std::int16_t source = core_.RefreshStatusLabel(out, CurrentSrcLabel);
  CurrentSrcLabel.SetTag(std::to_string(source));
  const std::int16_t f = core_.router()->GetRouterStatusFlag(out, core_.StatusLabelLevel);
  CurrentSrcLabel.SetCaption((f & 0x0080) ? std::string(ConfigMgr::kNoSource) : core_.GetLogicalName(true, source));
}

void PCLEVELForm::ResetForm() {
  selectMode = SelectMode::None;
  paintModes();
  CatFrame.SetVisible(false);
  DeviceFrame.SetVisible(false);
}

void PCLEVELForm::backBtn_Click() {
  core_.UnloadRouter();
  core_.form().Unload();
  StartLauncher(launcherFolder);
  Unload();
  if (backdrop)
    backdrop->Unload();
}

// --- Destination and source choice ---

void PCLEVELForm::ChangeDstBtn_Click() {
  if (audioModeOn || selectMode == SelectMode::Destination)
    return;
  KeepAllLevels();
  if (memoryModeOn)
    memBtn_Click();
  if (presetsModeOn)
    presetsBtn_Click();
  memBtn.SetEnabled(false);
  presetsBtn.SetEnabled(false);
  audioModeBtn.SetEnabled(false);
  checkPresetBtn.SetVisible(false);
  if (takeDone)
    ClearLevels();
  selectMode = SelectMode::Destination;
  paintModes();
  CatFrame.SetCaption("Destination Categories");
  CatFrame.SetVisible(true);
  SetEntriesCaption(0);
  if (selectedCatBtn >= 0)
    catBtn[selectedCatBtn]->SetForeColor(colour::Black);
  ShowCategories(false);
  HideEntries();
}

void PCLEVELForm::ChangeSrcBtn_Click() {
  if (audioModeOn || selectMode == SelectMode::Source)
    return;
  KeepAllLevels();
  SetEntriesCaption(2);
  memBtn.SetEnabled(true);
  presetsBtn.SetEnabled(true);
  audioModeBtn.SetEnabled(true);
  checkPresetBtn.SetVisible(true);
  selectMode = SelectMode::Source;
  paintModes();
  CatFrame.SetCaption("Source Categories");
  CatFrame.SetVisible(true);
  if (selectedCatBtn >= 0) {
    catBtn[selectedCatBtn]->SetForeColor(colour::Black);
    selectedEntry = -1;
  }
  ShowCategories(true);
  HideEntries();
}

void PCLEVELForm::ShowCategories(bool isInput) {
  int k = 0;
  const std::int32_t count = core_.GetCategoryCount(isInput);
  for (std::int32_t c = 0; c < count && k < kCategoryButtons; ++c) {
    const auto category = static_cast<std::int16_t>(c);
    if (core_.GetCategorySize(isInput, category) > 0) {
      catBtn[k]->SetCaption(core_.GetCategoryName(isInput, category));
      catBtn[k]->SetTag(std::to_string(c));
      catBtn[k]->SetVisible(true);
      ++k;
    }
  }
  for (; k < kCategoryButtons; ++k) catBtn[k]->SetVisible(false);
}

void PCLEVELForm::catBtn_Click(int i) {
  if (audioModeOn)
    return;
  const bool side = sourceSide();
  const std::int16_t category = categoryOf(i);
  const std::int16_t n = core_.GetCategorySize(side, category);
  if (n <= 0)
    return;
  DeviceFrame.SetVisible(true);
  if (selectedCatBtn >= 0)
    catBtn[selectedCatBtn]->SetForeColor(colour::Black);
  catBtn[i]->SetForeColor(colour::Yellow);
  selectedCatBtn = static_cast<std::int16_t>(i);
  firstEntry = 0;
  selectedEntry = -1;
  ShowEntries();
  if (side)
    takeDone = false;
  if (n == 1)
    deviceBtn_Click(0);
}

void PCLEVELForm::ShowEntries() {
  if (selectedCatBtn == -1) {
    for (auto& b : deviceBtn) b->SetVisible(false);
    return;
  }
  ShowScrollButtons();
  const bool side = sourceSide();
  const std::int16_t category = categoryOf(selectedCatBtn);
  const std::int16_t n = core_.GetCategorySize(side, category);
  for (int j = 0; j < kEntryButtons; ++j) {
    auto& b = *deviceBtn[j];
    const int p = firstEntry + j;
    if (p == selectedEntry)
      b.SetForeColor(levelsFrame.Visible() && b.Caption() == levelLabel[0]->Caption() && LevelsSplit()
                         ? colour::Red
                         : colour::Yellow);
    else
      b.SetForeColor(colour::Black);
    if (p < n) {
      const auto entry = static_cast<std::int16_t>(p);
      b.SetCaption(core_.GetEntryName(side, category, entry));
      b.SetTag(std::to_string(core_.GetEntryNumber(side, category, entry)));
      b.SetVisible(true);
    } else {
      b.SetCaption("");
      b.SetVisible(false);
    }
  }
}

void PCLEVELForm::ShowScrollButtons() {
  if (selectedCatBtn == -1)
    return;
  const std::int16_t n = core_.GetCategorySize(sourceSide(), categoryOf(selectedCatBtn));
  topBtn.SetVisible(firstEntry > 0);
  UpBtn.SetVisible(firstEntry > 0);
  bottomBtn.SetVisible(firstEntry + kEntryButtons < n);
  DownBtn.SetVisible(firstEntry + kEntryButtons < n);
}

void PCLEVELForm::HideEntries() {
  for (auto& b : deviceBtn) b->SetVisible(false);
  for (auto* b : {&topBtn, &UpBtn, &DownBtn, &bottomBtn}) b->SetVisible(false);
}

void PCLEVELForm::topBtn_Click() {
  firstEntry = 0;
  ShowEntries();
}

void PCLEVELForm::UpBtn_Click() {
  if (firstEntry >= 1)
    firstEntry = static_cast<std::int16_t>(std::max(firstEntry - kEntryButtons, 0));
  ShowEntries();
}

void PCLEVELForm::DownBtn_Click() {
  const std::int16_t n = core_.GetCategorySize(sourceSide(), categoryOf(selectedCatBtn));
  if (firstEntry + kEntryButtons < n) {
    firstEntry = static_cast<std::int16_t>(firstEntry + kEntryButtons);
    if (n - firstEntry < kEntryButtons)
      firstEntry = static_cast<std::int16_t>(n - kEntryButtons);
  }
  ShowEntries();
}

void PCLEVELForm::bottomBtn_Click() {
  if (selectedCatBtn >= 0) {
    const std::int16_t n = core_.GetCategorySize(sourceSide(), categoryOf(selectedCatBtn));
    if (firstEntry < n - kEntryButtons)
      firstEntry = static_cast<std::int16_t>(n - kEntryButtons);
  }
  ShowEntries();
}

void PCLEVELForm::deviceBtn_Click(int i) {
  if (audioModeOn)
    return;
  auto& b = *deviceBtn[i];
  if (selectMode == SelectMode::Destination) {
    DstLabel.SetCaption(b.Caption());
    DstLabel.SetTag(b.Tag());
    // The destination's category is taken with its entry, so that the pair always names
    // the destination the label shows (a later category click alone changes neither).
    dstCategory = categoryOf(selectedCatBtn);
    dstEntry = static_cast<std::int16_t>(i + firstEntry);
    core_.SelectDestination(dstCategory, dstEntry, CurrentSrcLabel);
    if (core_.LevelSetChanged) {
      LoadLevels();
      RefreshPresetButtons();
    }
    ClearLevels();
    core_.RefreshDisplaySlots();
  } else {
    sourceEntry(Number(b.Tag()), b.Caption());
  }
  selectedEntry = static_cast<std::int16_t>(i + firstEntry);
  ShowEntries();
}

void PCLEVELForm::SetEntriesCaption(int mode) {
  if (mode == 1)
    mode = AllLevelsKept() ? 2 : 3;
  DeviceFrame.SetCaption(mode == 2   ? "Source Entries: Change All Levels"
                         : mode == 3 ? "Source Entries: Change Selected Levels"
                                     : "Destination Entries");
}

// --- Levels ---

void PCLEVELForm::LoadLevels() {
  auto& set = *core_.ActiveLevelSet;
  numLevels = std::max<int>(set.ask(LevelSetKind::NumLevels), 0);
  const std::size_t n = numLevels + 1;
  levelSrc.assign(n, -1);
  savedLevelSrc.assign(n, -2);
  levelAudioMode.assign(n, 1);
  levelSrcName.assign(n, "");
  savedLevelName.assign(n, "");
  levelName.assign(n, "");
  KeepAllLevels();
  for (int i = 0; i < numLevels; ++i) levelName[i] = set.ask(LevelSetKind::LevelName, static_cast<std::int16_t>(i));
}

void PCLEVELForm::KeepAllLevels() {
  std::fill(savedLevelSrc.begin(), savedLevelSrc.end(), -2);
}

bool PCLEVELForm::AllLevelsKept() const {
  for (int i = 0; i < numLevels; ++i)
    if (savedLevelSrc[i] != -2)
      return false;
  return true;
}

bool PCLEVELForm::LevelsDiffer() const {
  for (int i = 1; i < numLevels; ++i)
    if (levelSrc[i] != levelSrc[i - 1])
      return true;
  return false;
}

bool PCLEVELForm::LevelsSplit() const {
  return LevelsDiffer() && numLevels > 0 && levelSrc[0] != -1;
}

void PCLEVELForm::ClearLevels() {
  for (int i = 0; i < numLevels; ++i) {
    levelSrc[i] = -1;
    levelSrcName[i].clear();
    levelAudioMode[i] = 1;
  }
  audioModeState = -1;
  paintModes();
  KeepAllLevels();
  ShowLevels();
  ShowPresetSource();
}

void PCLEVELForm::ShowLevels() {
  if (!levelsFrame.Visible())
    return;
  services().loop().processEvents();
  for (int i = 0; i < kStrips; ++i) {
    const int level = firstLevel + i;
    if (level < numLevels) {
      levelLabel[i]->SetCaption(levelSrcName[level]);
      levelBtn[i]->SetCaption(levelName[level]);
      SSSplitterLevel[i]->SetVisible(true);
      core_.SetDisplaySlot(destination(), Inside(core_.LevelNumbers, level) ? core_.LevelNumbers[level] : -1,
                           lblStatus[i].get(), static_cast<std::int16_t>(i));
    } else {
      SSSplitterLevel[i]->SetVisible(false);
      levelLabel[i]->SetCaption("");
      levelBtn[i]->SetCaption("");
      core_.SetDisplaySlot(-1, -1, lblStatus[i].get(), static_cast<std::int16_t>(i));
    }
  }
  levelsFrame.SetCaption("Levels (" + std::to_string(core_.ActiveLevelSet->ask(LevelSetKind::NumLevels)) + " Total)");
  lessBtn.SetVisible(firstLevel != 0);
  moreBtn.SetVisible(firstLevel + kStrips < numLevels);
}

void PCLEVELForm::lessBtn_Click() {
  firstLevel = std::max(firstLevel - kStrips, 0);
  audioModeOn ? ShowAudioModes() : ShowLevels();
  core_.RefreshDisplaySlots();
}

void PCLEVELForm::moreBtn_Click() {
  if (firstLevel + kStrips < numLevels)
    firstLevel += kStrips;
  audioModeOn ? ShowAudioModes() : ShowLevels();
  core_.RefreshDisplaySlots();
}

void PCLEVELForm::ClearLevelStatus() {
  for (int i = 0; i < kStrips; ++i) core_.SetDisplaySlot(-1, -1, lblStatus[i].get(), static_cast<std::int16_t>(i));
}

void PCLEVELForm::sourceEntry(std::int16_t number, const std::string& name) {
  if (AllLevelsKept()) {
    for (int i = 0; i < numLevels; ++i) {
      levelSrc[i] = number;
      levelSrcName[i] = name;
      levelAudioMode[i] = 1;
    }
  } else {
    for (int i = 0; i < numLevels; ++i)
      if (savedLevelSrc[i] != -2 && levelSrc[i] == -1) {
        levelSrc[i] = number;
        levelSrcName[i] = name;
        levelAudioMode[i] = 1;
        savedLevelSrc[i] = -2;
      }
    SetEntriesCaption(2);
  }
  ShowLevels();
  ShowPresetSource();
  takeDone = false;
}

void PCLEVELForm::levelBtn_Click(int i) {
  const int level = firstLevel + i;
  if (audioModeState == -1) {
    takeDone = false;
    if (level < numLevels && core_.ActiveLevelSet->ask(LevelSetKind::CanBreak, static_cast<std::int16_t>(level))) {
      if (savedLevelSrc[level] == -2) {
        SetEntriesCaption(3);
        savedLevelSrc[level] = levelSrc[level];
        savedLevelName[level] = levelSrcName[level];
        levelSrc[level] = -1;
        levelSrcName[level].clear();
      } else {
        levelSrc[level] = savedLevelSrc[level];
        levelSrcName[level] = savedLevelName[level];
        savedLevelSrc[level] = -2;
        SetEntriesCaption(1);
      }
    }
    ShowLevels();
    ShowPresetSource();
    ShowEntries();
  } else if (audioModeState == 1 && !levelBtn[i]->Caption().empty() && level < numLevels) {
    const std::string now = levelLabel[i]->Caption();
    const std::int16_t next = now == "NORMAL" ? 6 : now == "MIX" ? 5 : now == "REVERSE" ? 1 : 0;
    if (next != 0) {
      levelAudioMode[level] = next;
      levelLabel[i]->SetCaption(ModeText(next));
    }
  }
}

void PCLEVELForm::ShowPresetSource() {
  if (LevelsDiffer()) {
    for (int i = 0; i < numLevels; ++i)
      if (!levelSrcName[i].empty()) {
        SrcLabel.SetCaption(levelSrcName[i]);
        break;
      }
    return;
  }
  SrcLabel.SetForeColor(colour::Green);
  SrcLabel.SetCaption(numLevels > 0 ? levelSrcName[0] : "");
}

void PCLEVELForm::ToggleLevelsView() {
  SetEntriesCaption(2);
  if (levelsFrame.Visible()) {
    levelsFrame.SetVisible(false);
    levelsShown = false;
    if (!AllLevelsKept()) {
      for (int i = 0; i < numLevels; ++i)
        if (savedLevelSrc[i] != -2) {
          levelSrc[i] = savedLevelSrc[i];
          levelSrcName[i] = savedLevelName[i];
          savedLevelSrc[i] = -2;
        }
      SetEntriesCaption(2);
    }
    return;
  }
  selectedEntry = -1;
  ShowPresetSource();
  ShowEntries();
  if (memoryModeOn)
    memBtn_Click();
  levelsFrame.SetVisible(true);
  services().loop().processEvents();
  levelsShown = true;
  takeDone = false;
  ShowLevels();
}

void PCLEVELForm::audioModeBtn_Click() {
  if (audioModeOn) {
    audioModeOn = false;
    checkPresetBtn.SetVisible(true);
    audioModeState = -1;
    paintModes();
    ShowLevels();
    return;
  }
  if (presetsModeOn)
    presetsBtn_Click();
  else if (memoryModeOn)
    memBtn_Click();
  audioModeState =
      std::any_of(levelSrc.begin(), levelSrc.begin() + numLevels, [](std::int16_t s) { return s >= 0; }) ? 1 : 0;
  audioModeOn = true;
  if (levelsShown)
    ShowAudioModes();
  checkPresetBtn.SetVisible(false);
  paintModes();
}

void PCLEVELForm::ShowAudioModes() {
  for (int i = 0; i < kStrips; ++i) {
    const int level = firstLevel + i;
    if (level < numLevels && Inside(core_.LevelNumbers, level)) {
      const std::int16_t switcherLevel = core_.LevelNumbers[level];
      const std::string d = core_.form().SwitcherDescription.AudioMode(switcherLevel);
      if (d != "L" && d != "R") {
        levelLabel[i]->SetCaption("");
        levelBtn[i]->SetCaption("");
      } else {
        levelBtn[i]->SetCaption(levelName[level]);
        if (audioModeState == 1) {
          levelLabel[i]->SetCaption(ModeText(levelAudioMode[level]));
        } else {
          const std::string t =
              RouterForm::GetLockProtectStatus(core_.router()->GetRouterStatusFlag(destination(), switcherLevel));
          levelLabel[i]->SetCaption(t == " M" ? "MIX" : t == " R" ? "REVERSE" : "NORMAL");
        }
      }
      SSSplitterLevel[i]->SetVisible(true);
      core_.SetDisplaySlot(destination(), switcherLevel, lblStatus[i].get(), static_cast<std::int16_t>(i));
    } else {
      SSSplitterLevel[i]->SetVisible(false);
      levelLabel[i]->SetCaption("");
      levelBtn[i]->SetCaption("");
      core_.SetDisplaySlot(-1, -1, lblStatus[i].get(), static_cast<std::int16_t>(i));
    }
  }
  lessBtn.SetVisible(firstLevel != 0);
  moreBtn.SetVisible(firstLevel + kStrips < numLevels);
}

// --- Take and Clear All ---

void PCLEVELForm::takeBtn_Click() {
  const bool audio = audioModeOn;
  KeepAllLevels();
  SetEntriesCaption(2);
  if (!SrcLabel.Caption().empty() && destination() >= 0) {
    core_.SelectDestination(dstCategory, dstEntry, CurrentSrcLabel);
    const int levels = std::min<int>(numLevels, core_.LevelCount);
    for (int i = 0; i < levels; ++i) {
      core_.PendingSource[i] = levelSrc[i];
      levelSrc[i] = core_.CurrentSource[i];
      core_.PendingMode[i] = levelAudioMode[i];
      levelAudioMode[i] = core_.CurrentMode[i];
    }
    audio ? core_.TakeLevelsWithModes() : core_.TakeLevels();
    for (int j = 0; j < numLevels; ++j) levelSrcName[j] = core_.GetLogicalName(true, levelSrc[j]);
    if (levelsShown)
      ShowLevels();
    ShowPresetSource();
    takeDone = true;
    selectedEntry = -1;
    ShowEntries();
  }
  if (audio)
    audioModeBtn_Click();
}

void PCLEVELForm::clearAllBtn_Click() {
  if (audioModeOn)
    audioModeBtn_Click();
  SetEntriesCaption(2);
  ClearLevels();
  selectedEntry = -1;
  ShowEntries();
}

// --- Presets ---

void PCLEVELForm::RefreshPresetButton(int p) {
  auto& b = *presetBtn[p];
  const auto& preset = presets[p];
  b.SetCaption(preset.name);
  b.SetForeColor(colour::Black);
  if (preset.levelSet != activeLevelSetName()) {
    b.SetForeColor(colour::Yellow);
    return;
  }
  auto source = [&](int level) {
    const std::int16_t l = Inside(core_.LevelNumbers, level) ? core_.LevelNumbers[level] : -1;
    return Inside(preset.sources, l) ? preset.sources[l] : std::int16_t(-1);
  };
  for (int i = 1; i < numLevels; ++i)
    if (source(i) != source(i - 1)) {
      b.SetForeColor(colour::Red);
      break;
    }
}

void PCLEVELForm::RefreshPresetButtons() {
  for (int p = 0; p < kPresetCount; ++p) RefreshPresetButton(p);
}

void PCLEVELForm::arm(PresetAction action) {
  presetAction = presetAction == action ? PresetAction::None : action;
  paintActions();
}

void PCLEVELForm::presetBtn_Click(int p) {
  switch (presetAction) {
    case PresetAction::Unload:
      UnloadPreset(p);
      break;
    case PresetAction::Load:
      LoadPreset(p);
      break;
    case PresetAction::Check:
      LoadPresetLevels(p);
      break;
    case PresetAction::None:
      DirectTake(p);
      return;
  }
  presetAction = PresetAction::None;
  paintActions();
}

void PCLEVELForm::UnloadPreset(int p) {
  presets[p] = {"", "", std::vector<std::int16_t>(std::max<int>(core_.SwitcherLevelCount, 0), -1)};
  RefreshPresetButton(p);
}

void PCLEVELForm::LoadPreset(int p) {
  const std::string name = SrcLabel.Caption();
  if (!name.empty() && name != "???") {
    auto& preset = presets[p];
    preset.name = name;
    preset.levelSet = activeLevelSetName();
    preset.sources.assign(std::max<int>(core_.SwitcherLevelCount, 0), -1);
    for (int j = 0; j < numLevels; ++j)
      if (Inside(core_.LevelNumbers, j) && Inside(preset.sources, core_.LevelNumbers[j]))
        preset.sources[core_.LevelNumbers[j]] = levelSrc[j];
  } else {
    services().beep();
  }
  RefreshPresetButton(p);
}

void PCLEVELForm::LoadPresetLevels(int p) {
  const auto& preset = presets[p];
  if (preset.name.empty()) {
    services().beep();
    return;
  }
  for (int i = 0; i < numLevels; ++i) {
    const std::int16_t l = Inside(core_.LevelNumbers, i) ? core_.LevelNumbers[i] : -1;
    levelSrc[i] = Inside(preset.sources, l) ? preset.sources[l] : std::int16_t(-1);
    levelSrcName[i] = core_.GetLogicalName(true, levelSrc[i]);
  }
  ShowLevels();
  ShowPresetSource();
}

void PCLEVELForm::DirectTake(int p) {
  if (presetBtn[p]->Caption().empty() || core_.SelectedOutput == -1) {
    services().beep();
    return;
  }
  std::vector<std::int16_t> levels, inputs, outputs;
  const auto& sources = presets[p].sources;
  for (std::size_t l = 0; l < sources.size(); ++l)
    if (sources[l] != -1) {
      levels.push_back(static_cast<std::int16_t>(l));
      inputs.push_back(sources[l]);
      outputs.push_back(core_.SelectedOutput);
    }
  if (levels.empty())
    return;
  try {
    core_.router()->RouterControl.Take(static_cast<std::int16_t>(levels.size()), levels, inputs, outputs);
  } catch (const std::exception&) {
    services().messageBox({"Error Sending a Switch", kTitle});
  }
}

void PCLEVELForm::presetsBtn_Click() {
  if (presetsModeOn) {
    presetsFrame.SetVisible(false);
    presetsModeOn = false;
    for (auto* b : {&loadBtn, &unloadBtn}) {
      b->SetEnabled(false);
      b->SetVisible(false);
    }
    presetsLabel.SetVisible(false);
    checkPresetBtn.SetVisible(false);
  } else {
    if (memoryModeOn)
      memBtn_Click();
    else if (audioModeOn)
      audioModeBtn_Click();
    presetsFrame.SetVisible(true);
    presetsModeOn = true;
    presetsLabel.SetVisible(true);
    for (auto* b : {&loadBtn, &unloadBtn}) {
      b->SetVisible(true);
      b->SetEnabled(true);
    }
    checkPresetBtn.SetVisible(true);
  }
  paintModes();
}

// --- Memories ---

std::filesystem::path PCLEVELForm::memoryFile(int n) const {
  return folder_ / MemoryFileNameOf(n);
}

bool PCLEVELForm::memoryAssigned(int n) const {
  return NumText[n - 1]->Text() != kNotAssigned;
}

void PCLEVELForm::readMemoryList() {
  for (int n = 1; n <= kMemories; ++n) {
    auto& box = *NumText[n - 1];
    memoryRefused[n - 1] = false;
    std::error_code ec;
    if (!std::filesystem::exists(memoryFile(n), ec)) {
      box.SetText(kNotAssigned);
    } else {
      const auto text = ReadTextFile(memoryFile(n));
      const auto name = text ? MemoryFileName(*text) : std::nullopt;
      if (!name) {
        // A file that cannot be read is no memory of this panel.
        box.SetText(kNotAssigned);
        memoryRefused[n - 1] = true;
      } else if (!ReadMemoryFile(*text, core_.SwitcherLevelCount, core_.SwitcherInputCount)) {
        box.SetText(*name + kOtherSet);
        memoryRefused[n - 1] = true;
      } else {
        box.SetText(*name);
      }
    }
    memoryListed[n - 1] = box.Text();
  }
}

void PCLEVELForm::memBtn_Click() {
  readMemoryList();
  NumBtn[0]->SetForeColor(colour::Yellow);
  if (memoryModeOn) {
    MemFrame.SetVisible(false);
    memoryModeOn = false;
    paintModes();
    if (!levelsShown)
      ToggleLevelsView();
  } else {
    if (presetsModeOn)
      presetsBtn_Click();
    else if (audioModeOn)
      audioModeBtn_Click();
    if (levelsShown)
      ToggleLevelsView();
    MemFrame.SetVisible(true);
    memoryModeOn = true;
    paintModes();
  }
  NumBtn_Click(0);
}

void PCLEVELForm::NumBtn_Click(int i) {
  selectedMemory = i + 1;
  for (int k = 0; k < kMemories; ++k) NumBtn[k]->SetForeColor(k == i ? colour::Yellow : colour::Black);
  const bool assigned = memoryAssigned(selectedMemory);
  recallBtn.SetVisible(assigned);
  clearBtn.SetVisible(assigned);
  storeBtn.SetForeColor(assigned ? colour::Red : colour::Black);
}

void PCLEVELForm::storeBtn_Click() {
  const int n = selectedMemory;
  auto& box = *NumText[n - 1];
  const std::string before = box.Text();
  if (before == kNotAssigned || before.empty())
    box.SetText("Memory " + std::to_string(n));
  std::string name = box.Text();
  // A refused file listed under its name keeps that name, not the note added to it.
  if (memoryRefused[n - 1] && name == memoryListed[n - 1] && name.ends_with(kOtherSet))
    name.resize(name.size() - std::strlen(kOtherSet));
  // Written beside the file and then put in its place, so that a failed store leaves the
  // memory as it was.
  const auto target = memoryFile(n);
  auto partial = target;
  partial += ".new";
  std::string failure;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out)
      failure = std::strerror(errno);
    else {
      out << WriteMemoryFile(name, presets);
      out.close();
      if (!out)
        failure = std::strerror(errno);
    }
  }
  std::error_code ec;
  if (failure.empty()) {
    std::filesystem::rename(partial, target, ec);
    if (ec)
      failure = ec.message();
  }
  if (!failure.empty()) {
    std::filesystem::remove(partial, ec);
    box.SetText(before);
    services().messageBox({"Could not store the memory in " + target.string() + ": " + failure, kTitle,
                           platform::ui::Buttons::Ok, platform::ui::MessageIcon::Exclamation});
    return;
  }
  box.SetText(name);
  memoryRefused[n - 1] = false;
  memoryListed[n - 1] = name;
  NumBtn_Click(n - 1);
}

void PCLEVELForm::recallBtn_Click() {
  const int n = selectedMemory;
  std::error_code ec;
  if (!std::filesystem::exists(memoryFile(n), ec)) {
    clearBtn_Click();
    services().messageBox({"You must first STORE the new name before the RECALL information is available",
                           "Operation Error", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Information});
    return;
  }
  const auto text = ReadTextFile(memoryFile(n));
  const auto memory = text && !memoryRefused[n - 1]
                          ? ReadMemoryFile(*text, core_.SwitcherLevelCount, core_.SwitcherInputCount)
                          : std::nullopt;
  if (!memory) {
    services().messageBox({"Memory " + std::to_string(n) +
                               " was not stored for this configuration's levels and inputs and cannot be recalled",
                           "Operation Error", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Information});
    return;
  }
  presets = memory->presets;
  RefreshPresetButtons();
  presetsBtn_Click();
}

void PCLEVELForm::clearBtn_Click() {
  const int n = selectedMemory;
  SetEntriesCaption(2);
  std::error_code ec;
  std::filesystem::remove(memoryFile(n), ec);
  NumText[n - 1]->SetText(kNotAssigned);
  memoryRefused[n - 1] = false;
  memoryListed[n - 1] = kNotAssigned;
  NumBtn_Click(n - 1);
}

}  // namespace suite::panels
