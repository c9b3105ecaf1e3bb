#pragma once
// The console's small windows: the splash picture at start-up, the suite server's message
// box, the invisible window that runs SetInfo and waits for it, and the check-box list of
// the applications the console starts by itself. UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/TKSConsole/ConsoleTables.h"

namespace suite::console {

// The platform line of the splash: "Linux ", the kernel release's major and minor numbers
// joined by ".", a blank and its third number; empty when the release cannot be read.
std::string PlatformText(const std::string& kernelRelease);

class frmSplash : public platform::ui::Form {
 public:
  // kernelRelease: as uname answers it (this PC's by default).
  explicit frmSplash(std::string kernelRelease = {});
  platform::ui::Frame Frame1{*this, "Frame1"};
  platform::ui::Label imgLogo{*this, "imgLogo", &Frame1};
  platform::ui::Label lblCompanyProduct{*this, "lblCompanyProduct", &Frame1};
  platform::ui::Label lblProductName{*this, "lblProductName", &Frame1};
  platform::ui::Label lblVersion{*this, "lblVersion", &Frame1};
  platform::ui::Label lblPlatform{*this, "lblPlatform", &Frame1};
  platform::ui::Timer Timer1{*this, "Timer1"};

 private:
  std::string release_;
};

class frmMessage : public platform::ui::Form {
 public:
  frmMessage();
  platform::ui::Label lblMessage{*this, "lblMessage"};
  platform::ui::Label lblPleaseWait{*this, "lblPleaseWait"};
};

// Runs SetInfo from the suite folder at its first tick and closes when it has ended (at
// once when it cannot be started).
class frmSetInfo : public platform::ui::Form {
 public:
  explicit frmSetInfo(std::string suiteFolder);
  platform::ui::Timer Timer1{*this, "Timer1"};
  // Whether SetInfo was started.
  bool started() const { return started_; }

 private:
  std::string suiteFolder_;
  bool started_ = false;
};

class frmAutoStartSettings : public platform::ui::Form {
 public:
  explicit frmAutoStartSettings(ConsoleTables& tables);
  platform::ui::Frame fraAutoStartApplications{*this, "fraAutoStartApplications"};
  std::vector<std::unique_ptr<platform::ui::CheckBox>> chkApp;  // 0..14, row i + 1
  platform::ui::CommandButton cmdOk{*this, "cmdOk"};
  platform::ui::CommandButton cmdCancel{*this, "cmdCancel"};

 private:
  ConsoleTables& tables_;
};

}  // namespace suite::console
