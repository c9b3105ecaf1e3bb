#include "suite/programs/panels/DeckPanel/mcFullFunctionForm.h"

#include <cmath>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace suite::panels {

using platform::ui::CommandButton;

namespace {

struct ButtonSpec {
  const char* caption;
  std::int16_t command;  // 0: no command of its own
};
constexpr ButtonSpec kButtons[mcFullFunctionForm::kCommandButtons] = {
    {"Ready", deckcommand::Ready},       {"Stop", deckcommand::Stop},
    {"Play", deckcommand::Play},         {"Record", deckcommand::Record},
    {"Search", deckcommand::Search},     {"REW", deckcommand::Rewind},
    {"FF", deckcommand::FastForward},    {"Go To", 0},
    {"Mark", deckcommand::Mark},         {"Rec In", deckcommand::Record},
    {"Rec Out", deckcommand::RecordOut}, {"Mode", 0},
};
constexpr int kReady = 0, kStop = 1, kPlay = 2, kRecord = 3, kSearch = 4, kRew = 5, kFf = 6;
constexpr int kBarSteps = 10;

bool ColonPosition(int p) {
  return p == 3 || p == 6 || p == 9 || p == 12;
}

void Beep() {
  platform::ui::services().beep();
}

}  // namespace

mcFullFunctionForm::mcFullFunctionForm() : DeckForm("mcFullFunctionForm", kTitle, "Full Function", "Full Function MC") {
  machineCaption.SetCaption("MACHINE");
  machineCaption.SetBackColor(kGrey);
  machineCaption.Move(1680, 780, 3495, 300);
  machineList.SetStyle(2);
  machineList.Move(1680, 1080, 3495, 705);
  timeCodeCaption.SetCaption("TIMECODE");
  timeCodeCaption.SetBackColor(kGrey);
  timeCodeCaption.Move(6960, 780, 4455, 300);
  timeCodeLabel.Move(6960, 1080, 4455, 735);
  StyleDisplay(timeCodeLabel, 24);
  shuttleNegLED.Move(6960, 1800, 2055, 735);
  shuttleNegLED.SetSteps(kBarSteps);
  shuttleNegLED.SetColor(0x0000FF);
  LED1.Move(9000, 1800, 375, 735);
  LED1.SetColor(tally::Lit);
  LED1.SetLit(true);
  shuttlePosLED.Move(9360, 1800, 2055, 735);
  shuttlePosLED.SetSteps(kBarSteps);
  shuttlePosLED.SetColor(tally::Display);
  shuttleKnob.Move(6960, 2520, 4455, 4575);

  for (int i = 0; i < kCommandButtons; ++i) {
    auto b = std::make_unique<CommandButton>(*this, "commandBtn(" + std::to_string(i) + ")");
    b->SetCaption(kButtons[i].caption);
    b->SetForeColor(tally::Unlit);
    b->Move(600 + (i % 4) * 1440, 2040 + (i / 4) * 960, 1335, 855);
    b->on.Click.connect([this, i] { commandBtn_Click(i); });
    commandBtn.push_back(std::move(b));
  }
  for (int d = 0; d < kPadButtons; ++d) {
    auto b = std::make_unique<CommandButton>(*this, "padBtn(" + std::to_string(d) + ")");
    b->SetCaption(std::to_string(d));
    b->SetForeColor(tally::Unlit);
    if (d == 0)
      b->Move(2880, 7920, 1215, 855);
    else
      b->Move(1560 + (d - 1) % 3 * 1320, 5040 + (d - 1) / 3 * 960, 1215, 855);
    b->on.Click.connect([this, d] { padBtn_Click(d); });
    padBtn.push_back(std::move(b));
  }
  clearBtn.SetCaption("Clear");
  clearBtn.SetForeColor(tally::Unlit);
  clearBtn.Move(1560, 7920, 1215, 855);
  backspaceBtn.SetCaption("BkSp");
  backspaceBtn.SetForeColor(tally::Unlit);
  backspaceBtn.Move(4200, 7920, 1215, 855);

  machineList.on.Click.connect([this] { machineList_Click(); });
  clearBtn.on.Click.connect([this] { clearBtn_Click(); });
  backspaceBtn.on.Click.connect([this] { backspaceBtn_Click(); });
  shuttleKnob.on.GotFocus.connect([this] { shuttleKnob_GotFocus(); });
  shuttleKnob.on.LostFocus.connect([this] { shuttleKnob_LostFocus(); });
  shuttleKnob.on.Event1.connect([this] { UpdateShuttleLeds(); });
  shuttleKnob.on.Event2.connect([this] { UpdateShuttleLeds(); });
  shuttleKnob.on.Event9.connect([this] { SendKnobShuttle(); });
  shuttleNegLED.on.Event1.connect([this] { shuttleNegLED_Event1(); });
  shuttlePosLED.on.Event1.connect([this] { shuttlePosLED_Event1(); });
  LED1.on.Event2.connect([this] { LED1_Event2(); });
}

