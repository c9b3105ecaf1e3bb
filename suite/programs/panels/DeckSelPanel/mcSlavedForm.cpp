#include "suite/programs/panels/DeckSelPanel/mcSlavedForm.h"

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace suite::panels {

using platform::ui::CommandButton;

namespace {

std::string Indexed(const char* name, int index) {
  return std::string(name) + "(" + std::to_string(index) + ")";
}

}  // namespace

mcSlavedForm::MachineFrame::MachineFrame(mcSlavedForm& form, int i)
    : Frame1(form, Indexed("Frame1", i)),
      machineList(form, Indexed("machineList", i), &Frame1),
      gangBtn(form, Indexed("gangBtn", i), &Frame1),
      tcLabel(form, Indexed("tcLabel", i), &Frame1),
      stopBtn(form, Indexed("stopBtn", i), &Frame1),
      playBtn(form, Indexed("playBtn", i), &Frame1),
      recordBtn(form, Indexed("recordBtn", i), &Frame1),
      rewBtn(form, Indexed("rewBtn", i), &Frame1),
      ffBtn(form, Indexed("ffBtn", i), &Frame1),
      readyBt(form, Indexed("readyBt", i), &Frame1) {
  Frame1.Move(120 + (i % 3) * 3960, i < 3 ? 1560 : 5160, 3855, 3375);
  Frame1.SetBackColor(kGrey);
  machineList.SetStyle(2);
  machineList.Move(120, 240, 3615, 660);
  gangBtn.SetCaption("Gang");
  gangBtn.Move(120, 960, 1215, 495);
  tcLabel.Move(1440, 1080, 2295, 375);
  StyleDisplay(tcLabel, 15.75);
  struct Place {
    CommandButton* button;
    const char* caption;
    int left, top;
  };
  const Place places[] = {{&stopBtn, "Stop", 120, 1560},      {&playBtn, "Play", 1320, 1560},
                          {&recordBtn, "Record", 2520, 1560}, {&rewBtn, "REW", 120, 2400},
                          {&ffBtn, "FF", 1320, 2400},         {&readyBt, "Ready", 2520, 2400}};
  for (const auto& p : places) {
    p.button->SetCaption(p.caption);
    p.button->Move(p.left, p.top, 1215, 855);
  }
}

mcSlavedForm::mcSlavedForm() : DeckForm("mcSlavedForm", kTitle, "MC Slaved", "Slaved MC") {
  for (int f = 0; f < kFrames; ++f) {
    frames.push_back(std::make_unique<MachineFrame>(*this, f));
    auto& fr = *frames.back();
    fr.machineList.on.Click.connect([this, f] { machineList_Click(f); });
    fr.gangBtn.on.Click.connect([this, f] { gangBtn_Click(f); });
    fr.playBtn.on.Click.connect([this, f] { transport_Click(f, deckcommand::Play); });
    fr.stopBtn.on.Click.connect([this, f] { transport_Click(f, deckcommand::Stop); });
    fr.rewBtn.on.Click.connect([this, f] { transport_Click(f, deckcommand::Rewind); });
    fr.ffBtn.on.Click.connect([this, f] { transport_Click(f, deckcommand::FastForward); });
    fr.recordBtn.on.Click.connect([this, f] { transport_Click(f, deckcommand::Record); });
    fr.readyBt.on.Click.connect([this, f] { transport_Click(f, deckcommand::Ready); });
  }
}

void mcSlavedForm::load() {
  Timer1.SetInterval(kPollMs);
  machineCount = MachineControlTbl.NumEntries();
  if (machineCount == 0) {
    EndWithoutMachines();
    return;
  }
  machineFrame.assign(static_cast<std::size_t>(machineCount), -1);
  for (int f = 0; f < kFrames; ++f) {
    AddBlank(frames[static_cast<std::size_t>(f)]->machineList);
    isLinked[static_cast<std::size_t>(f)] = false;
    linkedMachine[static_cast<std::size_t>(f)] = -1;
    SetFrameEnabled(f, false);
  }
  statusCookie = MachineControl.StartNotify();
  for (std::int16_t i = 0; i < machineCount; ++i) {
    if (!MachineControlTbl.IsMachine(i))
      continue;
    const auto name = MachineControlTbl.EntryName(i);
    for (auto& fr : frames) {
      fr->machineList.AddItem(name);
      fr->machineList.SetItemData(fr->machineList.NewIndex(), i);
    }
  }
}

void mcSlavedForm::unload() {
  Timer1.SetEnabled(false);
  try {
    MachineControl.StopNotify(statusCookie);
  } catch (const clientkit::AutomationError&) {
    // The frames are released all the same.
  }
  for (int f = 0; f < kFrames; ++f)
    if (isLinked[static_cast<std::size_t>(f)])
      ReleaseFrame(f);
}

void mcSlavedForm::SetFrameEnabled(int f, bool enabled) {
  auto& fr = *frames[static_cast<std::size_t>(f)];
  for (CommandButton* b : {&fr.stopBtn, &fr.playBtn, &fr.recordBtn, &fr.rewBtn, &fr.ffBtn, &fr.readyBt, &fr.gangBtn}) {
    b->SetEnabled(enabled);
    b->SetForeColor(tally::Unlit);
  }
  fr.tcLabel.SetCaption(kBlankTimeCode);
}

void mcSlavedForm::ClearFrameTallies(int f) {
  auto& fr = *frames[static_cast<std::size_t>(f)];
  for (CommandButton* b : {&fr.stopBtn, &fr.playBtn, &fr.rewBtn, &fr.ffBtn}) b->SetForeColor(tally::Unlit);
}

void mcSlavedForm::gangBtn_Click(int f) {
  auto& b = frames[static_cast<std::size_t>(f)]->gangBtn;
  b.SetForeColor(b.ForeColor() == tally::Unlit ? tally::Lit : tally::Unlit);
}

void mcSlavedForm::transport_Click(int f, std::int16_t command) {
  auto send = [&](int frame) {
    const auto m = linkedMachine[static_cast<std::size_t>(frame)];
    if (m < 0)
      return;
    try {
      MachineControl.Command(m, command, 0);
    } catch (const clientkit::AutomationError& e) {
      Message(e.what());
    }
  };
  if (!Ganged(f)) {
    send(f);
    return;
  }
  for (int g = 0; g < kFrames; ++g)
    if (Ganged(g))
      send(g);
}

void mcSlavedForm::selectBlank(int f) {
  auto& list = frames[static_cast<std::size_t>(f)]->machineList;
  if (list.ListIndex() == 0)
    machineList_Click(f);
  else
    SelectBlank(list);
}

void mcSlavedForm::machineList_Click(int f) {
  const auto fi = static_cast<std::size_t>(f);
  const auto m = Selected(frames[fi]->machineList);
  if (!m)
    return;
  if (*m == -1) {
    SetFrameEnabled(f, false);
    if (isLinked[fi])
      ReleaseFrame(f);
    for (auto& entry : machineFrame)
      if (entry == f) {
        entry = -1;
        break;
      }
    return;
  }
  if (*m >= machineCount)
    return;
  if (machineFrame[static_cast<std::size_t>(*m)] != -1) {
    platform::ui::services().beep();
    selectBlank(f);
    return;
  }
  try {
    if (!CheckDefaultLink(*m))
      return;
    if (isLinked[fi])
      ReleaseFrame(f);
    machineFrame[static_cast<std::size_t>(*m)] = static_cast<std::int16_t>(f);
    MachineControl.Link(*m);
  } catch (const clientkit::AutomationError&) {
    Message(kCantLink);
    selectBlank(f);
  }
}

void mcSlavedForm::ReleaseFrame(int f) {
  if (f < 0 || f >= kFrames)
    return;
  const auto fi = static_cast<std::size_t>(f);
  const auto m = linkedMachine[fi];
  ReleaseAndWait(m, frames[fi]->machineList, [this, fi] { return isLinked[fi]; });
  if (m >= 0 && m < machineCount)
    machineFrame[static_cast<std::size_t>(m)] = -1;
  isLinked[fi] = false;
  linkedMachine[fi] = -1;
  SetFrameEnabled(f, false);
}

std::int16_t mcSlavedForm::frameOf(std::int16_t machine) const {
  if (machine < 0 || machine >= machineCount)
    return -1;
  return machineFrame[static_cast<std::size_t>(machine)];
}

void mcSlavedForm::MachineControl_Status(std::int16_t machine, std::int16_t v1, std::int16_t v2, std::int16_t v3,
                                         std::int16_t v4, std::int16_t kind) {
  const int f = frameOf(machine);
  if (f < 0)
    return;
  const auto fi = static_cast<std::size_t>(f);
  auto& fr = *frames[fi];
  switch (kind) {
    case deckstatus::Released: {
      isLinked[fi] = false;
      linkedMachine[fi] = -1;
      SetFrameEnabled(f, false);
      const auto shown = Selected(fr.machineList);
      if (shown && *shown == machine)
        selectBlank(f);
      break;
    }
    case deckstatus::Linked:
      isLinked[fi] = true;
      linkedMachine[fi] = machine;
      SetFrameEnabled(f, true);
      break;
    case deckstatus::TimeCode:
      if (const auto text = TimeCodeText(v1, v2, v3, v4))
        fr.tcLabel.SetCaption(*text);
      break;
    case deckstatus::ReadyTally:
      fr.readyBt.SetForeColor(v2 == 1 ? tally::Lit : tally::Unlit);
      break;
    case deckstatus::RecordTally:
      fr.recordBtn.SetForeColor(v2 == 1 ? tally::Lit : tally::Unlit);
      break;
    case deckstatus::WindDirection:
      if (modeLetter != 'F')
        break;
      ClearFrameTallies(f);
      ((v2 & 0x80) ? fr.rewBtn : fr.ffBtn).SetForeColor(tally::Lit);
      break;
    case deckstatus::ModeLetter:
      modeLetter = v1;
      switch (modeLetter) {
        case 'A':
          ClearFrameTallies(f);
          fr.stopBtn.SetForeColor(tally::Lit);
          break;
        case 'C':
          ClearFrameTallies(f);
          fr.playBtn.SetForeColor(tally::Lit);
          break;
        case 'N':
        case 'O':
        case 'X':
          ClearFrameTallies(f);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void mcSlavedForm::Timer1_Timer() {
  for (int f = 0; f < kFrames; ++f)
    if (isLinked[static_cast<std::size_t>(f)])
      PollFrameTimeCode(f);
}

void mcSlavedForm::PollFrameTimeCode(int f) {
  if (pollBusy)
    return;
  pollBusy = true;
  const auto fi = static_cast<std::size_t>(f);
  try {
    const auto tc = MachineControl.GetTimeCode(linkedMachine[fi]);
    if (const auto text = TimeCodeText(tc.hours, tc.minutes, tc.seconds, tc.frames))
      frames[fi]->tcLabel.SetCaption(*text);
  } catch (const clientkit::AutomationError&) {
    // A time code that cannot be read skips this update.
  }
  pollBusy = false;
}

}  // namespace suite::panels
