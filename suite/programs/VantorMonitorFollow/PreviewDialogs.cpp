#include "suite/programs/VantorMonitorFollow/PreviewDialogs.h"

#include <algorithm>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"
#include "suite/programs/VantorMonitorFollow/GridHelpers.h"
#include "suite/programs/VantorMonitorFollow/ListEditor.h"
#include "suite/programs/VantorMonitorFollow/Pickers.h"

namespace monitor_follow {

namespace {

constexpr int kPreviewDialogsMargin = 120;
constexpr int kPreviewDialogsLineHeight = 240;
constexpr int kPreviewDialogsBoxHeight = 315;
constexpr int kPreviewDialogsButtonWidth = 1200, kPreviewDialogsButtonHeight = 375;

void OkAndCancel(platform::ui::CommandButton& ok, platform::ui::CommandButton& cancel, int left, int top, int width) {
  ok.SetCaption("OK");
  ok.SetDefault(true);
  ok.Move(left, top, kPreviewDialogsButtonWidth, kPreviewDialogsButtonHeight);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  cancel.Move(left + width - kPreviewDialogsButtonWidth, top, kPreviewDialogsButtonWidth, kPreviewDialogsButtonHeight);
}

}  // namespace

// --- LevelItemForm ---

LevelItemForm::LevelItemForm(const ConfigCache& cache, Kind kind)
    : Form(kind == Kind::PreviewOutput ? "ConfigPreviewOutputForm" : "DefaultSourceForm"),
      ItemList(*this, kind == Kind::PreviewOutput ? "OutputList" : "SourceList"),
      cache_(cache),
      kind_(kind) {
  SetCaption(kind == Kind::PreviewOutput ? "Preview Output" : "Default Source Configuration");
  SetStartUpPosition(2);
  const int width = 3600;
  LevelLabel.SetCaption("Level:");
  LevelLabel.Move(kPreviewDialogsMargin, kPreviewDialogsMargin, width, kPreviewDialogsLineHeight);
  LevelList.Move(kPreviewDialogsMargin, kPreviewDialogsMargin + kPreviewDialogsLineHeight, width, 1200);
  ItemLabel.SetCaption(kind == Kind::PreviewOutput ? "Ouptut:" : "Source:");
  ItemLabel.Move(kPreviewDialogsMargin, 1680, width, kPreviewDialogsLineHeight);
  ItemList.Move(kPreviewDialogsMargin, 1920, width, 1800);
  FilterLabel.SetCaption("Filter:");
  FilterLabel.Move(kPreviewDialogsMargin, 3810, 600, kPreviewDialogsLineHeight);
  Filter.Move(kPreviewDialogsMargin + 660, 3780, width - 660, kPreviewDialogsBoxHeight);
  OkAndCancel(OKButton, CancelButton, kPreviewDialogsMargin, 4260, width);
  SetClientSize(width + 2 * kPreviewDialogsMargin, 4260 + kPreviewDialogsButtonHeight + kPreviewDialogsMargin);
  LevelList.on.Click.connect([this] {
    if (filling_)
      return;
    level_ = static_cast<std::int16_t>(LevelList.ListIndex());
    FillItems();
  });
  ItemList.on.Click.connect([this] {
    if (filling_)
      return;
    const int i = ItemList.ListIndex();
    item_ = i < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(ItemList.ItemData(i));
  });
  Filter.on.Change.connect([this] { FillItems(); });
  OKButton.on.Click.connect([this] {
    cancelled_ = false;
    Hide();
  });
  CancelButton.on.Click.connect([this] { Hide(); });
}

void LevelItemForm::Prepare(std::int16_t level, std::int16_t item) {
  cancelled_ = true;
  level_ = level;
  item_ = item;
  filling_ = true;
  LevelList.Clear();
  for (const SwitcherLevel& l : cache_.SwitcherLevels) LevelList.AddItem(LevelText(l));
  LevelList.SetListIndex(level >= 0 && level < LevelList.ListCount() ? level : -1);
  filling_ = false;
  FillItems();
}

void LevelItemForm::FillItems() {
  const bool outputs = kind_ == Kind::PreviewOutput;
  const auto& names = outputs ? cache_.SwitcherOutputNames : cache_.SwitcherInputNames;
  const std::int16_t level = LevelList.ListIndex() >= 0 ? level_ : std::int16_t{-1};
  filling_ = true;
  FillPickerList(ItemList, names,
                 PickerEntries(names, outputs ? cache_.OutputLevelMap : cache_.InputLevelMap, level, Filter.Text()),
                 item_);
  filling_ = false;
}

namespace {
void LevelAndItem(const ConfigCache& cache, LevelItemForm::Kind kind, std::int16_t& level, std::int16_t& item,
                  bool& cancelled) {
  LevelItemForm form(cache, kind);
  form.Prepare(level, item);
  form.Show(true);
  cancelled = form.Cancelled();
  if (!cancelled) {
    level = form.Level();
    item = form.Item();
  }
  form.Unload();
}
}  // namespace

void ConfigurePreviewOutput(const ConfigCache& cache, std::int16_t& level, std::int16_t& output, bool& cancelled) {
  LevelAndItem(cache, LevelItemForm::Kind::PreviewOutput, level, output, cancelled);
}

void ConfigureDefaultSource(const ConfigCache& cache, std::int16_t& level, std::int16_t& input, bool& cancelled) {
  LevelAndItem(cache, LevelItemForm::Kind::DefaultSource, level, input, cancelled);
}

// --- SelectUserDefSource ---

SelectUserDefSource::SelectUserDefSource(const ConfigCache& cache) : Form("SelectUserDefSource"), cache_(cache) {
  SetCaption("Select Source");
  SetStartUpPosition(2);
  const int width = 3600;
  const char* options[] = {"Key 1", "Key 2", "Other"};
  for (int i = 0; i < 3; ++i) {
    KeyOption[i].SetCaption(options[i]);
    KeyOption[i].Move(kPreviewDialogsMargin + i * 1200, kPreviewDialogsMargin, 1100, kPreviewDialogsLineHeight);
    KeyOption[i].on.Click.connect([this, i] { ChooseOption(i); });
  }
  NameLabel.SetCaption("Name:");
  NameLabel.Move(kPreviewDialogsMargin, 480, width, kPreviewDialogsLineHeight);
  UDName.Move(kPreviewDialogsMargin, 720, width, kPreviewDialogsBoxHeight);
  SourceLabel.SetCaption("Source:");
  SourceLabel.Move(kPreviewDialogsMargin, 1155, width, kPreviewDialogsLineHeight);
  SourceList.Move(kPreviewDialogsMargin, 1395, width, 1800);
  FilterLabel.SetCaption("Filter:");
  FilterLabel.Move(kPreviewDialogsMargin, 3285, 600, kPreviewDialogsLineHeight);
  Filter.Move(kPreviewDialogsMargin + 660, 3255, width - 660, kPreviewDialogsBoxHeight);
  OkAndCancel(OKButton, CancelButton, kPreviewDialogsMargin, 3720, width);
  SetClientSize(width + 2 * kPreviewDialogsMargin, 3720 + kPreviewDialogsButtonHeight + kPreviewDialogsMargin);
  SourceList.on.Click.connect([this] {
    if (filling_)
      return;
    const int i = SourceList.ListIndex();
    input_ = i < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(SourceList.ItemData(i));
    if (i >= 0)
      UDName.SetText(SourceList.List(i));
  });
  Filter.on.Change.connect([this] { FillSources(); });
  OKButton.on.Click.connect([this] {
    cancelled_ = false;
    Hide();
  });
  CancelButton.on.Click.connect([this] { Hide(); });
}

void SelectUserDefSource::Prepare(std::int16_t level, std::int16_t input, const std::string& name) {
  cancelled_ = true;
  level_ = level;
  input_ = input;
  const int option = input == kKey1 ? 0 : input == kKey2 ? 1 : 2;
  filling_ = true;
  KeyOption[option].SetValue(true);
  filling_ = false;
  SourceList.SetEnabled(option == 2);
  Filter.SetEnabled(option == 2);
  FillSources();
  UDName.SetText(name);
}

void SelectUserDefSource::ChooseOption(int option) {
  if (filling_)
    return;
  const std::int16_t before = input_;
  static const char* const kNames[] = {"KEY 1", "KEY 2", ""};
  input_ = option == 0 ? kKey1 : option == 1 ? kKey2 : std::int16_t{-1};
  SourceList.SetEnabled(option == 2);
  Filter.SetEnabled(option == 2);
  UDName.SetText(kNames[option]);
  if (input_ != before)
    FillSources();
}

void SelectUserDefSource::FillSources() {
  filling_ = true;
  SourceList.Clear();
  if (SourceList.Enabled()) {
    // A level outside the level list counts as none.
    const std::int16_t level = (level_ >= 0 && level_ < cache_.SwitcherLevelCount()) ? level_ : std::int16_t{-1};
    FillPickerList(SourceList, cache_.SwitcherInputNames,
                   PickerEntries(cache_.SwitcherInputNames, cache_.InputLevelMap, level, Filter.Text()), input_);
  }
  filling_ = false;
}

void ConfigureUserDefinedPreviewSource(const ConfigCache& cache, std::int16_t level, std::int16_t& input,
                                       bool& cancelled, std::string& name) {
  SelectUserDefSource form(cache);
  form.Prepare(level, input, name);
  form.Show(true);
  cancelled = form.Cancelled();
  if (!cancelled) {
    input = form.Input();
    name = form.UDName.Text();
  }
  form.Unload();
}

// --- ConfigPreviewForm ---

ConfigPreviewForm::ConfigPreviewForm(const ConfigCache& cache, MonitorFollowConfig& config)
    : Form("ConfigPreviewForm"), cache_(cache), config_(config) {
  SetCaption("Configure Monitor Preview");
  SetStartUpPosition(2);
  ChannelLabel.SetCaption("Channel:");
  ChannelLabel.Move(kPreviewDialogsMargin, kPreviewDialogsMargin + 30, 900, kPreviewDialogsLineHeight);
  ChannelSelect.SetStyle(2);
  ChannelSelect.Move(1080, kPreviewDialogsMargin, 2400, kPreviewDialogsBoxHeight);
  EnablePreview.SetCaption("Enabled");
  EnablePreview.Move(3600, kPreviewDialogsMargin, 1200, kPreviewDialogsBoxHeight);
  PreviewOutputLabel.SetCaption("Preview Output:");
  PreviewOutputLabel.Move(kPreviewDialogsMargin, 600, 3000, kPreviewDialogsLineHeight);
  PreviewOutputGrid.Move(kPreviewDialogsMargin, 840, 0, 0);
  PreviewOutputGrid.SetScrollBars(0);  // fitted to its cells
  DefaultLabel.SetCaption("Default Source:");
  DefaultLabel.Move(kPreviewDialogsMargin, 1560, 3000, kPreviewDialogsLineHeight);
  DefaultSourceLabel.SetBorderStyle(1);
  DefaultSourceLabel.Move(kPreviewDialogsMargin, 1800, 3000, kPreviewDialogsBoxHeight);
  UserDefinedLabel.SetCaption("User-defined Sources:");
  UserDefinedLabel.Move(kPreviewDialogsMargin, 2280, 3000, kPreviewDialogsLineHeight);
  UserDefinedGrid.Move(kPreviewDialogsMargin, 2520, 0, 0);
  UserDefinedGrid.SetScrollBars(0);
  OkAndCancel(OKButton, CancelButton, kPreviewDialogsMargin, 4200, 4680);
  SetClientSize(4680 + 2 * kPreviewDialogsMargin, 4200 + kPreviewDialogsButtonHeight + kPreviewDialogsMargin);

  on.Load.connect([this] { Form_Load(); });
  ChannelSelect.on.Click.connect([this] { ShowChannel(); });
  EnablePreview.on.Click.connect([this] {
    if (ChannelPreview* p = Selected())
      p->Enabled = EnablePreview.Value() == 1;
  });
  PreviewOutputGrid.on.Click.connect([this] { PickPreviewOutput(); });
  DefaultSourceLabel.on.Click.connect([this] { PickDefaultSource(); });
  UserDefinedGrid.on.MouseDown.connect([this](int, int, int x, int y) { PickUserDefined(x, y); });
  ConnectListEditorButtons(
      *this, OKButton, CancelButton, [this] { SaveChannelPreviews(config_); },
      [this] { LoadChannelPreviews(config_, cache_.ChannelCount()); });
}

void ConfigPreviewForm::Form_Load() {
  ChannelSelect.Clear();
  for (const ChannelInfo& c : cache_.Channels) ChannelSelect.AddItem(c.Name);
  PreviewOutputGrid.SetRows(2);
  PreviewOutputGrid.SetCols(2);
  PreviewOutputGrid.SetFixedRows(1);
  PreviewOutputGrid.SetFixedCols(0);
  for (int c = 0; c < 2; ++c) PreviewOutputGrid.SetColWidth(c, 0);
  SetGridText(PreviewOutputGrid, 0, 0, "Output");
  SetGridText(PreviewOutputGrid, 0, 1, "Level");
  FitGrid(PreviewOutputGrid, 2);
  UserDefinedGrid.SetRows(5);
  UserDefinedGrid.SetCols(4);
  UserDefinedGrid.SetFixedRows(1);
  UserDefinedGrid.SetFixedCols(1);
  for (int c = 0; c < 4; ++c) UserDefinedGrid.SetColWidth(c, 0);
  const char* headers[] = {"Name", "Source", "Enabled"};
  for (int c = 1; c <= 3; ++c) SetGridText(UserDefinedGrid, 0, c, headers[c - 1]);
  for (int k = 0; k < 4; ++k) {
    if (!UserDefEnabled[k]) {
      UserDefEnabled[k] = std::make_unique<platform::ui::CheckBox>(*this, "UserDefEnabled(" + std::to_string(k) + ")");
      UserDefEnabled[k]->on.Click.connect([this, k] {
        if (ChannelPreview* p = Selected())
          p->UserDefinedSource[k].Enabled = UserDefEnabled[k]->Value() == 1;
      });
    }
    SetGridText(UserDefinedGrid, k + 1, 0, std::to_string(k + 1));
  }
  FitGrid(UserDefinedGrid, 5);
  for (int k = 0; k < 4; ++k) PlaceControlOverCell(UserDefinedGrid, 3, k + 1, *UserDefEnabled[k], true);
  if (ChannelSelect.ListCount() > 0)
    ChannelSelect.pickItem(0);
  else
    ShowChannel();
}

ChannelPreview* ConfigPreviewForm::Selected() {
  const std::int16_t c = Channel();
  return c >= 0 && static_cast<std::size_t>(c) < config_.ChannelPreviews.size() ? &config_.ChannelPreviews[c] : nullptr;
}

void ConfigPreviewForm::FitGrid(platform::ui::Grid& grid, int rows) {
  const int last = grid.Cols() - 1;
  const int width = grid.cellLeft(last) + grid.ColWidth(last);
  const int lastRow = grid.TopRow() + rows - grid.FixedRows() - 1;
  const int height = grid.cellTop(lastRow) + grid.RowHeight(lastRow);
  grid.Move(grid.Left(), grid.Top(), width, height);
}

void ConfigPreviewForm::ShowChannel() {
  ChannelPreview* p = Selected();
  EnablePreview.SetValue(p && p->Enabled ? 1 : 0);
  EnablePreview.SetEnabled(p != nullptr);
  SetGridText(PreviewOutputGrid, 1, 0, p ? CacheName(cache_.SwitcherOutputNames, p->PreviewOutput) : "");
  SetGridText(PreviewOutputGrid, 1, 1, p ? LevelTextOf(cache_, p->PreviewLevel) : "");
  FitGrid(PreviewOutputGrid, 2);
  ShowUserDefined(p);
  DefaultSourceLabel.SetCaption(p ? CacheName(cache_.SwitcherInputNames, p->DefaultSource) : "");
}

void ConfigPreviewForm::ShowUserDefined(ChannelPreview* p) {
  for (int k = 0; k < 4; ++k) {
    auto& box = *UserDefEnabled[k];
    if (!p) {
      UserDefinedGrid.SetTextMatrix(k + 1, 1, "");
      UserDefinedGrid.SetTextMatrix(k + 1, 2, "");
      box.SetValue(0);
      box.SetEnabled(false);
      continue;
    }
    const UserDefinedSource& s = p->UserDefinedSource[k];
    SetGridText(UserDefinedGrid, k + 1, 1, s.Name);
    SetGridText(UserDefinedGrid, k + 1, 2, SourceText(cache_, s.Index));
    box.SetValue(s.Enabled ? 1 : 0);
    box.SetEnabled(s.Index != -1);
  }
  FitGrid(UserDefinedGrid, 5);
  for (int k = 0; k < 4; ++k) PlaceControlOverCell(UserDefinedGrid, 3, k + 1, *UserDefEnabled[k], true);
  // The dialog widens (never narrows) to hold the grid beside the OK button.
  const int right = UserDefinedGrid.Left() + UserDefinedGrid.Width();
  if (right > OKButton.Left() + OKButton.Width() && 2 * UserDefinedGrid.Left() + UserDefinedGrid.Width() > ScaleWidth())
    SetClientSize(2 * UserDefinedGrid.Left() + UserDefinedGrid.Width(), ScaleHeight());
}

void ConfigPreviewForm::PickPreviewOutput() {
  ChannelPreview* p = Selected();
  if (!p)
    return;
  std::int16_t level = -1, output = -1;
  bool cancelled = true;
  ConfigurePreviewOutput(cache_, level, output, cancelled);
  if (cancelled || level == -1 || output == -1)
    return;
  p->PreviewLevel = level;
  p->PreviewOutput = output;
  ShowChannel();
}

void ConfigPreviewForm::PickDefaultSource() {
  ChannelPreview* p = Selected();
  if (!p)
    return;
  bool cancelled = true;
  p->DefaultSource = SelectRouterInputs(cache_, p->DefaultSource, cancelled, p->PreviewLevel);
  DefaultSourceLabel.SetCaption(CacheName(cache_.SwitcherInputNames, p->DefaultSource));
}

void ConfigPreviewForm::PickUserDefined(int x, int y) {
  ChannelPreview* p = Selected();
  if (!p)
    return;
  int row = -1, col = -1;
  GridCellAtPoint(UserDefinedGrid, x, y, row, col);
  if (row <= 0 || row > 4)
    return;
  UserDefinedSource& s = p->UserDefinedSource[row - 1];
  std::int16_t input = s.Index;
  std::string name = s.Name;
  bool cancelled = true;
  ConfigureUserDefinedPreviewSource(cache_, p->PreviewLevel, input, cancelled, name);
  if (cancelled)
    return;
  s.Index = input;
  s.Name = name;
  s.Enabled = true;
  ShowUserDefined(p);
}

}  // namespace monitor_follow