mcFullFunctionForm::~mcFullFunctionForm() = default;

void mcFullFunctionForm::load() {
  Timer1.SetInterval(kPollMs);
  AddBlank(machineList);
  machineList.SetListIndex(0);
  isLinked = false;
  linkedMachine = -1;
  enteringTimeCode = false;
  cueActive = false;
  currentTimeCode = -1;
  statusCookie = MachineControl.StartNotify();
  machineCount = MachineControlTbl.NumEntries();
  if (machineCount == 0) {
    EndWithoutMachines();
    return;
  }
  AddMachines(machineList);
  machineList_Click();
  knobHasFocus = false;
}

void mcFullFunctionForm::unload() {
  Timer1.SetEnabled(false);
  try {
    MachineControl.StopNotify(statusCookie);
    if (linked())
      MachineControl.Release(linkedMachine);
  } catch (const clientkit::AutomationError&) {
    // The program ends all the same.
  }
  isLinked = false;
  linkedMachine = -1;
}

void mcFullFunctionForm::selectBlank() {
  if (machineList.ListIndex() == 0)
    machineList_Click();
  else
    SelectBlank(machineList);
}

void mcFullFunctionForm::machineList_Click() {
  const auto m = Selected(machineList);
  if (!m)
    return;
  try {
    if (*m != -1 && *m != linkedMachine) {
      if (!CheckDefaultLink(*m))
        return;
      ReleaseMachine();
      MachineControl.Link(*m);
    } else if (*m == -1) {
      ReleaseMachine();
    }
  } catch (const clientkit::AutomationError&) {
    Message(kCantLink);
    selectBlank();
  }
}

void mcFullFunctionForm::ReleaseMachine() {
  if (!linked())
    return;
  ReleaseAndWait(linkedMachine, machineList, [this] { return isLinked; });
  ResetPanel();
}

void mcFullFunctionForm::setKnobAndBarsToRest() {
  shuttleKnob.SetValue(0);
  lastShuttle = 0;
  shuttleNegLED.SetLevel(0);
  shuttlePosLED.SetLevel(0);
}

void mcFullFunctionForm::ResetPanel() {
  commandBtn[kReady]->SetForeColor(tally::Unlit);
  commandBtn[kRecord]->SetForeColor(tally::Unlit);
  for (int i = 0; i <= 10; ++i) commandBtn[i]->SetEnabled(false);
  for (auto& b : padBtn) b->SetEnabled(false);
  isLinked = false;
  linkedMachine = -1;
  enteringTimeCode = false;
  timeCodeLabel.SetForeColor(tally::Display);
  timeCodeLabel.SetCaption("");
  setKnobAndBarsToRest();
  currentTimeCode = -1;
  cueActive = false;
}

void mcFullFunctionForm::endTyping() {
  enteringTimeCode = false;
  timeCodeLabel.SetForeColor(tally::Display);
}

void mcFullFunctionForm::commandBtn_Click(int index) {
  cueActive = false;
  if (linked()) {
    try {
      if (index == kGoTo)
        GoTo();
      else if (index != kMode)
        MachineControl.Command(linkedMachine, kButtons[index].command, 0);
    } catch (const clientkit::AutomationError& e) {
      Message(e.what());
    }
  }
  if (enteringTimeCode)
    endTyping();
}

