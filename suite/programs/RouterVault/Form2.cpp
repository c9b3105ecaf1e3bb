#include "suite/programs/RouterVault/Form2.h"

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/RouterVault/Form1.h"

namespace suite::routervault {

namespace ui = platform::ui;

Form2::Form2() : ui::Form("Form2") {
  SetCaption("Select Outputs and Levels");
  SetClientSize(5400, 4800);
  Label1.SetCaption("Outputs");
  Label1.Move(120, 120, 2400, 255);
  Label2.SetCaption("Levels");
  Label2.Move(2760, 120, 2400, 255);
  listOutp.Move(120, 420, 2400, 3600);
  listLev.Move(2760, 420, 2520, 3600);
  listOutp.SetMultiSelect(2);
  listLev.SetMultiSelect(2);
  Command1.SetCaption("OK");
  Command1.Move(1320, 4200, 1215, 375);
  Command2.SetCaption("Cancel");
  Command2.SetCancel(true);
  Command2.Move(2880, 4200, 1215, 375);
  Command1.on.Click.connect([this] { Apply(); });
  Command2.on.Click.connect([this] { Unload(); });
}

void Form2::Initialize(Form1& frm) {
  frm_ = &frm;
  auto& cmp = frm.Cmpnts();
  auto fill = [](const std::function<void()>& work) {
    try {
      work();
    } catch (const clientkit::AutomationError& e) {
      ui::services().messageBox(
          {"Error Loading the Form: " + std::to_string(e.code() & 0xFFFF) + ":" + e.description() + ". Resume?",
           kProgramName, ui::Buttons::YesNo, ui::MessageIcon::None, 0});
    }
  };
  listOutp.Clear();
  listLev.Clear();
  for (int o = 0; o < frm.NumOutputs(); ++o)
    fill([&] { listOutp.AddItem(cmp.OutputName(static_cast<std::int16_t>(o))); });
  for (int l = 0; l < frm.NumLevels(); ++l)
    fill([&] {
      listLev.AddItem(cmp.SwitcherName(static_cast<std::int16_t>(l)) + "/" +
                      cmp.LevelName(static_cast<std::int16_t>(l)));
    });
  for (int o = 0; o < listOutp.ListCount() && o < static_cast<int>(frm.OutputRow.size()); ++o)
    listOutp.SetSelected(o, frm.OutputRow[o] >= 0);
  for (int l = 0; l < listLev.ListCount() && l < static_cast<int>(frm.LevelColumn.size()); ++l)
    listLev.SetSelected(l, frm.LevelColumn[l] >= 0);
}

void Form2::Apply() {
  if (!frm_)
    return;
  Form1& frm = *frm_;
  auto walk = [](ui::ListBox& list, int& first, int& last) {
    int count = 0;
    first = last = -1;
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.Selected(i)) {
        ++count;
        if (first < 0)
          first = i;
        last = i;
      }
    return count;
  };
  const int levels = walk(listLev, FirstLevel, LastLevel);
  const int outputs = walk(listOutp, FirstOutput, LastOutput);
  if (levels == 0 || outputs == 0) {
    ui::services().messageBox({"You must select at least one Output and one Level.", kProgramName, ui::Buttons::Ok,
                               ui::MessageIcon::None, 0});
    return;
  }
  auto& grid = frm.SwitcherGrid;
  grid.SetColData(0, -1);
  grid.SetRowData(0, -1);
  grid.SetCols(levels + 1);
  grid.SetRows(outputs + 1);
  int c = 0;
  for (int l = 0; l < listLev.ListCount(); ++l) {
    if (!listLev.Selected(l)) {
      frm.LevelColumn[l] = -1;
      continue;
    }
    ++c;
    if (frm.LevelColumn[l] != c) {
      frm.LevelColumn[l] = c;
      grid.SetTextMatrix(0, c, listLev.List(l));
      frm.AdjustColWidth(c);
      grid.SetColData(c, l);
      for (int o = 0; o < listOutp.ListCount(); ++o)
        if (listOutp.Selected(o))
          frm.GridToBeChanged(l, o);
    } else {
      int r = 0;
      for (int o = 0; o < listOutp.ListCount(); ++o) {
        if (!listOutp.Selected(o))
          continue;
        ++r;
        if (frm.OutputRow[o] != r)
          frm.GridToBeChanged(l, o);
      }
    }
  }
  int r = 0;
  for (int o = 0; o < listOutp.ListCount(); ++o) {
    if (!listOutp.Selected(o)) {
      frm.OutputRow[o] = -1;
      continue;
    }
    ++r;
    if (frm.OutputRow[o] != r) {
      frm.OutputRow[o] = r;
      grid.SetTextMatrix(r, 0, listOutp.List(o));
      grid.SetRowData(r, o);
    }
  }
  frm.FirstOutput = FirstOutput, frm.LastOutput = LastOutput;
  frm.FirstLevel = FirstLevel, frm.LastLevel = LastLevel;
  frm.StartMode(5);
  Unload();
}

}  // namespace suite::routervault
