#include "suite/programs/panels/core/ConfigMgr.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace suite::panels {

using controls::InputSetKind;
using controls::LevelSetKind;
using controls::OutputSetKind;

namespace {

std::string Lower(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

bool SameSet(const std::string& a, const std::string& b) {
  return NormalisedSetName(a) == NormalisedSetName(b);
}

template <typename T>
bool Inside(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size());
}

void ShowError(const std::exception& e) {
  platform::ui::services().messageBox({suite::clientkit::WithServerRemedy(e.what(), e, program_invocation_short_name), ""});
}

}  // namespace

std::string NormalisedSetName(const std::string& name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  const auto last = name.find_last_not_of(' ');
  return Lower(name.substr(first, last - first + 1));
}

std::int16_t ConfigMgr::OwnPanel() {
  // The set names as the panel table compares them: without case, blanks or extension.
  const auto name = [](const std::string& text) { return NormalisedSetName(text.substr(0, text.find('.'))); };
  try {
    const std::string input = name(form_.InputSet.GetSetName()), output = name(form_.OutputSet.GetSetName()),
                      level = name(form_.LevelSet.GetSetName());
    const std::int16_t panels = form_.KPDTable.NumPanels();
    for (std::int16_t p = 0; p < panels; ++p) {
      if (name(form_.KPDTable.PanelInputSetName(p)) == input && name(form_.KPDTable.PanelOutputSetName(p)) == output &&
          name(form_.KPDTable.PanelLevelSetName(p)) == level)
        return p;
    }
  } catch (const std::exception&) {
    // No panel table to read: the router control server's own panel setting stands.
  }
  return -1;
}

ConfigMgr::ConfigMgr(ConfigMgrForm& form) : endProgram([] { std::exit(0); }), form_(form) {}

ConfigMgr::~ConfigMgr() = default;

void ConfigMgr::SetInputSetName(const std::string& name) {
  form_.InputSet.SetName(name);
}
void ConfigMgr::SetOutputSetName(const std::string& name) {
  form_.OutputSet.SetName(name);
}
void ConfigMgr::SetLevelSetName(const std::string& name) {
  form_.LevelSet.SetName(name);
}

