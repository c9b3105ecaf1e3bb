#pragma once

// The splash window shown while the editor starts, and the About window of the
// Help menu: the program's title with the release label, and (About) the build
// date that the installation records in Bin/OrinBuildDate.txt. UI thread only.

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmSplash : public platform::ui::Form {
 public:
  frmSplash();
  ~frmSplash() override;

  platform::ui::PictureBox picLogo{*this, "picLogo"};
  platform::ui::Label lblLogo{*this, "lblLogo"};
  platform::ui::Label lblProduct{*this, "lblProduct"};
};

class frmAbout : public platform::ui::Form {
 public:
  frmAbout();
  ~frmAbout() override;

  platform::ui::PictureBox picLogo{*this, "picLogo"};
  platform::ui::Label lblLogo{*this, "lblLogo"};
  platform::ui::Label lblVersion{*this, "lblVersion"};
  platform::ui::Label lblBuildDate{*this, "lblBuildDate"};
  platform::ui::CommandButton cmdOK{*this, "cmdOK"};

 private:
  void Form_Load();
};

}  // namespace orin::editor
