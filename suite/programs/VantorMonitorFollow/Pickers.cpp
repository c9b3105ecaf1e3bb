#include "suite/programs/VantorMonitorFollow/Pickers.h"

#include <algorithm>

#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"

namespace monitor_follow {

namespace {

constexpr int kPickersCharWidth = 100;   // twips of one character of the dialogs' font
constexpr int kPickerLineHeight = 240;  // twips of one text line
constexpr int kPickersMargin = 120;
constexpr int kButtonWidth = 1200, kButtonHeight = 375, kBoxHeight = 315;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `name` begins with `prefix`, ASCII letters compared without case.
bool BeginsWith(const std::string& name, const std::string& prefix) {
  if (name.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(name[i]) != Lower(prefix[i]))
      return false;
  return true;
}

// The lines of `text` wrapped at blanks into lines of at most `width` characters.
int WrappedLines(const std::string& text, int width) {
  width = std::max(width, 1);
  int lines = 1, column = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos)
      end = text.size();
    const int word = static_cast<int>(end - at);
    if (column > 0 && column + 1 + word > width) {
      ++lines;
      column = 0;
    }
    column += (column > 0 ? 1 : 0) + word;
    while (column > width) {  // a word longer than a line breaks inside
      ++lines;
      column -= width;
    }
    at = end + 1;
  }
  return lines;
}

void FixedDialog(platform::ui::Form& form, const std::string& caption) {
  form.SetCaption(caption);
  form.SetStartUpPosition(2);  // centred on the screen
}

// A picked list entry's number, or -1 for none.
std::int16_t Picked(const platform::ui::ListBox& list) {
  const int i = list.ListIndex();
  return i < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(list.ItemData(i));
}

}  // namespace

void FillPickerList(platform::ui::ListBox& list, const std::vector<std::string>& names,
                    const std::vector<std::int16_t>& numbers, std::int16_t current) {
  list.Clear();
  for (std::int16_t n : numbers) {
    list.AddItem(names[n]);
    list.SetItemData(list.NewIndex(), n);
  }
  const auto at = std::find(numbers.begin(), numbers.end(), current);
  list.SetListIndex(at == numbers.end() ? -1 : static_cast<int>(at - numbers.begin()));
}

std::string LevelText(const SwitcherLevel& level) {
  return level.SwitcherName + "/" + level.Name;
}

std::string CacheName(const std::vector<std::string>& names, std::int16_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < names.size() ? names[i] : std::string();
}

std::string LevelTextOf(const ConfigCache& cache, std::int16_t level) {
  return level >= 0 && level < cache.SwitcherLevelCount() ? LevelText(cache.SwitcherLevels[level]) : std::string();
}

std::string SourceText(const ConfigCache& cache, std::int16_t index) {
  if (index == kKey1)
    return "KEY 1";
  if (index == kKey2)
    return "KEY 2";
  return CacheName(cache.SwitcherInputNames, index);
}

std::vector<std::int16_t> PickerEntries(const std::vector<std::string>& names,
                                        const std::vector<std::vector<std::int16_t>>& levelMap, std::int16_t level,
                                        const std::string& filter) {
  std::vector<std::int16_t> numbers;
  const std::vector<std::int16_t>* onLevel = nullptr;
  if (level >= 0)
    onLevel = static_cast<std::size_t>(level) < levelMap.size() ? &levelMap[level] : nullptr;
  for (std::size_t i = 0; i < names.size() && i <= 0x7FFF; ++i) {
    if (level >= 0 && (!onLevel || i >= onLevel->size() || (*onLevel)[i] == -1))
      continue;
    if (BeginsWith(names[i], "__G") || !BeginsWith(names[i], filter))
      continue;
    numbers.push_back(static_cast<std::int16_t>(i));
  }
  return numbers;
}

// --- GetNameForm ---

GetNameForm::GetNameForm() : Form("GetNameForm") {
  FixedDialog(*this, "");
  SetClientSize(4800, 1500);
  OKButton.SetCaption("OK");
  OKButton.SetDefault(true);
  CancelButton.SetCaption("Cancel");
  CancelButton.SetCancel(true);
  OKButton.on.Click.connect([this] {
    cancelled_ = false;
    Hide();
  });
  CancelButton.on.Click.connect([this] { Hide(); });
}

void GetNameForm::Prepare(const std::string& title, const std::string& prompt, const std::string& text) {
  cancelled_ = true;
  SetCaption(title);
  const int inner = ScaleWidth();
  const int labelWidth = inner - 2 * kPickersMargin;
  Label1.SetCaption(prompt);
  Label1.Move(kPickersMargin, kPickersMargin, labelWidth, WrappedLines(prompt, labelWidth / kPickersCharWidth) * kPickerLineHeight);
  Text1.SetText(text);
  const int textWidth = inner - 2 * kPickersMargin;
  Text1.Move((inner - textWidth) / 2, Label1.Top() + Label1.Height() + kPickersMargin, textWidth, kBoxHeight);
  const int buttons = Text1.Top() + Text1.Height() + kPickersMargin;
  OKButton.Move(inner / 2 - 60 - kButtonWidth, buttons, kButtonWidth, kButtonHeight);
  CancelButton.Move(OKButton.Left() + OKButton.Width() + kPickersMargin, buttons, kButtonWidth, kButtonHeight);
  SetClientSize(inner, buttons + kButtonHeight + kPickersMargin);
  Text1.SetSelStart(0);
  Text1.SetSelLength(static_cast<int>(text.size()));
}