void mcFullFunctionForm::GoTo() {
  if (!enteringTimeCode || entryCursor < 12) {
    Beep();
    endTyping();
    return;
  }
  auto field = [&](int position) { return std::stoi(entryText.substr(static_cast<std::size_t>(position - 1), 2)); };
  targetTimeCode = Pack(field(1), field(4), field(7), field(10));
  cueDirection = currentTimeCode > 0 && currentTimeCode > targetTimeCode ? 2 : 1;
  cueSpeed = kCueStart;
  cueActive = true;
  endTyping();
  SendCueSpeed();
}

void mcFullFunctionForm::SendCueSpeed() {
  if (!linked())
    return;
  const int speed = cueDirection == 1 ? cueSpeed : cueDirection == 2 ? -cueSpeed : 0;
  MachineControl.Command(linkedMachine, deckcommand::Shuttle, speed * kCueUnit);
}

void mcFullFunctionForm::CueStep() {
  if (!linked())
    return;
  if ((cueDirection == 1 && currentTimeCode <= targetTimeCode) ||
      (cueDirection == 2 && currentTimeCode >= targetTimeCode))
    return;
  if (cueSpeed > 1) {
    cueDirection = cueDirection == 1 ? 2 : 1;
    cueSpeed = static_cast<std::int16_t>(std::max(1.0, std::nearbyint(cueSpeed / 2.0)));
    SendCueSpeed();
    return;
  }
  cueActive = false;
  MachineControl.Command(linkedMachine, deckcommand::Stop, 0);
}

void mcFullFunctionForm::padBtn_Click(int digit) {
  if (!isLinked)
    return;
  if (!enteringTimeCode) {
    enteringTimeCode = true;
    timeCodeLabel.SetForeColor(tally::Lit);
    entryCursor = 1;
    targetTimeCode = -1;
    entryText = kBlankTimeCode;
    savedCaption = timeCodeLabel.Caption();
  }
  if (entryCursor > 11) {
    Beep();
    return;
  }
  if ((entryCursor == 4 || entryCursor == 7 || entryCursor == 10) && digit > 5) {
    Beep();
    return;
  }
  entryText[static_cast<std::size_t>(entryCursor - 1)] = static_cast<char>('0' + digit);
  timeCodeLabel.SetCaption(entryText);
  ++entryCursor;
  if (ColonPosition(entryCursor))
    ++entryCursor;
}

void mcFullFunctionForm::backspaceBtn_Click() {
  if (!enteringTimeCode)
    return;
  if (entryCursor < 2) {
    Beep();
    return;
  }
  --entryCursor;
  if (ColonPosition(entryCursor))
    --entryCursor;
  entryText[static_cast<std::size_t>(entryCursor - 1)] = ' ';
  timeCodeLabel.SetCaption(entryText);
}

void mcFullFunctionForm::clearBtn_Click() {
  if (!enteringTimeCode)
    return;
  endTyping();
  timeCodeLabel.SetCaption(savedCaption);
}

void mcFullFunctionForm::shuttleKnob_GotFocus() {
  knobHasFocus = true;
}

void mcFullFunctionForm::shuttleKnob_LostFocus() {
  shuttleKnob.SetValue(0);
  shuttleNegLED.SetLevel(0);
  shuttlePosLED.SetLevel(0);
  knobHasFocus = false;
  UpdateShuttleLeds();
}

void mcFullFunctionForm::UpdateShuttleLeds() {
  if (linked()) {
    const double v = shuttleKnob.Value();
    if (v > 0) {
      shuttlePosLED.SetLevel(static_cast<int>(v / 10));
      shuttleNegLED.SetLevel(0);
    } else {
      shuttleNegLED.SetLevel(static_cast<int>(v / -10));
      shuttlePosLED.SetLevel(0);
    }
  } else {
    setKnobAndBarsToRest();
  }
  if (enteringTimeCode)
    endTyping();
}

void mcFullFunctionForm::SendKnobShuttle() {
  if (!knobHasFocus || !linked())
    return;
  const auto v = static_cast<std::int32_t>(std::lround(shuttleKnob.Value()));
  if (v == lastShuttle)
    return;
  try {
    if (v != 0)
      MachineControl.Command(linkedMachine, deckcommand::Shuttle, v * kShuttleUnit);
    else
      MachineControl.Command(linkedMachine, deckcommand::Stop, 0);
  } catch (const clientkit::AutomationError&) {
    return;  // sent again with the knob's next change or the next poll
  }
  lastShuttle = v;
}

