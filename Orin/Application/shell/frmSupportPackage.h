#pragma once

// The support package: one zip file holding the editor's trace, saved as
// "LogFile.nci", and on request the open set's folder as stored on disk. The
// trace is written to a temporary folder of its own (never into the set
// folder), the archive is built under a temporary name beside the chosen path
// and renamed over it; an existing file is replaced only when the save dialog
// confirmed it. UI thread only.

#include <string>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmSupportPackage : public platform::ui::Form {
 public:
  frmSupportPackage();
  ~frmSupportPackage() override;

  // The package path offered first: the installation folder, "Support_", the set name, "_",
  // the local time stamp "yyyymmdd-HHMMss", ".zip".
  static std::string DefaultPackagePath(const std::string& root, const std::string& setName);

  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::Label Label4{*this, "Label4"};
  platform::ui::CheckBox chkIncludeSet{*this, "chkIncludeSet"};
  platform::ui::Label Label3{*this, "Label3"};
  platform::ui::Label lblFilename{*this, "lblFilename"};
  platform::ui::CommandButton cmdBrowse{*this, "cmdBrowse"};
  platform::ui::CommandButton cmdOK{*this, "cmdOK"};
  platform::ui::CommandButton cmdCancel{*this, "cmdCancel"};

 private:
  void Form_Load();
  void cmdBrowse_Click();
  void cmdOK_Click();

  // The path in lblFilename was chosen in the save dialog, which asked before replacing it.
  bool replaceConfirmed_ = false;
};

// A file name without an extension gets ".ext" (the save dialogs' default extension).
std::string WithDefaultExtension(const std::string& file, const std::string& ext);

}  // namespace orin::editor