void ConfigMgr::LoadConfiguration() {
  StatusLabelLevel = -1;
  SelectedOutput = -1;
  DisplaySlotsReady = false;
  ResponseShown = false;
  LevelCount = 0;
  InputCount = form_.InputSet.ask(InputSetKind::NumEntries);
  OutputCount = form_.OutputSet.ask(OutputSetKind::NumEntries);
  SwitcherLevelCount = form_.SwitcherDescription.NumLevels();
  LevelIndexOfSwitcherLevel.assign(std::max<int>(SwitcherLevelCount, 0), -1);
  SwitcherOutputCount = form_.SwitcherOutput.NumOutputs();
  SwitcherInputCount = form_.SwitcherInput.NumInputs();
  if (!router_) {
    router_ = std::make_unique<RouterForm>(*this);
    router_->Load();
  }
  router_->RouterControl.SetPanel(OwnPanel());
  ActiveLevelSet = &form_.LevelSet;
  InitLevels();
  LevelSetChanged = false;

  LevelSets.clear();
  LevelSetCount = 0;
  AddLevelSet(form_.LevelSet);

  // The output set, category by category; an entry's level set is loaded once, the first
  // time an entry names it.
  OutputNumbers.clear();
  OutputNames.clear();
  OutputEntryIndex.clear();
  OutputCategoryNumber.clear();
  OutputLevelSetIndex.clear();
  const std::int16_t outputPages = form_.OutputSet.ask(OutputSetKind::NumPages);
  OutputCategoryStart.assign(std::max<int>(outputPages, 0), -1);
  for (std::int16_t c = 0; c < outputPages; ++c) {
    const std::int16_t n = form_.OutputSet.ask(OutputSetKind::PageEntries, c);
    if (n <= 0)
      continue;
    OutputCategoryStart[c] = static_cast<std::int16_t>(OutputNumbers.size());
    for (std::int16_t i = 0; i < n; ++i) {
      const std::string s = NormalisedSetName(form_.OutputSet.ask(OutputSetKind::EntryLevelSet, c, i));
      std::int16_t record = 0;
      if (!s.empty()) {
        const auto found =
            std::find_if(LevelSets.begin(), LevelSets.end(), [&](const LevelSetInfo& r) { return r.Name == s; });
        if (found != LevelSets.end()) {
          record = static_cast<std::int16_t>(found - LevelSets.begin());
        } else {
          record = LevelSetCount;
          form_.TmpLevelSet.SetName(s);
          AddLevelSet(form_.TmpLevelSet);
        }
      }
      OutputLevelSetIndex.push_back(record);
      OutputNumbers.push_back(form_.OutputSet.ask(OutputSetKind::EntryOutput, c, i));
      OutputNames.push_back(form_.OutputSet.ask(OutputSetKind::EntryName, c, i));
      OutputEntryIndex.push_back(i);
      OutputCategoryNumber.push_back(c);
    }
  }
  // The walk is what the tables hold: a set whose entry count differs from the sum of its
  // pages' entries is met with the entries its pages list.
  OutputCount = static_cast<std::int16_t>(OutputNumbers.size());

  InputNumbers.clear();
  InputNames.clear();
  const std::int16_t inputPages = form_.InputSet.ask(InputSetKind::NumPages);
  InputCategoryStart.assign(std::max<int>(inputPages, 0), -1);
  for (std::int16_t c = 0; c < inputPages; ++c) {
    const std::int16_t n = form_.InputSet.ask(InputSetKind::PageEntries, c);
    if (n <= 0)
      continue;
    InputCategoryStart[c] = static_cast<std::int16_t>(InputNumbers.size());
    for (std::int16_t i = 0; i < n; ++i) {
      InputNumbers.push_back(form_.InputSet.ask(InputSetKind::EntryInput, c, i));
      InputNames.push_back(form_.InputSet.ask(InputSetKind::EntryName, c, i));
    }
  }
  InputCount = static_cast<std::int16_t>(InputNumbers.size());

  // The name lists and position maps; the first position of a number wins.
  auto fill = [](platform::ui::ListBox& list, const std::vector<std::string>& names,
                 const std::vector<std::int16_t>& numbers, std::vector<std::int16_t>& position, std::int16_t size) {
    list.Clear();
    for (const auto& name : names) list.AddItem(name);
    position.assign(std::max<int>(size, 0), -1);
    for (int k = static_cast<int>(numbers.size()) - 1; k >= 0; --k)
      if (Inside(position, numbers[k]))
        position[numbers[k]] = static_cast<std::int16_t>(k);
  };
  fill(form_.logicalInput2NameList, InputNames, InputNumbers, InputPosition, SwitcherInputCount);
  fill(form_.logicalOutput2NameList, OutputNames, OutputNumbers, OutputPosition, SwitcherOutputCount);
}

void ConfigMgr::AddLevelSet(controls::LevelSetTableCtl& control) {
  LevelSetInfo r;
  const std::int16_t n = control.ask(LevelSetKind::NumLevels);
  r.Name = NormalisedSetName(control.GetSetName());
  for (std::int16_t i = 0; i < n; ++i) r.Levels.push_back(control.ask(LevelSetKind::LogicalLevel, i));
  LevelSets.push_back(std::move(r));
  ++LevelSetCount;
}

std::int32_t ConfigMgr::GetCategoryCount(bool isInput) {
  return isInput ? form_.InputSet.ask(InputSetKind::NumPages) : form_.OutputSet.ask(OutputSetKind::NumPages);
}

std::int16_t ConfigMgr::GetCategorySize(bool isInput, std::int16_t category) {
  if (category < 0 || category >= GetCategoryCount(isInput))
    return 0;
  return isInput ? form_.InputSet.ask(InputSetKind::PageEntries, category)
                 : form_.OutputSet.ask(OutputSetKind::PageEntries, category);
}

std::string ConfigMgr::GetCategoryName(bool isInput, std::int16_t category) {
  return isInput ? form_.InputSet.ask(InputSetKind::PageName, category)
                 : form_.OutputSet.ask(OutputSetKind::PageName, category);
}

std::string ConfigMgr::GetEntryName(bool isInput, std::int16_t category, std::int16_t index) {
  return isInput ? form_.InputSet.ask(InputSetKind::EntryName, category, index)
                 : form_.OutputSet.ask(OutputSetKind::EntryName, category, index);
}

std::int16_t ConfigMgr::GetEntryNumber(bool isInput, std::int16_t category, std::int16_t index) {
  return isInput ? form_.InputSet.ask(InputSetKind::EntryInput, category, index)
                 : form_.OutputSet.ask(OutputSetKind::EntryOutput, category, index);
}

