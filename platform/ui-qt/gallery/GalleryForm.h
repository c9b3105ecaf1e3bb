#pragma once

#include "platform/ui/Timer.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Knob.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Led.h"
#include "platform/ui/controls/Line.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/MaskedEdit.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/controls/Resizer.h"
#include "platform/ui/controls/RichTextBox.h"
#include "platform/ui/controls/SplitterCell.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/controls/TabStrip.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/controls/UpDown.h"
#include "platform/ui/controls/VScrollBar.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"

namespace platform::ui {

// One form with every kind of control, a menu, a timer and a 20 by 6 grid with a
// list column, a check column, a cell-button column and a frozen column; below
// the grid the panel controls (tab strip, masked edit boxes, spin control,
// lines, a frame of splitter cells kept in proportion by its resizer, a scroll
// bar, a shuttle knob with its LED bars); the whole form keeps its controls in
// proportion through its own resizer. For people to try the renderer, and the
// fixture of its tests.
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
  TabStrip tabMain{*this, "tabMain"};
  Label lblTabPage{*this, "lblTabPage"};
  Label lblTime{*this, "lblTime"};
  MaskedEdit mskHour{*this, "mskHour"};
  MaskedEdit mskMinute{*this, "mskMinute"};
  Label lblEvents{*this, "lblEvents"};
  UpDown updEvents{*this, "updEvents"};
  Line Line2{*this, "Line2"};
  Frame fraCells{*this, "fraCells"};
  SplitterCell spltCell0{*this, "spltCell0", &fraCells};
  Label pnlCell0{*this, "pnlCell0", &spltCell0.UpperPane()};
  CommandButton cmdCell0{*this, "cmdCell0", &spltCell0.LowerPane()};
  SplitterCell spltCell1{*this, "spltCell1", &fraCells};
  Label pnlCell1{*this, "pnlCell1", &spltCell1.UpperPane()};
  CommandButton cmdCell1{*this, "cmdCell1", &spltCell1.LowerPane()};
  Resizer szrCells{*this, "szrCells", &fraCells};
  VScrollBar vsbLog{*this, "vsbLog"};
  Knob knbShuttle{*this, "knbShuttle"};
  Led ledReverse{*this, "ledReverse"};
  Led LED1{*this, "LED1"};
  Led ledForward{*this, "ledForward"};
  Line Line1{*this, "Line1"};
  StatusBar sbrStatus{*this, "sbrStatus"};
  Resizer szrGallery{*this, "szrGallery"};
  Timer tmrTick{*this, "tmrTick"};

  int ticks() const { return ticks_; }

 private:
  int ticks_ = 0;
};

}  // namespace platform::ui
