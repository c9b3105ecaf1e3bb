#include "suite/programs/RouterTool/RouterControlForm.h"

#include <algorithm>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/clientkit/frmAbout.h"

namespace suite::routertool {

namespace ui = platform::ui;
using clientkit::AutomationError;

namespace {

constexpr int kCharWidth = 105;  // twips of an average letter of the window's font
constexpr int kScrollBar = 255;
constexpr int kGridBorder = 60;  // the grid's frame, both sides together

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos)
    return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

RouterControlForm::RouterControlForm(ToolComponents& components) : ui::Form("RouterControlForm"), cmp_(components) {
  SetCaption("Router Control");
  SetClientSize(7560, 6360);
  frmSets.SetCaption("Set Selection");
  frmSets.Move(0, 0, 7560, 1095);
  const char* setLabels[] = {"Output Sets", "Input Sets", "Level Sets"};
  ui::Label* labels[] = {&lblSet0, &lblSet1, &lblSet2};
  for (int i = 0; i < 3; ++i) {
    labels[i]->SetCaption(setLabels[i]);
    labels[i]->Move(120 + i * 2460, 300, 2280, 255);
    cboSet(i).SetStyle(2);
    cboSet(i).Move(120 + i * 2460, 600, 2280, 315);
    cboSet(i).on.Click.connect([this, i] { SetListChosen(i); });
  }
  Frame1.SetCaption("Preset");
  Frame1.Move(0, 1155, 7560, 3780);
  const char* listLabels[] = {"Outputs", "Inputs", "Levels"};
  ui::Label* listLabel[] = {&lblOutputs, &lblInputs, &lblLevels};
  ui::ListBox* lists[] = {&OutputList, &InputList, &LevelList};
  for (int i = 0; i < 3; ++i) {
    listLabel[i]->SetCaption(listLabels[i]);
    listLabel[i]->Move(120 + i * 2460, 300, 2280, 255);
    lists[i]->Move(120 + i * 2460, 600, 2280, 3780 - 1185);
    lists[i]->on.Click.connect([this, i] {
      EnableTake();
      if (i == 0)
        OutputChosen();
    });
  }
  LevelList.SetMultiSelect(2);
  TakeButton.SetCaption("&Take");
  TakeButton.Move(3180, 3780 - 3 * 188, 1215, 375);
  chkAdvanceOutput.SetCaption("Advance Output after Take");
  chkAdvanceOutput.Move(120, 3780 - 3 * 188 - 75, 2880, 255);
  chkAdvanceInput.SetCaption("Advance Input after Take");
  chkAdvanceInput.Move(4560, 3780 - 3 * 188 - 75, 2880, 255);
  chkAdvanceOutput.SetVisible(false);
  chkAdvanceInput.SetVisible(false);
  StatusGrid.SetRows(2);
  StatusGrid.SetCols(1);
  StatusGrid.Move(0, 5000, 7560, StatusGrid.RowHeight(0) + StatusGrid.RowHeight(1) + kGridBorder);
  btnClose.SetCaption("&Close");
  btnClose.SetCancel(true);
  btnClose.Move(6120, 5880, 1215, 375);
  on.Load.connect([this] { Form_Load(); });
  on.Resize.connect([this] { ResizeControls(); });
  on.Unload.connect([this](bool&) {
    try {
      if (notifying_)
        cmp_.StopNotifyAll(statusCookie_);
    } catch (const AutomationError&) {
    }
    notifying_ = false;
    registration_.End();
  });
  TakeButton.on.Click.connect([this] { Take(); });
  btnClose.on.Click.connect([this] { Unload(); });
  MenuHelpAbout.on.Click.connect([] {
    clientkit::frmAbout about({kProgramName, "Router Control", "", ""});
    about.Show(true);
  });
  cmp_.on.RouterStatusChanged.connect(
      [this](std::int16_t o, std::int16_t i, std::int16_t l, std::int16_t f) { RouterStatusChanged(o, i, l, f); });
  cmp_.on.ConfigChangeStarted.connect([this] { ui::services().loop().post([this] { Unload(); }); });
}

void RouterControlForm::Failed(const std::string& text) {
  ui::services().messageBox({text, kProgramName, ui::Buttons::Ok, ui::MessageIcon::None, 0});
}

void RouterControlForm::Form_Load() {
  // A failing step is skipped; the load goes on with the next.
  auto step = [](const std::function<void()>& work) {
    try {
      work();
    } catch (const AutomationError&) {
    }
  };
  step([this] {
    if (registration_.Start("CardWatch Display"))
      ui::services().loop().post([this] { Unload(); });
  });
  step([this] {
    statusCookie_ = cmp_.StartNotifyAll();
    notifying_ = true;
  });
  step([this] { inputIndex_.assign(std::max<std::int16_t>(0, cmp_.NumSwitcherInputs()), -1); });
  StatusGrid.SetTextMatrix(0, 0, "Status");
  TakeButton.SetEnabled(false);
  margin_ = btnClose.Height() / 2;
  gap_ = btnClose.Height() / 5;
  presetHeight_ = Frame1.Height();
  minHeight_ = frmSets.Height() + Frame1.Height() + StatusGrid.Height() + btnClose.Height() + 5 * margin_;
  for (int i = 0; i < 3; ++i) {
    const auto kind = static_cast<SetKind>(i);
    std::int16_t count = 0;
    step([&] { count = cmp_.SetCount(kind); });
    for (std::int16_t k = 0; k < count; ++k)
      step([&] {
        const std::string name = cmp_.SetName(kind, k);
        cmp_.LoadSet(kind, name);  // a set the control cannot serve is not offered
        if (!name.empty())
          cboSet(i).AddItem(name);
      });
  }
  for (int i = 0; i < 3; ++i)
    if (cboSet(i).ListCount() > 0)
      step([&] { cmp_.LoadSet(static_cast<SetKind>(i), cboSet(i).List(0)); });
  for (int i = 0; i < 3; ++i)
    if (cboSet(i).ListCount() > 0)
      cboSet(i).SetListIndex(0);
}

void RouterControlForm::SetListChosen(int i) {
  setListsChosen_ |= 1 << i;
  if (setListsChosen_ != 7)
    return;
  try {
    for (int k = 0; k < 3; ++k) cmp_.LoadSet(static_cast<SetKind>(k), cboSet(k).List(cboSet(k).ListIndex()));
    setLevelCount_ = cmp_.PageEntries(SetKind::Level, 0);
    StatusGrid.SetCols(setLevelCount_ + 1);
    LevelList.Clear();
    for (int k = 0; k < setLevelCount_; ++k) {
      const std::string name = Trim(cmp_.EntryName(SetKind::Level, 0, static_cast<std::int16_t>(k)));
      const std::int16_t level = cmp_.EntryNumber(SetKind::Level, 0, static_cast<std::int16_t>(k));
      StatusGrid.SetTextMatrix(0, k + 1, name);
      StatusGrid.SetColData(k + 1, level);
      LevelList.AddItem(name);
      LevelList.SetItemData(LevelList.NewIndex(), level);
    }
    auto fill = [this](SetKind kind, ui::ListBox& list) {
      list.Clear();
      const std::int16_t pages = cmp_.Pages(kind);
      for (std::int16_t p = 0; p < pages; ++p) {
        const std::int16_t n = cmp_.PageEntries(kind, p);
        for (std::int16_t e = 0; e < n; ++e) {
          const std::int16_t number = cmp_.EntryNumber(kind, p, e);
          list.AddItem(cmp_.EntryName(kind, p, e));
          list.SetItemData(list.NewIndex(), number);
          if (kind == SetKind::Input && number >= 0 && number < static_cast<int>(inputIndex_.size()))
            inputIndex_[number] = static_cast<std::int16_t>(list.NewIndex());
        }
      }
    };
    fill(SetKind::Output, OutputList);
    std::fill(inputIndex_.begin(), inputIndex_.end(), std::int16_t{-1});
    fill(SetKind::Input, InputList);
    StatusGrid.SetTextMatrix(1, 0, "");
    StatusGrid.SetRowData(1, -1);
    if (OutputList.ListCount() > 0)
      OutputList.SetListIndex(0);
    EnableTake();
    ResizeControls();
  } catch (const AutomationError& e) {
    Failed(suite::clientkit::WithServerRemedy("Couldn't load a set: <" + std::string(e.description()) + ">.  Please select a different set.", e,
                              "RouterTool"));
  }
}

void RouterControlForm::EnableTake() {
  TakeButton.SetEnabled(LevelList.SelCount() > 0 && OutputList.ListIndex() >= 0 && InputList.ListIndex() >= 0);
}

std::string RouterControlForm::InputText(std::int16_t input, std::int16_t flags) const {
  if (flags & 0x0080)
    return "?";
  if (input < 0 || input >= static_cast<int>(inputIndex_.size()) || inputIndex_[input] < 0)
    return "?";
  return InputList.List(inputIndex_[input]);
}

void RouterControlForm::OutputChosen() {
  const int i = OutputList.ListIndex();
  if (i < 0)
    return;
  const auto output = static_cast<std::int16_t>(OutputList.ItemData(i));
  StatusGrid.SetTextMatrix(1, 0, Trim(OutputList.List(i)));
  StatusGrid.SetRowData(1, output);
  try {
    for (int k = 1; k <= setLevelCount_; ++k) {
      const auto level = static_cast<std::int16_t>(StatusGrid.ColData(k));
      const std::int16_t input = cmp_.RoutedInput(output, level);
      StatusGrid.SetTextMatrix(1, k, InputText(input, cmp_.StatusFlags(output, level)));
    }
  } catch (const AutomationError& e) {
    Failed(suite::clientkit::WithServerRemedy(e.description(), e, "RouterTool"));
  }
  SetColWidths();
  ResizeControls();
  ui::services().loop().processEvents();
}

void RouterControlForm::RouterStatusChanged(std::int16_t output, std::int16_t input, std::int16_t level,
                                            std::int16_t flags) {
  if (OutputList.ListIndex() < 0 || StatusGrid.RowData(1) != output)
    return;
  for (int k = 1; k <= setLevelCount_ && k < StatusGrid.Cols(); ++k)
    if (StatusGrid.ColData(k) == level) {
      StatusGrid.SetTextMatrix(1, k, InputText(input, flags));
      SetColWidths();
      ResizeControls();
      return;
    }
}

void RouterControlForm::Take() {
  const int out = OutputList.ListIndex(), in = InputList.ListIndex();
  if (out < 0 || in < 0 || LevelList.SelCount() == 0)
    return;
  std::vector<std::int16_t> levels, inputs, outputs;
  for (int k = 0; k < LevelList.ListCount(); ++k)
    if (LevelList.Selected(k)) {
      levels.push_back(static_cast<std::int16_t>(LevelList.ItemData(k)));
      inputs.push_back(static_cast<std::int16_t>(InputList.ItemData(in)));
      outputs.push_back(static_cast<std::int16_t>(OutputList.ItemData(out)));
    }
  try {
    cmp_.Take(levels, inputs, outputs);
  } catch (const AutomationError& e) {
    Failed(suite::clientkit::WithServerRemedy(e.description(), e, "RouterTool"));
    return;
  }
  if (chkAdvanceOutput.Value() == 1 && out + 1 < OutputList.ListCount())
    OutputList.SetListIndex(out + 1);
  if (chkAdvanceInput.Value() == 1 && in + 1 < InputList.ListCount())
    InputList.SetListIndex(in + 1);
  ui::services().loop().processEvents();
}

void RouterControlForm::ResetClicks() {
  clickStep_ = 0;
  frmSets.SetCaption("Set Selection");
}

void RouterControlForm::MouseDownOn(int step, int button) {
  constexpr int kRight = 2;
  if (button == kRight && chkAdvanceOutput.Visible()) {
    chkAdvanceOutput.SetValue(0);
    chkAdvanceInput.SetValue(0);
    chkAdvanceOutput.SetVisible(false);
    chkAdvanceInput.SetVisible(false);
    TakeButton.SetDefault(false);
    ResetClicks();
    return;
  }
  if (button == kRight && step == clickStep_ && TakeButton.Enabled()) {
    if (step == 0)
      frmSets.SetCaption("Set-Selection");
    if (step == 3) {
      chkAdvanceOutput.SetVisible(true);
      chkAdvanceInput.SetVisible(true);
      TakeButton.SetDefault(true);
      ResetClicks();
      return;
    }
    ++clickStep_;
    return;
  }
  ResetClicks();
}

void RouterControlForm::SetColWidths() {
  columnsWidth_ = 0;
  for (int c = 0; c < StatusGrid.Cols(); ++c) {
    const std::size_t letters =
        std::max(StatusGrid.TextMatrix(0, c).size(), StatusGrid.TextMatrix(1, c).size()) + 1;  // and a "B"
    const int width = static_cast<int>(letters) * kCharWidth;
    StatusGrid.SetColWidth(c, width);
    columnsWidth_ += width;
  }
}

void RouterControlForm::ResizeControls() {
  if (GetWindowState() == ui::WindowState::Minimized)
    return;
  const int w = ScaleWidth(), h = ScaleHeight();
  frmSets.Move(0, frmSets.Top(), frmSets.Width(), frmSets.Height());
  Frame1.Move(0, Frame1.Top(), Frame1.Width(), Frame1.Height());
  if (w > 120) {
    const int gridWidth = columnsWidth_ + kGridBorder;
    if (gridWidth <= w)
      StatusGrid.Move((w - gridWidth) / 2, StatusGrid.Top(), gridWidth, StatusGrid.Height());
    else
      StatusGrid.Move(0, StatusGrid.Top(), w, StatusGrid.Height());
    btnClose.Move(w - margin_ - btnClose.Width(), btnClose.Top(), btnClose.Width(), btnClose.Height());
  }
  if (h > 0) {
    const int frameHeight = h >= minHeight_ ? h - minHeight_ + presetHeight_ : presetHeight_;
    Frame1.Move(0, Frame1.Top(), Frame1.Width(), frameHeight);
    TakeButton.Move(TakeButton.Left(), frameHeight - 3 * margin_, TakeButton.Width(), TakeButton.Height());
    // The lists are the frame's height - 1185 high, but end a gap above the advance boxes, as
    // list boxes of whole lines do: no list runs under a box.
    const int boxesTop = TakeButton.Top() - gap_;
    for (auto* list : {&OutputList, &InputList, &LevelList})
      list->Move(list->Left(), list->Top(), list->Width(),
                 std::max(0, std::min(frameHeight - 1185, boxesTop - gap_ - list->Top())));
    chkAdvanceOutput.Move(chkAdvanceOutput.Left(), TakeButton.Top() - gap_, chkAdvanceOutput.Width(),
                          chkAdvanceOutput.Height());
    chkAdvanceInput.Move(chkAdvanceInput.Left(), TakeButton.Top() - gap_, chkAdvanceInput.Width(),
                         chkAdvanceInput.Height());
    const int gridTop = Frame1.Top() + frameHeight + margin_;
    StatusGrid.Move(
        StatusGrid.Left(), gridTop, StatusGrid.Width(),
        StatusGrid.RowHeight(0) + StatusGrid.RowHeight(1) + kGridBorder + (columnsWidth_ >= w ? kScrollBar : 0));
    const int closeTop =
        h >= minHeight_ ? h - margin_ - btnClose.Height() : StatusGrid.Top() + StatusGrid.Height() + margin_;
    btnClose.Move(btnClose.Left(), closeTop, btnClose.Width(), btnClose.Height());
  }
}

}  // namespace suite::routertool