std::string ConfigMgr::GetLogicalName(bool isInput, std::int16_t number) const {
  const auto& position = isInput ? InputPosition : OutputPosition;
  if (number == -1 || !Inside(position, number))
    return "";
  const int p = position[number];
  if (p == -1)
    return "";
  return (isInput ? form_.logicalInput2NameList : form_.logicalOutput2NameList).List(p);
}

controls::LevelSetTableCtl& ConfigMgr::activeLevelSet() {
  if (!ActiveLevelSet)
    throw std::logic_error("the panel configuration is not loaded");
  return *ActiveLevelSet;
}

void ConfigMgr::resetLevels() {
  const std::size_t n = std::max<int>(LevelCount, 0);
  PendingSource.assign(n, -1);
  CurrentSource.assign(n, 0);
  LevelNumbers.assign(n, 0);
  PendingMode.assign(n, 1);
  CurrentMode.assign(n, 1);
  std::fill(LevelIndexOfSwitcherLevel.begin(), LevelIndexOfSwitcherLevel.end(), -1);
}

void ConfigMgr::InitLevels() {
  auto& set = activeLevelSet();
  LevelCount = set.ask(LevelSetKind::NumLevels);
  StatusLabelLevel = LevelCount > 0 ? set.ask(LevelSetKind::LogicalLevel, 0) : -1;
  resetLevels();
  for (std::int16_t i = 0; i < LevelCount; ++i) {
    const std::int16_t m = set.ask(LevelSetKind::LogicalLevel, i);
    if (Inside(LevelIndexOfSwitcherLevel, m))
      LevelIndexOfSwitcherLevel[m] = i;
    LevelNumbers[i] = m;
  }
}

int ConfigMgr::LevelIndexOf(std::int16_t switcherLevel) const {
  return Inside(LevelIndexOfSwitcherLevel, switcherLevel) ? LevelIndexOfSwitcherLevel[switcherLevel] : -1;
}

void ConfigMgr::SelectDestination(std::int16_t category, std::int16_t index, platform::ui::Label& label) {
  auto& ui = platform::ui::services();
  const int p = Inside(OutputCategoryStart, category) ? OutputCategoryStart[category] + index : -1;
  if (!Inside(OutputNumbers, p)) {
    ui.messageBox(
        {"Can't find any outputs in the first 16 categories of your output set.  You may not be able to select a "
         "destination",
         ""});
    return;
  }
  const std::int16_t output = OutputNumbers[p];
  const std::string previous = activeLevelSet().GetSetName();
  LevelSetChanged = false;
  const LevelSetInfo& r = LevelSets[OutputLevelSetIndex[p]];
  if (SameSet(form_.LevelSet.GetSetName(), r.Name)) {
    ActiveLevelSet = &form_.LevelSet;
  } else {
    if (!SameSet(form_.OutputLevelSet.GetSetName(), r.Name)) {
      try {
        form_.OutputLevelSet.SetName(r.Name);
      } catch (const std::exception&) {
        ui.messageBox(
            {"GUI Panels found an output level set in the current output set that was not referenced in "
             "the KPD Devices Table.  Can't get information about the set.",
             ""});
        ui.messageBox(
            {"Please make sure that all level sets referenced in an output set are also referenced in the "
             "KPD Devices Table.",
             ""});
        endProgram();
        return;
      }
    }
    ActiveLevelSet = &form_.OutputLevelSet;
  }
  LevelSetChanged = !SameSet(r.Name, previous);
  SelectedOutput = output;
  LevelCount = static_cast<std::int16_t>(r.Levels.size());
  StatusLabelLevel = r.Levels.empty() ? -1 : r.Levels[0];
  resetLevels();
  auto& set = *ActiveLevelSet;
  auto& router = *router_;
  for (std::int16_t i = 0; i < LevelCount; ++i) {
    const std::int16_t m = set.ask(LevelSetKind::LogicalLevel, i);
    CurrentSource[i] = router.RouterStatus.RoutedInput(SelectedOutput, m);
    if (Inside(LevelIndexOfSwitcherLevel, m))
      LevelIndexOfSwitcherLevel[m] = i;
    LevelNumbers[i] = m;
    const std::string t = RouterForm::GetLockProtectStatus(router.GetRouterStatusFlag(SelectedOutput, m));
    CurrentMode[i] = t == " M" ? 6 : t == " R" ? 5 : 1;
  }
  StatusLabel = &label;
  const std::int16_t tag = CurrentSource.empty() ? -1 : CurrentSource[0];
  label.SetTag(std::to_string(tag));
  const std::int16_t f = router.GetRouterStatusFlag(SelectedOutput, StatusLabelLevel);
  label.SetCaption((f & 0x0080) ? std::string(kNoSource)
                                : GetLogicalName(true, tag) + RouterForm::GetLockProtectStatus(f));
}

