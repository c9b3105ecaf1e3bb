#include "suite/programs/CommandDeck/CCControlForm.h"

#include "platform/ui/services/UiServices.h"
#include "suite/lib/ids/BoardCommand.h"
#include "suite/programs/CommandDeck/CommandDeckForm.h"
#include "suite/programs/CommandDeck/ErrorPrompt.h"

namespace suite::commanddeck {

namespace {
constexpr const char* kReply = "Bootp reply sent to";
void CCControlFormRunPending() {
  platform::ui::services().loop().processEvents();
}
}  // namespace

CCControlForm::CCControlForm(CommandDeckForm& main, std::unique_ptr<ControlCenter> control)
    : Form("CCControlForm"), main_(main), control_(std::move(control)) {
  on.Load.connect([this] { FormLoad(); });
  on.Unload.connect([this](bool&) { FormUnload(); });
  control_->on.Fatal.connect([this](const std::string& t) { Message(t, false); });
  control_->on.NonFatal.connect([this](const std::string& t) { Message(t, false); });
  control_->on.Info.connect([this](const std::string& t) { Message(t, true); });
  control_->on.SelectSetComplete.connect([this](bool ok, const std::string& text) {
    if (!ok)
      completionText_ = text;
    Post(kSelectSetComplete, ok ? 1 : 0);
  });
  control_->on.RestoreSetComplete.connect([this](bool ok, const std::string& text) {
    if (!ok)
      completionText_ = text;
    Post(kRestoreSetComplete, ok ? 1 : 0);
  });
  control_->on.ConfigChangeStarted.connect([this] {
    if (!changeInProgress_) {
      main_.UnloadConfigControls();
      changeInProgress_ = true;
    }
    Post(kConfigChangeStarted, 0);
  });
  control_->on.ConfigChangeCompleted.connect([this] { Post(kConfigChangeCompleted, 0); });
}

CCControlForm::~CCControlForm() {
  *alive_ = false;
  if (Loaded())
    FormUnload();
}

void CCControlForm::FormLoad() {
  changeInProgress_ = false;
  notifyCookie_ = -1;
  bootpCookie_ = -1;
  notifyCookie_ = control_->StartNotify("CommandDeck");
  CCControlFormRunPending();
  if (control_->IsSetChanging())
    control_->ReadyForConfigChange(notifyCookie_);
  bootpCookie_ = control_->StartBootpNotify();
}

void CCControlForm::FormUnload() {
  // Each ending is tried; the form goes whatever the server says.
  try {
    if (notifyCookie_ != -1)
      control_->StopNotify(notifyCookie_);
  } catch (const std::exception&) {
  }
  notifyCookie_ = -1;
  try {
    if (bootpCookie_ != -1)
      control_->StopBootpNotify(bootpCookie_);
  } catch (const std::exception&) {
  }
  bootpCookie_ = -1;
}

void CCControlForm::SelectSet(const std::string& name, bool reboot) {
  changeInProgress_ = true;
  main_.UnloadConfigControls();
  try {
    // The server tells the boards itself once the set is active, so that they learn of it
    // whether or not this window is still there then.
    if (reboot)
      control_->SelectAndReboot(name, ids::codeOf(ids::BoardCommand::Activate));
    else
      control_->SelectSet(name);
  } catch (const std::exception& e) {
    ErrorBox("Error selecting set: ", e.what(), "Select Set");
  }
}

void CCControlForm::RestoreBackup() {
  changeInProgress_ = true;
  main_.UnloadConfigControls();
  try {
    control_->RestoreBackup();
  } catch (const std::exception& e) {
    ErrorBox("Error restoring set: ", e.what(), "Select Set");
  }
}

void CCControlForm::Message(const std::string& text, bool info) {
  main_.BootpList.AddItem(text);
  main_.ScrollBootpList();
  if (info && text.find(kReply) != std::string::npos) {
    // A reply whose text does not end in the board's 12-digit address names no board.
    if (auto address = BootpReplyAddress(text))
      main_.BootpReplied(*address);
  }
}

void CCControlForm::Post(int code, int flag) {
  platform::ui::services().loop().post([this, alive = alive_, code, flag] {
    if (*alive)
      FormMouseDown(code, flag);
  });
}

void CCControlForm::FormMouseDown(int code, int flag) {
  const auto& end = main_.EndProgram;
  switch (code) {
    case kSelectSetComplete:
    case kRestoreSetComplete:
      Trapped(code == kSelectSetComplete
                  ? "An error occurred while attempting to handle a configuration select set completion: <"
                  : "An error occurred while attempting to handle a configuration restore set completion: <",
              end, [&] { main_.ActivateSet(flag != 0, completionText_); });
      main_.lblStatus.SetVisible(false);
      main_.EnableConfigControls(true);
      break;
    case kConfigChangeStarted:
      try {
        main_.UnloadConfigControls();
      } catch (const std::exception&) {
      }
      changeInProgress_ = true;
      CCControlFormRunPending();
      try {
        control_->ReadyForConfigChange(notifyCookie_);
      } catch (const std::exception&) {
      }
      main_.lblStatus.SetCaption("Set is Changing");
      main_.lblStatus.SetVisible(true);
      break;
    case kConfigChangeCompleted:
      changeInProgress_ = false;
      main_.lblStatus.SetVisible(false);
      main_.EnableConfigControls(true);
      Trapped("An error occurred while attempting to handle a configuration change completion: <", end, [&] {
        if (!changeInProgress_) {
          main_.LoadConfigControls();
          CCControlFormRunPending();
        }
      });
      break;
    default:
      CCControlFormRunPending();
      break;
  }
}

}  // namespace suite::commanddeck