void mcFullFunctionForm::shuttleNegLED_Event1() {
  if (knobHasFocus)
    return;
  const int n = shuttleNegLED.Level();
  if (shuttleKnob.Value() != -10 * n) {
    shuttleKnob.SetValue(-10 * n);
    shuttlePosLED.SetLevel(0);
  }
}

void mcFullFunctionForm::shuttlePosLED_Event1() {
  if (knobHasFocus)
    return;
  const int n = shuttlePosLED.Level();
  if (shuttleKnob.Value() != 10 * n) {
    shuttleKnob.SetValue(10 * n);
    shuttleNegLED.SetLevel(0);
  }
}

void mcFullFunctionForm::LED1_Event2() {
  shuttleKnob.SetValue(0);
  shuttleNegLED.SetLevel(0);
  shuttlePosLED.SetLevel(0);
}

void mcFullFunctionForm::ClearTransportTallies() {
  for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}) commandBtn[i]->SetForeColor(tally::Unlit);
  if (cueActive)
    commandBtn[kGoTo]->SetForeColor(tally::Lit);
}

void mcFullFunctionForm::MachineControl_Status(std::int16_t machine, std::int16_t v1, std::int16_t v2, std::int16_t v3,
                                               std::int16_t v4, std::int16_t kind) {
  if (kind == deckstatus::Released && machine == linkedMachine) {
    isLinked = false;
    linkedMachine = -1;
  }
  const auto shown = Selected(machineList);
  if (!shown || *shown != machine || machine < 0 || machine >= machineCount)
    return;
  switch (kind) {
    case deckstatus::Released:
      selectBlank();
      ResetPanel();
      break;
    case deckstatus::Linked:
      for (int i = 0; i <= 10; ++i) {
        commandBtn[i]->SetForeColor(tally::Unlit);
        commandBtn[i]->SetEnabled(true);
      }
      for (auto& b : padBtn) b->SetEnabled(true);
      isLinked = true;
      linkedMachine = machine;
      timeCodeLabel.SetCaption("");
      setKnobAndBarsToRest();
      currentTimeCode = -1;
      cueActive = false;
      break;
    case deckstatus::TimeCode: {
      if (enteringTimeCode)
        break;
      const auto text = TimeCodeText(v1, v2, v3, v4);
      if (!text)
        break;  // a time code with a field out of range is not shown
      currentTimeCode = Pack(v1, v2, v3, v4);
      timeCodeLabel.SetCaption(*text);
      if (cueActive)
        CueStep();
      break;
    }
    case deckstatus::ReadyTally:
      commandBtn[kReady]->SetForeColor(v2 == 1 ? tally::Lit : tally::Unlit);
      break;
    case deckstatus::RecordTally:
      commandBtn[kRecord]->SetForeColor(v2 == 1 ? tally::Lit : tally::Unlit);
      break;
    case deckstatus::WindDirection:
      if (modeLetter != 'F')
        break;
      ClearTransportTallies();
      commandBtn[(v2 & 0x80) ? kRew : kFf]->SetForeColor(tally::Lit);
      break;
    case deckstatus::ModeLetter:
      modeLetter = v1;
      switch (modeLetter) {
        case 'A':
          ClearTransportTallies();
          commandBtn[kStop]->SetForeColor(tally::Lit);
          break;
        case 'C':
          ClearTransportTallies();
          commandBtn[kPlay]->SetForeColor(tally::Lit);
          break;
        case 'N':
          ClearTransportTallies();
          commandBtn[v2 == 0 ? kSearch : kStop]->SetForeColor(tally::Lit);
          break;
        case 'X':
          ClearTransportTallies();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void mcFullFunctionForm::PollTimeCode() {
  if (enteringTimeCode || pollBusy)
    return;
  pollBusy = true;
  if (linked()) {
    try {
      const auto tc = MachineControl.GetTimeCode(linkedMachine);
      if (const auto text = TimeCodeText(tc.hours, tc.minutes, tc.seconds, tc.frames)) {
        currentTimeCode = Pack(tc.hours, tc.minutes, tc.seconds, tc.frames);
        timeCodeLabel.SetCaption(*text);
      }
      SendKnobShuttle();
    } catch (const clientkit::AutomationError&) {
      // A time code that cannot be read skips this update.
    }
  }
  pollBusy = false;
}

}  // namespace suite::panels
