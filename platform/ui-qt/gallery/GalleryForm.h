#pragma once

#include "platform/ui/Timer.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/controls/RichTextBox.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"

namespace platform::ui {

// One form with every kind of control, a menu, a timer and a 20 by 6 grid with a
// list column, a check column and a cell-button column: for people to try the
// renderer, and the fixture of its tests.
class GalleryForm : public Form {
 public:
  GalleryForm();

  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuFileNew{*this, "mnuFileNew", "&New", &mnuFile};
  Menu mnuFileSep{*this, "mnuFileSep", "-", &mnuFile};
  Menu mnuFileExit{*this, "mnuFileExit", "E&xit", &mnuFile};
  Menu mnuView{*this, "mnuView", "&View"};
  Menu mnuViewStatus{*this, "mnuViewStatus", "&Status Bar", &mnuView};

  Toolbar tbrMain{*this, "tbrMain"};
  Label lblName{*this, "lblName"};
  TextBox txtName{*this, "txtName"};
  CommandButton cmdApply{*this, "cmdApply"};
  CheckBox chkEnabled{*this, "chkEnabled"};
  Frame fraMode{*this, "fraMode"};
  OptionButton optLocal{*this, "optLocal", &fraMode};
  OptionButton optRemote{*this, "optRemote", &fraMode};
  ListBox lstLevels{*this, "lstLevels"};
  ComboBox cboStandard{*this, "cboStandard"};
  ProgressBar prgLoad{*this, "prgLoad"};
  ListView lvwMessages{*this, "lvwMessages"};
  RichTextBox rtfLog{*this, "rtfLog"};
  PictureBox picColour{*this, "picColour"};
  Image imgBar{*this, "imgBar"};
  Grid grdData{*this, "grdData"};
  StatusBar sbrStatus{*this, "sbrStatus"};
  Timer tmrTick{*this, "tmrTick"};

  int ticks() const { return ticks_; }

 private:
  int ticks_ = 0;
};

}  // namespace platform::ui