std::string ShowGetNameForm(const std::string& title, const std::string& prompt, const std::string& initial,
                            bool& cancelled) {
  GetNameForm form;
  form.Prepare(title, prompt, initial);
  form.Show(true);
  cancelled = form.Cancelled();
  std::string text = cancelled ? std::string() : form.Text1.Text();
  form.Unload();
  return text;
}

// --- SelectRouterOutput ---

SelectRouterOutput::SelectRouterOutput(const ConfigCache& cache) : Form("SelectRouterOutput"), cache_(cache) {
  FixedDialog(*this, "Select Output");
  SetClientSize(3600, 4200);
  List1.Move(kPickersMargin, kPickersMargin, 3360, 2880);
  FilterLabel.SetCaption("Filter:");
  FilterLabel.Move(kPickersMargin, 3120, 600, kPickerLineHeight);
  Text1.Move(780, 3090, 2700, kBoxHeight);
  OKButton.SetCaption("OK");
  OKButton.SetDefault(true);
  OKButton.Move(kPickersMargin, 3600, kButtonWidth, kButtonHeight);
  CancelButton.SetCaption("Cancel");
  CancelButton.SetCancel(true);
  CancelButton.Move(2280, 3600, kButtonWidth, kButtonHeight);
  List1.on.Click.connect([this] { current_ = Picked(List1); });
  Text1.on.Change.connect([this] { Fill(); });
  OKButton.on.Click.connect([this] {
    cancelled_ = false;
    Hide();
  });
  CancelButton.on.Click.connect([this] { Hide(); });
}

void SelectRouterOutput::Prepare(Mode mode, std::int16_t current, std::int16_t level) {
  cancelled_ = true;
  mode_ = mode;
  SetCaption(mode == Mode::Outputs ? "Select Output" : "Select Input");
  passed_ = current_ = current;
  level_ = level;
  Fill();
}

void SelectRouterOutput::Fill() {
  const bool outputs = mode_ == Mode::Outputs;
  const auto& names = outputs ? cache_.SwitcherOutputNames : cache_.SwitcherInputNames;
  // Filling selects the current choice again; a choice the list leaves out stays the choice.
  const std::int16_t keep = current_;
  FillPickerList(List1, names,
                 PickerEntries(names, outputs ? cache_.OutputLevelMap : cache_.InputLevelMap, level_, Text1.Text()),
                 current_);
  current_ = keep;
}

std::int16_t SelectRouterOutput::Result() const {
  return !cancelled_ && List1.ListIndex() >= 0 ? static_cast<std::int16_t>(List1.ItemData(List1.ListIndex())) : passed_;
}

namespace {
std::int16_t Select(const ConfigCache& cache, SelectRouterOutput::Mode mode, std::int16_t current, bool& cancelled,
                    std::int16_t level) {
  SelectRouterOutput form(cache);
  form.Prepare(mode, current, level);
  form.Show(true);
  cancelled = form.Cancelled();
  const std::int16_t result = form.Result();
  form.Unload();
  return result;
}
}  // namespace

std::int16_t SelectRouterOutputs(const ConfigCache& cache, const std::int16_t& current, bool& cancelled,
                                 std::int16_t level) {
  return Select(cache, SelectRouterOutput::Mode::Outputs, current, cancelled, level);
}

std::int16_t SelectRouterInputs(const ConfigCache& cache, const std::int16_t& current, bool& cancelled,
                                std::int16_t level) {
  return Select(cache, SelectRouterOutput::Mode::Inputs, current, cancelled, level);
}

// --- UserDefForm ---

