#pragma once
// The full-function machine-control panel's window: one machine at a time, linked from the
// machine list, with the full transport, a shuttle knob between two LED speed bars, the
// machine's time code and tallies, and a numeric pad that types a time code to cue the
// machine to (Go To).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Knob.h"
#include "platform/ui/controls/Led.h"
#include "suite/programs/panels/core/DeckForm.h"

namespace suite::panels {

class mcFullFunctionForm : public DeckForm {
 public:
  static constexpr const char* kTitle = "DeckPanel";
  static constexpr int kCommandButtons = 12, kPadButtons = 10;
  static constexpr int kGoTo = 7, kMode = 11;
  static constexpr std::int16_t kCueStart = 8191;
  static constexpr std::int32_t kCueUnit = 65536;
  static constexpr std::int32_t kShuttleUnit = 1 << 24;

  mcFullFunctionForm();
  ~mcFullFunctionForm() override;

  // Handlers.
  void machineList_Click();
  void commandBtn_Click(int index);
  void padBtn_Click(int digit);
  void clearBtn_Click();
  void backspaceBtn_Click();
  void shuttleKnob_GotFocus();
  void shuttleKnob_LostFocus();
  void shuttleNegLED_Event1();
  void shuttlePosLED_Event1();
  void LED1_Event2();
  void MachineControl_Status(std::int16_t machine, std::int16_t v1, std::int16_t v2, std::int16_t v3, std::int16_t v4,
                             std::int16_t kind) override;
  void Timer1_Timer() override { PollTimeCode(); }

  // Procedures.
  void SendCueSpeed();
  void CueStep();
  void ResetPanel();
  void PollTimeCode();
  void ClearTransportTallies();
  void SendKnobShuttle();
  void UpdateShuttleLeds();
  void ReleaseMachine();

  // Form state.
  bool isLinked = false;
  std::int16_t linkedMachine = -1;
  bool knobHasFocus = false;
  std::int32_t lastShuttle = 0;
  bool enteringTimeCode = false;
  std::string entryText = kBlankTimeCode;
  std::int16_t entryCursor = 1;
  std::string savedCaption;
  std::int32_t currentTimeCode = -1;
  std::int32_t targetTimeCode = -1;
  bool cueActive = false;
  std::int16_t cueDirection = 1;
  std::int16_t cueSpeed = kCueStart;

  static std::int32_t Pack(int hours, int minutes, int seconds, int frames) {
    return hours * (1 << 24) + minutes * (1 << 16) + seconds * (1 << 8) + frames;
  }

  platform::ui::Label machineCaption{*this, "Label1"};
  platform::ui::ComboBox machineList{*this, "machineList"};
  platform::ui::Label timeCodeCaption{*this, "Label2"};
  platform::ui::Label timeCodeLabel{*this, "timeCodeLabel"};
  platform::ui::Led shuttleNegLED{*this, "shuttleNegLED"};
  platform::ui::Led LED1{*this, "LED1"};
  platform::ui::Led shuttlePosLED{*this, "shuttlePosLED"};
  platform::ui::Knob shuttleKnob{*this, "shuttleKnob"};
  std::vector<std::unique_ptr<platform::ui::CommandButton>> commandBtn, padBtn;
  platform::ui::CommandButton clearBtn{*this, "clearBtn"};
  platform::ui::CommandButton backspaceBtn{*this, "backspaceBtn(0)"};

 private:
  void load() override;
  void unload() override;
  bool linked() const { return isLinked && linkedMachine >= 0; }
  void endTyping();
  void selectBlank();
  void showTimeCode(int h, int m, int s, int f);
  void GoTo();
  void setKnobAndBarsToRest();
};

}  // namespace suite::panels