bool ConfigMgr::IsLevelInLevelSet(std::int16_t level) {
  auto& set = activeLevelSet();
  const std::int16_t n = set.ask(LevelSetKind::NumLevels);
  for (std::int16_t i = 0; i < n; ++i)
    if (set.ask(LevelSetKind::LogicalLevel, i) == level)
      return true;
  return false;
}

void ConfigMgr::take(bool withModes) {
  auto& set = activeLevelSet();
  std::vector<std::int16_t> levels, inputs, outputs, modes, sixth;
  for (std::int16_t i = 0; i < LevelCount; ++i) {
    if (PendingSource[i] != -1) {
      outputs.push_back(SelectedOutput);
      inputs.push_back(PendingSource[i]);
      levels.push_back(set.ask(LevelSetKind::LogicalLevel, i));
      if (withModes) {
        modes.push_back(PendingMode[i]);
        sixth.push_back(99);
        PendingSource[i] = CurrentSource[i];
        CurrentSource[i] = inputs.back();
        PendingMode[i] = CurrentMode[i];
        CurrentMode[i] = modes.back();
        continue;
      }
    } else if (withModes) {
      PendingSource[i] = CurrentSource[i];
      CurrentSource[i] = -1;
      PendingMode[i] = CurrentMode[i];
      CurrentMode[i] = 1;
      continue;
    }
    PendingSource[i] = CurrentSource[i];
  }
  if (levels.empty())
    return;
  const auto n = static_cast<std::int16_t>(levels.size());
  try {
    if (withModes)
      router_->RouterControl.TakeWithModes(n, levels, inputs, outputs, modes, sixth);
    else
      router_->RouterControl.Take(n, levels, inputs, outputs);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void ConfigMgr::TakeLevels() {
  take(false);
}

void ConfigMgr::TakeLevelsWithModes() {
  take(true);
}

std::string ConfigMgr::statusText(std::int16_t output, std::int16_t level, std::int16_t input) {
  const std::int16_t f = router_->GetRouterStatusFlag(output, level);
  return (f & 0x0080) ? std::string(kNoSource) : GetLogicalName(true, input) + RouterForm::GetLockProtectStatus(f);
}

std::int16_t ConfigMgr::RefreshStatusLabel(std::int16_t output, platform::ui::Label& label) {
  StatusLabel = &label;
  const std::int16_t input = router_->RouterStatus.RoutedInput(output, StatusLabelLevel);
  if (SelectedOutput == -1)
    label.SetCaption(GetLogicalName(true, input));
  else
    label.SetCaption(statusText(SelectedOutput, StatusLabelLevel, input));
  label.SetTag(std::to_string(input));
  return input;
}

std::string ConfigMgr::ResponseWord(std::int16_t code) {
  switch (code) {
    case 7:
      return "LOCKED";
    case 8:
      return "EXCLUDED";
    case 9:
      return "PASSWORD";
    case 10:
    case 19:
      return "PROTECTED";
    case 25:
      return "PATHS FULL";
    default:
      return "";
  }
}

void ConfigMgr::ShowSwitchResponse(std::int16_t output, std::int16_t, std::int16_t level, std::int16_t, std::int16_t,
                                   std::int16_t code, std::int16_t, double) {
  if (ResponseShown || output != SelectedOutput || !IsLevelInLevelSet(level))
    return;
  if (const std::string word = ResponseWord(code); !word.empty()) {
    if (StatusLabel)
      StatusLabel->SetCaption(word);
    ResponseShown = true;
  }
  auto& timer = router_->MsgTimer;
  if (!timer.Enabled())
    timer.SetEnabled(true);
  if (timer.Enabled())
    timer.SetInterval(kResponseMs);
}

void ConfigMgr::RedimDisplayArray(std::int16_t count) {
  if (count < 0) {
    platform::ui::services().messageBox({"Invalid count " + std::to_string(count) + ".", "RedimDisplayArray",
                                         platform::ui::Buttons::Ok, platform::ui::MessageIcon::Critical});
    DisplaySlotsReady = false;
    return;
  }
  DisplaySlots.assign(count, DisplaySlot{});
  DisplaySlotsReady = true;
}

void ConfigMgr::SetDisplaySlot(std::int16_t output, std::int16_t level, platform::ui::Label* label, std::int16_t slot) {
  if (DisplaySlotsReady && Inside(DisplaySlots, slot))
    DisplaySlots[slot] = {output, level, label};
}

void ConfigMgr::RefreshDisplaySlots() {
  if (!DisplaySlotsReady)
    return;
  for (std::size_t s = 0; s < DisplaySlots.size(); ++s) RefreshDisplaySlot(static_cast<std::int16_t>(s));
}

void ConfigMgr::RefreshDisplaySlot(std::int16_t s) {
  // A slot never given a label is skipped.
  if (!DisplaySlotsReady || !Inside(DisplaySlots, s) || !DisplaySlots[s].Label)
    return;
  auto& slot = DisplaySlots[s];
  if (slot.Output == -1) {
    slot.Label->SetCaption("");
    return;
  }
  const std::int16_t input = router_->RouterStatus.RoutedInput(slot.Output, slot.Level);
  slot.Label->SetCaption(statusText(slot.Output, slot.Level, input));
}

void ConfigMgr::UpdateDisplaySlots(std::int16_t output, std::int16_t level, std::int16_t input,
                                   const std::string& lockText) {
  if (!DisplaySlotsReady)
    return;
  for (auto& slot : DisplaySlots) {
    if (slot.Output != output || slot.Level != level || output == -1)
      continue;
    if (slot.Label) {
      const std::int16_t f = router_->GetRouterStatusFlag(output, level);
      slot.Label->SetCaption((f & 0x0080) ? std::string(kNoSource) : GetLogicalName(true, input) + lockText);
    }
    return;
  }
}

std::int16_t ConfigMgr::GetEntryCount(bool isInput) const {
  return isInput ? InputCount : OutputCount;
}

std::int16_t ConfigMgr::GetEntryNumberAt(bool isInput, std::int16_t position) const {
  const auto& numbers = isInput ? InputNumbers : OutputNumbers;
  return Inside(numbers, position) ? numbers[position] : -1;
}

std::string ConfigMgr::GetEntryNameAt(bool isInput, std::int16_t position) const {
  const auto& names = isInput ? InputNames : OutputNames;
  return Inside(names, position) ? names[position] : "";
}

void ConfigMgr::SelectDestinationAt(std::int16_t position, platform::ui::Label& label) {
  if (!Inside(OutputNumbers, position)) {
    // Outside the set: SelectDestination's own message.
    SelectDestination(-1, 0, label);
    return;
  }
  SelectDestination(OutputCategoryNumber[position], OutputEntryIndex[position], label);
}

void ConfigMgr::PresetSourceAll(std::int16_t category, std::int16_t index) {
  const int p = Inside(InputCategoryStart, category) ? InputCategoryStart[category] + index : -1;
  if (!Inside(InputNumbers, p))
    return;
  std::fill(PendingSource.begin(), PendingSource.end(), InputNumbers[p]);
}

void ConfigMgr::ClearPendingSources() {
  std::fill(PendingSource.begin(), PendingSource.end(), -1);
}

std::int16_t ConfigMgr::GetOutputFirstLevel(std::int16_t output) const {
  if (!Inside(OutputPosition, output) || OutputPosition[output] == -1)
    return -1;
  const auto& levels = LevelSets[OutputLevelSetIndex[OutputPosition[output]]].Levels;
  return levels.empty() ? -1 : levels[0];
}

bool ConfigMgr::SwitchOnLevelSet(std::int16_t position, std::int16_t input, std::int16_t output) {
  if (!router_ || LevelSets.empty())
    return false;
  const std::size_t record = Inside(OutputLevelSetIndex, position) && Inside(LevelSets, OutputLevelSetIndex[position])
                                 ? static_cast<std::size_t>(OutputLevelSetIndex[position])
                                 : 0;
  const auto& levels = LevelSets[record].Levels;
  if (levels.empty())
    return false;
  const std::vector<std::int16_t> inputs(levels.size(), input), outputs(levels.size(), output);
  try {
    router_->RouterControl.Take(static_cast<std::int16_t>(levels.size()), levels, inputs, outputs);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ConfigMgr::UnloadRouter() {
  if (router_)
    router_->Unload();
}

}  // namespace suite::panels
