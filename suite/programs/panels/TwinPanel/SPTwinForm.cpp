#include "suite/programs/panels/TwinPanel/SPTwinForm.h"

#include <algorithm>
#include <system_error>

#include "cli/outputFile.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/panels/core/PanelFiles.h"

namespace suite::panels {

using platform::ui::services;

namespace {

// A source or destination button shows the entry at a position, or is emptied and hidden.
void ShowEntry(platform::ui::CommandButton& b, bool shown, const std::string& name, std::int16_t number) {
  if (shown) {
    b.SetCaption(name);
    b.SetTag(std::to_string(number));
    b.SetVisible(true);
  } else {
    b.SetCaption("");
    b.SetVisible(false);
  }
}

// A salvo line: the source's and the destination's names joined by "->" with no blanks, the
// blanks that pad a name to its field left out.
std::string SalvoText(const std::string& source, const std::string& destination) {
  const auto unpadded = [](const std::string& name) {
    const auto end = name.find_last_not_of(" \0", std::string::npos, 2);
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
  };
  return unpadded(source) + "->" + unpadded(destination);
}

}  // namespace

SPTwinForm::SPTwinForm(ConfigMgr& core, std::filesystem::path folder)
    : PanelWindow("SPTwinForm", core, std::move(folder), "Tarnwood SP-TWIN", "Salvo") {
  srcFrame.SetCaption("Source Entries");
  srcFrame.Move(120, 600, 4260, 5340);
  srcBtn = buttonArray("srcBtn", kPage, 3, &srcFrame, 120, 300, 1300, 570, 1350, 620, [this](int i) { srcBtn_Click(i); });
  dstFrame.SetCaption("Destination Entries");
  dstFrame.Move(7590, 600, 4260, 5340);
  dstBtn = buttonArray("dstBtn", kPage, 3, &dstFrame, 120, 300, 1300, 570, 1350, 620, [this](int i) { dstBtn_Click(i); });
  pagingColumn({&srcTopBtn, &SrcUpBtn, &SrcDownBtn, &srcBottomBtn}, 4500, 700, [this](int k) { paging(true, k); });
  pagingColumn({&dstTopBtn, &DstUpBtn, &DstDownBtn, &dstBottomBtn}, 6990, 700, [this](int k) { paging(false, k); });
  button(TakeBtn, "Take", 5100, 700, 1770, 600, [this] { TakeBtn_Click(); });
  button(salvoBtn, "Salvo Setup", 5100, 1360, 1770, 600, [this] { salvoBtn_Click(); });
  button(clearBtn, "Clear", 5100, 2020, 1770, 600, [this] { clearBtn_Click(); });
  button(MemBtn, "Mem", 5100, 2680, 1770, 600, [this] { MemBtn_Click(); });
  for (auto* b : {&TakeBtn, &salvoBtn, &clearBtn, &MemBtn}) b->SetForeColor(colour::Black);

  salvoFrame.SetCaption("Salvo");
  salvoFrame.Move(120, 6060, 11730, 2760);
  list.Move(120, 300, 9600, 2300);
  button(listUpBtn, "^", 9900, 300, 1600, 480, [this] { listUpBtn_Click(); });
  button(deleteBtn, "Delete", 9900, 860, 1600, 480, [this] { deleteBtn_Click(); });
  button(listDownBtn, "v", 9900, 1420, 1600, 480, [this] { listDownBtn_Click(); });
  button(clearListBtn, "Unselect", 9900, 1980, 1600, 480, [this] { clearListBtn_Click(); });
  salvoFrame.SetVisible(false);

  MemFrame.SetCaption("Memory");
  MemFrame.Move(120, 6060, 11730, 2760);
  NumBtn = buttonArray("NumBtn", kSalvoMemoryCount, 1, &MemFrame, 240, 300, 600, 480, 0, 600,
                       [this](int i) { NumBtn_Click(i); });
  for (int i = 0; i < kSalvoMemoryCount; ++i) {
    NumBtn[i]->SetCaption(std::to_string(i + 1));
    auto t = std::make_unique<platform::ui::TextBox>(*this, "NumText(" + std::to_string(i) + ")", &MemFrame);
    t->Move(960, 300 + i * 600, 5400, 480);
    t->on.Change.connect([this, i] {
      auto& box = *NumText[i];
      if (SalvoMemoryNameAllowed(box.Text()))
        shownNames_[i] = box.Text();
      else
        box.SetText(shownNames_[i]);
    });
    NumText.push_back(std::move(t));
  }
  shownNames_.assign(kSalvoMemoryCount, "");
  button(StoreRecallBtn, "Store", 6600, 300, 1800, 480, [this] { StoreRecallBtn_Click(); });
  button(ClearMemBtn, "Clear", 6600, 900, 1800, 480, [this] { ClearMemBtn_Click(); });
  MemFrame.SetVisible(false);

  on.Load.connect([this] { ReadSalvoMemories(); });
}

// --- The memories' file ---

std::filesystem::path SPTwinForm::memoryFile() const {
  return folder() / kSalvoMemoryFile;
}

void SPTwinForm::ReadSalvoMemories() {
  std::error_code ec;
  if (!std::filesystem::exists(memoryFile(), ec))
    salvoMemories = UnassignedSalvoMemories();
  else if (const auto text = std::filesystem::is_regular_file(memoryFile(), ec) ? ReadTextFile(memoryFile())
                                                                                : std::nullopt)
    salvoMemories = panels::ReadSalvoMemories(*text);
  else
    salvoMemories = EmptySalvoMemories();
  for (int i = 0; i < kSalvoMemoryCount; ++i) {
    // A name read from the file is shown as it is, even one the boxes would refuse to take.
    shownNames_[i] = salvoMemories[i].name;
    NumText[i]->SetText(salvoMemories[i].name);
  }
}

bool SPTwinForm::SaveSalvoMemories() {
  for (int i = 0; i < kSalvoMemoryCount; ++i) salvoMemories[i].name = NumText[i]->Text();
  std::string error;
  if (cli::replaceFile(memoryFile(), WriteSalvoMemories(salvoMemories), &error))
    return true;
  services().messageBox(
      {"Could not write the salvo memories: " + error, "", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Exclamation});
  return false;
}

// --- Start and drawing ---

void SPTwinForm::Setup() {
  selectedSrc = -1;
  const auto n = static_cast<std::size_t>(std::max<std::int16_t>(core_.OutputCount, 0));
  dstSelected.assign(n, false);
  dstInSalvo.assign(n, false);
  salvoSrc.assign(n, -1);
  ClearDestinationFlags();
  ShowEntryButtons(true);
  ShowEntryButtons(false);
  Show();
  SelectFirstDstEntry();
}

void SPTwinForm::ClearDestinationFlags() {
  std::fill(dstSelected.begin(), dstSelected.end(), false);
  std::fill(dstInSalvo.begin(), dstInSalvo.end(), false);
}

void SPTwinForm::SelectFirstDstEntry() {
  if (core_.OutputCount > 0)
    dstBtn_Click(0);
}

void SPTwinForm::ShowEntryButtons(bool isInOrOut) {
  for (int i = 0; i < kPage; ++i) {
    if (isInOrOut) {
      const int p = firstSrc + i;
      auto& b = *srcBtn[i];
      b.SetForeColor(p == selectedSrc ? colour::Yellow : colour::Black);
      const bool shown = p < core_.InputCount;
      ShowEntry(b, shown, shown ? core_.GetEntryNameAt(true, p) : "", shown ? core_.GetEntryNumberAt(true, p) : -1);
    } else {
      const int p = firstDst + i;
      auto& b = *dstBtn[i];
      const bool shown = p < core_.OutputCount;
      if (shown)
        b.SetForeColor((salvoMode ? dstInSalvo[p] : dstSelected[p]) ? colour::Yellow : colour::Black);
      ShowEntry(b, shown, shown ? core_.OutputNames[p] : "", shown ? core_.OutputNumbers[p] : -1);
    }
  }
  ShowScrollButtons(isInOrOut);
}

void SPTwinForm::ShowScrollButtons(bool sources) {
  const int count = sources ? core_.InputCount : core_.OutputCount;
  const int first = sources ? firstSrc : firstDst;
  if (sources)
    showPaging({&srcTopBtn, &SrcUpBtn, &SrcDownBtn, &srcBottomBtn}, first > 0, count >= first + kPage + 1);
  else
    showPaging({&dstTopBtn, &DstUpBtn, &DstDownBtn, &dstBottomBtn}, first > 0, count >= first + kPage + 1);
}

void SPTwinForm::paging(bool sources, int which) {
  const int count = sources ? core_.InputCount : core_.OutputCount;
  std::int16_t& first = sources ? firstSrc : firstDst;
  switch (which) {
    case 0:
      first = 0;
      break;
    case 1:
      first = static_cast<std::int16_t>(first < kPage ? 0 : first - kPage);
      break;
    case 2:
      if (first + kPage >= count)
        return;
      first = static_cast<std::int16_t>(first + kPage);
      if (first + kPage >= count)
        first = static_cast<std::int16_t>(count - kPage);
      break;
    default:
      first = static_cast<std::int16_t>(std::max(count - kPage, 0));
      break;
  }
  ShowEntryButtons(sources);
}

// --- Choices ---

void SPTwinForm::srcBtn_Click(int i) {
  selectedSrc = static_cast<std::int16_t>(firstSrc + i);
  ShowEntryButtons(true);
}

void SPTwinForm::append(SalvoEntry entry) {
  list.AddItem(entry.text);
  salvoList.push_back(std::move(entry));
}

void SPTwinForm::removeEntry(int index) {
  salvoList.erase(salvoList.begin() + index);
  list.RemoveItem(index);
}

void SPTwinForm::dstBtn_Click(int i) {
  const int p = firstDst + i;
  if (p >= core_.OutputCount)
    return;
  if (!salvoMode) {
    dstSelected[p] = !dstSelected[p];
  } else if (dstInSalvo[p]) {
    const auto it = std::find_if(salvoList.begin(), salvoList.end(), [p](const SalvoEntry& e) { return e.position == p; });
    if (it != salvoList.end())
      removeEntry(static_cast<int>(it - salvoList.begin()));
    dstInSalvo[p] = false;
  } else if (selectedSrc != -1) {
    append({SalvoText(core_.InputNames[selectedSrc], core_.OutputNames[p]), static_cast<std::int16_t>(p),
            core_.OutputNumbers[p], core_.InputNumbers[selectedSrc]});
    dstInSalvo[p] = true;
    salvoSrc[p] = core_.InputNumbers[selectedSrc];
  }
  ShowEntryButtons(false);
}

void SPTwinForm::salvoBtn_Click() {
  salvoMode = !salvoMode;
  salvoBtn.SetForeColor(salvoMode ? colour::Red : colour::Black);
  // The memory group, while open, takes the place of the salvo group.
  salvoFrame.SetVisible(salvoMode && !MemFrame.Visible());
  ShowEntryButtons(false);
  ShowEntryButtons(true);
}

void SPTwinForm::clearBtn_Click() {
  ClearDestinationFlags();
  selectedSrc = -1;
  salvoList.clear();
  list.Clear();
  ShowEntryButtons(true);
  ShowEntryButtons(false);
}

void SPTwinForm::TakeBtn_Click() {
  if (salvoMode) {
    for (const auto& e : salvoList)
      core_.SwitchOnLevelSet(e.position, e.position >= 0 ? salvoSrc[e.position] : e.input, e.output);
    return;
  }
  if (selectedSrc == -1)
    return;
  const std::int16_t input = core_.InputNumbers[selectedSrc];
  selectedSrc = -1;
  for (std::int16_t p = 0; p < core_.OutputCount; ++p)
    if (dstSelected[p]) {
      dstSelected[p] = false;
      core_.SwitchOnLevelSet(p, input, core_.OutputNumbers[p]);
    }
  ShowEntryButtons(true);
  ShowEntryButtons(false);
}

// --- The salvo list ---

void SPTwinForm::listUpBtn_Click() {
  const int n = list.ListCount(), at = list.ListIndex();
  if (at == -1 && n > 0)
    list.SetListIndex(n - 1);
  else if (at > 0)
    list.SetListIndex(at - 1);
}

void SPTwinForm::listDownBtn_Click() {
  const int n = list.ListCount(), at = list.ListIndex();
  if (at == -1 && n > 0)
    list.SetListIndex(0);
  else if (at >= 0 && at < n - 1)
    list.SetListIndex(at + 1);
}

void SPTwinForm::deleteBtn_Click() {
  const int at = list.ListIndex();
  if (at < 0 || at >= static_cast<int>(salvoList.size()))
    return;
  if (const auto p = salvoList[at].position; p >= 0)
    dstInSalvo[p] = false;
  ShowEntryButtons(false);
  removeEntry(at);
  const int n = list.ListCount();
  list.SetListIndex(n == 0 ? -1 : std::min(at, n - 1));
}

void SPTwinForm::clearListBtn_Click() {
  list.SetListIndex(-1);
}

// --- The memories ---

void SPTwinForm::MemBtn_Click() {
  if (!MemFrame.Visible()) {
    MemFrame.SetVisible(true);
    salvoFrame.SetVisible(false);
    MemBtn.SetForeColor(colour::Yellow);
    NumBtn_Click(0);
    return;
  }
  MemBtn.SetForeColor(colour::Black);
  for (auto& b : NumBtn) b->SetForeColor(colour::Black);
  StoreRecallBtn.SetForeColor(colour::Black);
  MemFrame.SetVisible(false);
  if (!salvoMode)
    salvoBtn_Click();
  salvoFrame.SetVisible(true);
}

void SPTwinForm::NumBtn_Click(int i) {
  selectedMemory = i + 1;
  for (int k = 0; k < kSalvoMemoryCount; ++k) NumBtn[k]->SetForeColor(k == i ? colour::Yellow : colour::Black);
  const bool assigned = NumText[i]->Text() != kNotAssigned;
  ClearMemBtn.SetForeColor(assigned ? colour::Yellow : colour::Black);
  StoreRecallBtn.SetCaption(assigned ? "Recall" : "Store");
  StoreRecallBtn.SetForeColor(colour::Yellow);
}

void SPTwinForm::StoreRecallBtn_Click() {
  const int m = selectedMemory - 1;
  auto& memory = salvoMemories[m];
  if (StoreRecallBtn.Caption() != "Recall") {
    memory.entries.clear();
    for (const auto& e : salvoList)
      memory.entries.push_back({e.position >= 0 ? salvoSrc[e.position] : e.input, e.output});
    if (NumText[m]->Text() == kNotAssigned)
      NumText[m]->SetText("Salvo  " + std::to_string(selectedMemory));
    SaveSalvoMemories();
  } else {
    clearBtn_Click();
    for (const auto& e : memory.entries) {
      const std::int16_t p = e.output >= 0 && e.output < static_cast<int>(core_.OutputPosition.size())
                                 ? core_.OutputPosition[e.output]
                                 : -1;
      append({SalvoText(core_.GetLogicalName(true, e.input), core_.GetLogicalName(false, e.output)), p, e.output,
              e.input});
      if (p >= 0) {
        salvoSrc[p] = e.input;
        dstInSalvo[p] = true;
      }
    }
    ShowEntryButtons(false);
  }
  MemBtn_Click();
}

void SPTwinForm::ClearMemBtn_Click() {
  NumText[selectedMemory - 1]->SetText(kNotAssigned);
  StoreRecallBtn.SetCaption("Store");
  StoreRecallBtn.SetForeColor(colour::Yellow);
  ClearMemBtn.SetForeColor(colour::Black);
}

void SPTwinForm::backBtn_Click() {
  SaveSalvoMemories();
  PanelWindow::backBtn_Click();
}

}  // namespace suite::panels
