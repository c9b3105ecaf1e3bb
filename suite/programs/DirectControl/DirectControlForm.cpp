#include "suite/programs/DirectControl/DirectControlForm.h"

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/DirectControl/TypedNumber.h"

namespace suite::directcontrol {

namespace ui = platform::ui;
using clientkit::AutomationError;

DirectControlForm::DirectControlForm(DirectComponents& components) : ui::Form("DirectControlForm"), cmp_(components) {
  SetCaption("DirectControl");
  SetClientSize(5160, 3300);
  Label1.SetCaption("Select a Level:");
  Label1.Move(120, 120, 2400, 255);
  LevelList.Move(120, 420, 2640, 2640);
  Label2.SetCaption("Output:");
  Label2.Move(2940, 480, 720, 255);
  PhysicalOutput.Move(3660, 420, 720, 315);
  OutputLimits.SetCaption("()");
  OutputLimits.Move(4440, 480, 720, 255);
  Label3.SetCaption("Input: ");
  Label3.Move(2940, 960, 720, 255);
  PhysicalInput.Move(3660, 900, 720, 315);
  InputLimits.SetCaption("()");
  InputLimits.Move(4440, 960, 720, 255);
  TakeButton.SetCaption("Take");
  TakeButton.Move(3060, 1800, 1215, 375);
  UpdateButton.SetCaption("Update Status");
  UpdateButton.Move(3060, 2400, 1215, 375);
  on.Load.connect([this] { Form_Load(); });
  on.Unload.connect([this](bool&) { registration_.End(); });
  LevelList.on.Click.connect([this] { LevelChosen(); });
  UpdateButton.on.Click.connect([this] { UpdateStatus(); });
  TakeButton.on.Click.connect([this] { Take(); });
  mnuFileExit.on.Click.connect([this] { Unload(); });
  mnuHelpAbout.on.Click.connect([] {
    clientkit::frmAbout about({"DirectControl", "Physical Router Control", "", ""});
    about.Show(true);
  });
  cmp_.on.PhysicalStatus.connect([this](std::int32_t id, std::int16_t output, std::int16_t input, std::int16_t level,
                                        std::int16_t flags) { PhysicalStatus(id, output, input, level, flags); });
  cmp_.on.ConfigChangeStarted.connect([this] { ui::services().loop().post([this] { Unload(); }); });
}

void DirectControlForm::Failed(const std::string& text) {
  ui::services().messageBox({text, "DirectControl", ui::Buttons::Ok, ui::MessageIcon::None, 0});
}

void DirectControlForm::Form_Load() {
  pendingRequest_ = -1;
  try {
    descLevelCount_ = cmp_.NumLevels();
    LevelList.Clear();
    for (std::int16_t i = 0; i < descLevelCount_; ++i)
      LevelList.AddItem(cmp_.SwitcherName(i) + "/" + cmp_.LevelName(i));
    if (registration_.Start("CardWatch Display"))
      ui::services().loop().post([this] { Unload(); });
  } catch (const AutomationError& e) {
    Failed(suite::clientkit::WithServerRemedy(e.description(), e, "DirectControl"));
    ui::services().loop().post([this] { Unload(); });
  }
}

void DirectControlForm::LevelChosen() {
  const int i = LevelList.ListIndex();
  if (i < 0)
    return;
  try {
    const auto level = static_cast<std::int16_t>(i);
    InputLimits.SetCaption("(0 - " + std::to_string(cmp_.NumInputs(level) - 1) + ")");
    OutputLimits.SetCaption("(0 - " + std::to_string(cmp_.NumOutputs(level) - 1) + ")");
  } catch (const AutomationError& e) {
    Failed(suite::clientkit::WithServerRemedy(e.description(), e, "DirectControl"));
  }
}

void DirectControlForm::UpdateStatus() {
  const auto output = TypedNumber(PhysicalOutput.Text());
  if (LevelList.ListIndex() < 0 || PhysicalOutput.Text().empty() || !output) {
    ui::services().beep();
    return;
  }
  PhysicalInput.SetText("");
  try {
    pendingRequest_ = cmp_.RequestStatus(*output, static_cast<std::int16_t>(LevelList.ListIndex()));
  } catch (const AutomationError& e) {
    Failed(suite::clientkit::WithServerRemedy(e.description(), e, "DirectControl"));
  }
}

void DirectControlForm::PhysicalStatus(std::int32_t id, std::int16_t output, std::int16_t input, std::int16_t level,
                                       std::int16_t flags) {
  if (id != pendingRequest_)
    return;
  pendingRequest_ = -1;
  PhysicalOutput.SetText(output != -1 ? std::to_string(output) : "");
  PhysicalInput.SetText(input == -1 ? "" : (flags & 0x0080) ? "?" : std::to_string(input));
  LevelList.SetListIndex(-1);
  if (level != -1)
    LevelList.SetListIndex(level);
}

void DirectControlForm::Take() {
  const auto output = TypedNumber(PhysicalOutput.Text());
  const auto input = TypedNumber(PhysicalInput.Text());
  if (LevelList.ListIndex() < 0 || PhysicalOutput.Text().empty() || PhysicalInput.Text().empty() || !output || !input) {
    ui::services().beep();
    return;
  }
  try {
    cmp_.PhysicalTake(static_cast<std::int16_t>(LevelList.ListIndex()), *input, *output);
  } catch (const AutomationError& e) {
    Failed(suite::clientkit::WithServerRemedy(e.description(), e, "DirectControl"));
    return;
  }
  PhysicalInput.SetText("");
  ui::services().loop().processEvents();
}

}  // namespace suite::directcontrol
