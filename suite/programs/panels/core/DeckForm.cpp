#include "suite/programs/panels/core/DeckForm.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/panels/core/Backgnd.h"
#include "suite/programs/panels/core/Launcher.h"

namespace suite::panels {

using platform::ui::ComboBox;

DeckForm::DeckForm(std::string name, std::string title, std::string caption, std::string panelTitle)
    : Form(std::move(name)),
      launcherFolder(ProgramFolder()),
      endProgram([] { std::exit(0); }),
      title_(std::move(title)),
      MachineControlTbl(host_.place<controls::DeckTableCtl>("MachineControlTbl")),
      MachineControl(host_.place<controls::DeckControlCtl>("MachineControl")) {
  SetCaption(std::move(caption));
  SetClientSize(kWidth, kHeight);
  SetStartUpPosition(2);
  SetBackColor(kGrey);
  SSPanel1.SetCaption(std::move(panelTitle));
  SSPanel1.SetFontBold(true);
  SSPanel1.SetFontSize(14);
  SSPanel1.SetBorderStyle(1);
  SSPanel1.SetAlignment(2);
  SSPanel1.Move(120, 120, 3600, 600);
  Label4.SetCaption("Tarnwood");
  Label4.SetFontBold(true);
  Label4.SetFontSize(24);
  Label4.SetAlignment(2);
  Label4.SetBackColor(kGrey);
  Label4.Move(4080, 60, 3840, 720);
  backBtn.SetCaption("Back");
  backBtn.SetForeColor(tally::Unlit);
  backBtn.Move(10560, 120, 1215, 495);
  backBtn.on.Click.connect([this] { backBtn_Click(); });
  MachineControl.on.Status.connect([this](std::int32_t, std::int16_t machine, std::int16_t v1, std::int16_t v2,
                                          std::int16_t v3, std::int16_t v4, std::int16_t kind, double,
                                          std::int32_t) { MachineControl_Status(machine, v1, v2, v3, v4, kind); });
  Timer1.on.Timer.connect([this] { Timer1_Timer(); });
  on.Load.connect([this] { load(); });
  on.Unload.connect([this](bool&) { unload(); });
}

std::optional<std::string> DeckForm::TimeCodeText(int hours, int minutes, int seconds, int frames) {
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || frames < 0 ||
      frames > 29)
    return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", hours, minutes, seconds, frames);
  return std::string(text);
}

void DeckForm::backBtn_Click() {
  StartLauncher(launcherFolder);
  Unload();
  if (backdrop)
    backdrop->Unload();
}

void DeckForm::EndWithoutMachines() {
  Message(kNoMachines);
  endProgram();
}

void DeckForm::Message(const std::string& text) {
  platform::ui::services().messageBox({text, title_, platform::ui::Buttons::Ok, platform::ui::MessageIcon::None});
}

void DeckForm::AddBlank(ComboBox& list) {
  list.SetListIndex(-1);
  list.AddItem("");
  list.SetItemData(list.NewIndex(), -1);
}

void DeckForm::AddMachines(ComboBox& list) {
  for (std::int16_t i = 0; i < machineCount; ++i) {
    if (!MachineControlTbl.IsMachine(i))
      continue;
    list.AddItem(MachineControlTbl.EntryName(i));
    list.SetItemData(list.NewIndex(), i);
  }
}

void DeckForm::FillMachineList(ComboBox& list, bool withBlank) {
  if (withBlank)
    AddBlank(list);
  AddMachines(list);
}

bool DeckForm::CheckDefaultLink(std::int16_t m) {
  const std::int16_t d = MachineControlTbl.DefaultLink(m);
  if (d == -1)
    return true;
  Message("The device " + MachineControlTbl.EntryName(d) + " has a default link that cannot be changed.");
  return false;
}

void DeckForm::ReleaseAndWait(std::int16_t machine, ComboBox& list, const std::function<bool()>& stillLinked,
                              int waitMs) {
  auto& loop = platform::ui::services().loop();
  try {
    MachineControl.Release(machine);
  } catch (const clientkit::AutomationError&) {
    // A release the server refuses ends the link here all the same, below.
  }
  list.SetEnabled(false);
  const auto start = loop.now();
  while (stillLinked() && loop.now() - start < waitMs) loop.processEvents();
  list.SetEnabled(true);
}

std::optional<std::int16_t> DeckForm::Selected(const ComboBox& list) {
  if (list.ListIndex() < 0)
    return std::nullopt;
  return static_cast<std::int16_t>(list.ItemData(list.ListIndex()));
}

void DeckForm::StyleDisplay(platform::ui::Label& display, double fontSize) {
  display.SetForeColor(tally::Display);
  display.SetBackColor(tally::DisplayBack);
  display.SetAlignment(2);
  display.SetFontSize(fontSize);
}

}  // namespace suite::panels