UserDefForm::UserDefForm(const ConfigCache& cache) : Form("UserDefForm"), cache_(cache) {
  FixedDialog(*this, "User-Defined Source Configuration");
  // One column: name, kind of source, level, source with its filter, destination with its.
  const int width = 3600;
  int y = kPickersMargin;
  const auto labelled = [&](platform::ui::Label& label, const char* caption) {
    label.SetCaption(caption);
    label.Move(kPickersMargin, y, width, kPickerLineHeight);
    y += kPickerLineHeight;
  };
  labelled(NameLabel, "Name:");
  UDName.Move(kPickersMargin, y, width, kBoxHeight);
  y += kBoxHeight + kPickersMargin;
  const char* options[] = {"Key 1", "Key 2", "Other"};
  for (int i = 0; i < 3; ++i) {
    KeyOption[i].SetCaption(options[i]);
    KeyOption[i].Move(kPickersMargin + i * 1200, y, 1100, kPickerLineHeight);
    KeyOption[i].on.Click.connect([this, i] { ChooseOption(i); });
  }
  y += kPickerLineHeight + kPickersMargin;
  labelled(LevelLabel, "Level:");
  LevelList.Move(kPickersMargin, y, width, 1200);
  y += 1200 + kPickersMargin;
  const auto filtered = [&](platform::ui::Label& label, const char* caption, platform::ui::ListBox& list,
                            platform::ui::Label& filterLabel, platform::ui::TextBox& filter) {
    labelled(label, caption);
    list.Move(kPickersMargin, y, width, 1500);
    y += 1500 + 60;
    filterLabel.SetCaption("Filter:");
    filterLabel.Move(kPickersMargin, y + 30, 600, kPickerLineHeight);
    filter.Move(kPickersMargin + 660, y, width - 660, kBoxHeight);
    y += kBoxHeight + kPickersMargin;
  };
  filtered(SourceLabel, "Source:", SourceList, SourceFilterLabel, Filter[0]);
  filtered(OutputLabel, "Destination:", OutputList, OutputFilterLabel, Filter[1]);
  OKButton.SetCaption("OK");
  OKButton.Move(kPickersMargin, y, kButtonWidth, kButtonHeight);
  CancelButton.SetCaption("Cancel");
  CancelButton.Move(kPickersMargin + width - kButtonWidth, y, kButtonWidth, kButtonHeight);
  SetClientSize(width + 2 * kPickersMargin, y + kButtonHeight + kPickersMargin);

  LevelList.on.Click.connect([this] {
    if (filling_)
      return;
    level_ = static_cast<std::int16_t>(LevelList.ListIndex());
    FillSources();
    FillOutputs();
  });
  SourceList.on.Click.connect([this] {
    if (filling_)
      return;
    source_ = Picked(SourceList);
    if (SourceList.ListIndex() >= 0)
      UDName.SetText(SourceList.List(SourceList.ListIndex()));
  });
  OutputList.on.Click.connect([this] {
    if (!filling_)
      output_ = Picked(OutputList);
  });
  Filter[0].on.Change.connect([this] { FillSources(); });
  Filter[1].on.Change.connect([this] { FillOutputs(); });
  OKButton.on.Click.connect([this] {
    cancelled_ = false;
    Hide();
  });
  CancelButton.on.Click.connect([this] { Hide(); });
}

void UserDefForm::Prepare(std::int16_t level, std::int16_t index, std::int16_t output, const std::string& name) {
  cancelled_ = true;
  level_ = level;
  source_ = index;
  output_ = output;
  const int option = index == kKey1 ? 0 : index == kKey2 ? 1 : 2;
  filling_ = true;
  KeyOption[option].SetValue(true);
  filling_ = false;
  EnableSourceControls(option == 2);
  FillLevels();
  FillSources();
  FillOutputs();
  UDName.SetText(name);
}

void UserDefForm::EnableSourceControls(bool on) {
  SourceList.SetEnabled(on);
  LevelList.SetEnabled(on);
  Filter[0].SetEnabled(on);
}

void UserDefForm::ChooseOption(int option) {
  if (filling_)
    return;
  const std::int16_t before = source_;
  static const char* const kNames[] = {"KEY 1", "KEY 2", ""};
  source_ = option == 0 ? kKey1 : option == 1 ? kKey2 : std::int16_t{-1};
  EnableSourceControls(option == 2);
  UDName.SetText(kNames[option]);
  if (source_ != before) {
    FillLevels();
    FillSources();
    FillOutputs();
  }
}

void UserDefForm::FillLevels() {
  filling_ = true;
  LevelList.Clear();
  if (LevelList.Enabled()) {
    for (const SwitcherLevel& l : cache_.SwitcherLevels) LevelList.AddItem(LevelText(l));
    LevelList.SetListIndex(level_ >= 0 && level_ < LevelList.ListCount() ? level_ : -1);
  }
  filling_ = false;
}

void UserDefForm::FillSources() {
  filling_ = true;
  SourceList.Clear();
  if (SourceList.Enabled()) {
    const std::int16_t level = LevelList.ListIndex() >= 0 ? level_ : std::int16_t{-1};
    FillPickerList(SourceList, cache_.SwitcherInputNames,
                   PickerEntries(cache_.SwitcherInputNames, cache_.InputLevelMap, level, Filter[0].Text()), source_);
  }
  filling_ = false;
}

void UserDefForm::FillOutputs() {
  filling_ = true;
  const std::int16_t level = LevelList.ListIndex() >= 0 ? level_ : std::int16_t{-1};
  FillPickerList(OutputList, cache_.SwitcherOutputNames,
                 PickerEntries(cache_.SwitcherOutputNames, cache_.OutputLevelMap, level, Filter[1].Text()), output_);
  filling_ = false;
}

void ConfigureUserDefinedSource(const ConfigCache& cache, std::int16_t& level, std::int16_t& index,
                                std::int16_t& output, bool& cancelled, std::string& name) {
  UserDefForm form(cache);
  form.Prepare(level, index, output, name);
  form.Show(true);
  cancelled = form.Cancelled();
  if (!cancelled) {
    index = form.Source();
    level = index == kKey1 || index == kKey2 ? std::int16_t{-1} : form.Level();
    output = form.Output();
    name = form.UDName.Text();
  }
  form.Unload();
}

}  // namespace monitor_follow
