#pragma once
// The About dialog that the console and every client program of the suite show: the
// program's title, the release, the program's description and its legal notice, and the
// system-information tool. Everything program-specific comes from the caller's identity.
// UI thread only.

#include <optional>
#include <string>

#include "platform/registry/Hive.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Line.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace suite::clientkit {

// What a program tells of itself (its version information).
struct ProgramIdentity {
  std::string title;
  std::string fileDescription;
  std::string legalNotice;  // empty: the copyright sign and the current year
  std::string version;      // the program's own file version; the dialog shows the release
};

class frmAbout : public platform::ui::Form {
 public:
  explicit frmAbout(ProgramIdentity identity);
  ~frmAbout() override;

  // Runs the system-information tool named by the registry, or reports it unavailable.
  void StartSysInfo();

  platform::ui::Label picIcon{*this, "picIcon"};
  platform::ui::Label lblTitle{*this, "lblTitle"};
  platform::ui::Label lblVersion{*this, "lblVersion"};
  platform::ui::Label lblNotice{*this, "lblNotice"};
  platform::ui::TextBox txtDescription{*this, "txtDescription"};
  platform::ui::Line Line1{*this, "Line1"};
  platform::ui::Line Line2{*this, "Line2"};
  platform::ui::Label lblDisclaimer{*this, "lblDisclaimer"};
  platform::ui::CommandButton cmdOK{*this, "cmdOK"};
  platform::ui::CommandButton cmdSysInfo{*this, "cmdSysInfo"};

 private:
  void Form_Load();
  ProgramIdentity identity_;
};

// One text value of the registry, the key opened for reading; nothing when the key or the
// value cannot be read or the value does not fit 1024 bytes.
std::optional<std::string> GetKeyValue(platform::registry::Hive root, const std::string& keyPath,
                                       const std::string& valueName);

}  // namespace suite::clientkit
