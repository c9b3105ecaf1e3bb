#pragma once

// The modal dialog through which the user names a set: the set to open, the name
// to save under, the set to zip or the set to delete. It lists the valid sets of
// the configuration folder in alphabetical order (letter case ignored) and, when
// saving, offers a name box. It never opens, saves, zips or deletes anything.
// UI thread only.

#include <array>
#include <string>

#include "Orin/Application/lifecycle/DocManager.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmChooseSet : public platform::ui::Form {
 public:
  frmChooseSet();
  ~frmChooseSet() override;

  // Lists the sets and prepares the dialog for one request; false when listing
  // failed part of the way (the list then holds what came before the failure).
  bool Populate(RequestType eType, DocManager& m_DocMan);
  bool OkPressed() const { return ok_; }
  const std::string& CfgSetName() const { return cfgSetName_; }
  const std::string& Path() const { return path_; }

  platform::ui::Label lblPath{*this, "lblPath"};
  std::array<platform::ui::Label, 2> lblHeading{{{*this, "lblHeading(0)"}, {*this, "lblHeading(1)"}}};
  platform::ui::ListBox lbConfigs{*this, "lbConfigs"};
  platform::ui::TextBox txtSaveAs{*this, "txtSaveAs"};
  platform::ui::CommandButton cmdOk{*this, "cmdOk"};
  platform::ui::CommandButton cmdCancel{*this, "cmdCancel"};

 private:
  bool FillListBox();
  // The first entry that begins with text, letter case ignored; -1 for none.
  int FindPrefix(const std::string& text) const;
  void txtSaveAs_Change();
  void lbConfigs_Click();
  void cmdOK_Click();

  RequestType type_ = RequestType::REQUEST_OPEN;
  bool ok_ = false;
  std::string cfgSetName_;
  std::string path_;
  bool inClick_ = false;
  bool inChange_ = false;
};

}  // namespace orin::editor
