#pragma once
// What the two machine-control panels share: the window's frame (title panel, maker's word,
// Back), the machine-control table and machine-control controls, the 3000 ms time-code
// timer, the machine list, the link message, the release with its 5000 ms wait, the time
// code as shown and the tally colours. Each panel's form derives from it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "suite/clients/controls/deckcontrol/DeckControlCtl.h"
#include "suite/clients/controls/setup/DeckTableCtl.h"
#include "suite/lib/clientkit/ControlHost.h"

namespace suite::panels {

class Backgnd;

namespace tally {
inline constexpr int Lit = 0x00FFFF;      // a lit button's caption: yellow
inline constexpr int Unlit = 0x000000;    // an unlit one: black
inline constexpr int Display = 0x00FF00;  // time-code and list text: green on black
inline constexpr int DisplayBack = 0x000000;
}  // namespace tally

// Kinds of the machine status event.
namespace deckstatus {
inline constexpr std::int16_t Released = 0, Linked = 1, TimeCode = 3, ReadyTally = 4, RecordTally = 5,
                              WindDirection = 6, ModeLetter = 7;
}

// Transport command codes.
namespace deckcommand {
inline constexpr std::int16_t Play = 2, Stop = 3, Rewind = 4, FastForward = 5, Shuttle = 6, Mark = 8, Search = 9,
                              Record = 10, RecordOut = 11, Ready = 12;
}

class DeckForm : public platform::ui::Form {
 public:
  static constexpr int kPollMs = 3000;
  static constexpr int kReleaseWaitMs = 5000;
  static constexpr int kWidth = 11970, kHeight = 8970;
  static constexpr int kGrey = 0x808080;
  static constexpr const char* kBlankTimeCode = "  :  :  :  ";
  static constexpr const char* kNoMachines =
      "There are no machines to control in this set.  You must select a set with machines before using this panel.";
  static constexpr const char* kCantLink =
      "Can't Link.  Either all panels are being used, or there is no communication with the linkage master.";

  // "HH:MM:SS:FF"; nothing when a field lies outside 0-23, 0-59, 0-59, 0-29.
  static std::optional<std::string> TimeCodeText(int hours, int minutes, int seconds, int frames);

  // Back: starts the launcher, unloads this window and the backdrop.
  void backBtn_Click();
  // The machine status event of MachineControl (arguments 2 to 7).
  virtual void MachineControl_Status(std::int16_t machine, std::int16_t v1, std::int16_t v2, std::int16_t v3,
                                     std::int16_t v4, std::int16_t kind) = 0;
  virtual void Timer1_Timer() = 0;

  // What Back and a set change unload last; none when the window has no backdrop.
  Backgnd* backdrop = nullptr;
  std::filesystem::path launcherFolder;
  // What ends the program (the no-machines message); std::exit(0) unless set.
  std::function<void()> endProgram;

  std::int32_t statusCookie = 0;
  bool pollBusy = false;
  std::int16_t modeLetter = 0;
  std::int16_t machineCount = 0;

 protected:
  // `title` is the program's (message boxes), `panelTitle` the title panel's caption.
  DeckForm(std::string name, std::string title, std::string caption, std::string panelTitle);

  // The form's load and unload.
  virtual void load() = 0;
  virtual void unload() = 0;
  // The no-machines message and the end of the program.
  void EndWithoutMachines();
  // The blank entry (item data -1) and the entries the table offers as machines.
  void FillMachineList(platform::ui::ComboBox& list, bool withBlank = true);
  void AddMachines(platform::ui::ComboBox& list);
  static void AddBlank(platform::ui::ComboBox& list);
  // The default-link check of machine m: false (after the message) when it has one.
  bool CheckDefaultLink(std::int16_t m);
  // The machine list's message boxes, titled with the program's name.
  void Message(const std::string& text);
  // Releases `machine` and waits (the list disabled, window events processed) while
  // `stillLinked` holds and fewer than `waitMs` have passed.
  void ReleaseAndWait(std::int16_t machine, platform::ui::ComboBox& list, const std::function<bool()>& stillLinked,
                      int waitMs = kReleaseWaitMs);
  // The item data of the list's selection; nothing without one.
  static std::optional<std::int16_t> Selected(const platform::ui::ComboBox& list);
  static void SelectBlank(platform::ui::ComboBox& list) { list.SetListIndex(0); }
  static void StyleDisplay(platform::ui::Label& display, double fontSize);

  std::string title_;
  clientkit::ControlHost host_{*this};

 public:
  controls::DeckTableCtl& MachineControlTbl;
  controls::DeckControlCtl& MachineControl;
  platform::ui::Timer Timer1{*this, "Timer1"};
  platform::ui::Label SSPanel1{*this, "SSPanel1"};
  platform::ui::Label Label4{*this, "Label4"};
  platform::ui::CommandButton backBtn{*this, "backBtn"};
};

}  // namespace suite::panels
