#pragma once
// The panel launcher's window "Tarnwood KeyPanel Suite": a button for each soft panel whose
// program lies in the launcher's folder, in the order of the folder's names; Configure (the
// panel-configuration password, then the set chooser) and Quit. A panel is started by its
// full path in the shared working folder, and the launcher then ends. Also the launcher's
// start: the backdrop, the active set, the chooser that reads SETS.DAT.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/panels/core/Backgnd.h"
#include "suite/programs/panels/core/ConfigMgrForm.h"

namespace suite::panels {

// A row of the launcher's panel table: the program's file, its button caption.
struct PanelProgramRow {
  const char* file;
  const char* caption;
};
inline constexpr std::array<PanelProgramRow, 9> kPanelPrograms{{
    {"DestPanel", "Source / Destination"},
    {"GridPanel", "X - Y Panel"},
    {"CopyPanel", "Dubs"},
    {"TwinPanel", "Salvo"},
    {"WidePanel", "Full Function"},
    {"DeckSelPanel", "Slaved Mach. Ctl."},
    {"DeckPanel", "Full Func. Mach. Ctl."},
    {"FreshPanel", "New Panel"},
    {"ExtraPanel", "Other Panels"},
}};

// "Quit KeyPanel Suite": the confirmation of Quit.
class AreYouSureDialog : public platform::ui::Form {
 public:
  AreYouSureDialog();
  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::CommandButton yesBtn{*this, "yesBtn"};
  platform::ui::CommandButton noBtn{*this, "noBtn"};
};

class MainForm : public platform::ui::Form {
 public:
  static constexpr int kButtons = 9;
  static constexpr const char* kApplicationTitle = "keypanel";

  // `folder` the shared working folder (SETS.DAT, keypanel.pwd; the current one when empty),
  // `programFolder` where the panel programs lie, `end` what ends the program at a set change.
  MainForm(std::filesystem::path folder, std::filesystem::path programFolder, std::function<void()> end);
  ~MainForm() override;

  // The launcher's start; false when it ends at once (no active set, a set without input,
  // output or level sets).
  bool Start();

  bool FirstTime = false;
  bool passwordAccepted = false;
  // The command of each slot 1..9 (index 0 unused): the program's full path.
  std::array<std::string, kButtons + 1> commands;
  // The process id of the last panel started (0 when none).
  int lastStartedPid = 0;

  Backgnd backgnd;
  ConfigMgrForm configMgrForm;
  AreYouSureDialog areYouSureDialog;

  platform::ui::Label titleLabel{*this, "titleLabel"};
  platform::ui::Label makerLabel{*this, "makerLabel"};
  // SSCommand1(1) .. SSCommand1(9); element 0 unused.
  std::vector<std::unique_ptr<platform::ui::CommandButton>> SSCommand1;
  platform::ui::CommandButton configBtn{*this, "configBtn"};
  platform::ui::CommandButton quitBtn{*this, "quitBtn"};

  void SSCommand1_Click(int n);
  void configBtn_Click();
  void quitBtn_Click();
  // The panel programs of the folder, sorted by name, put on the buttons.
  void BuildPanelButtons();
  void ApplyEnableState();

 private:
  void load();
  void endAll();
  std::filesystem::path folder_, programFolder_;
};

}  // namespace suite::panels
