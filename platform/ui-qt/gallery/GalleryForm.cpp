#include "platform/ui-qt/gallery/GalleryForm.h"

#include "platform/ui/Keys.h"

namespace platform::ui {

GalleryForm::GalleryForm() : Form("frmGallery") {
  SetCaption("UI Gallery");
  SetClientSize(9600, 8400);
  mnuFileNew.SetShortcut(keys::letter('N'), shift::Ctrl);
  mnuViewStatus.SetChecked(true);
  mnuViewStatus.on.Click.connect([this] {
    mnuViewStatus.SetChecked(!mnuViewStatus.Checked());
    sbrStatus.SetVisible(mnuViewStatus.Checked());
  });
  mnuFileExit.on.Click.connect([this] { Unload(); });

  tbrMain.Move(0, 0, 9600, 420);
  tbrMain.AddButton("New", "Information", "New");
  tbrMain.AddButton("Open", "Event", "Open");
  tbrMain.AddButton("", "");
  tbrMain.AddButton("Print", "System", "Print");

  lblName.Move(120, 540, 900, 255);
  lblName.SetCaption("Name:");
  txtName.Move(1080, 500, 2400, 315);
  txtName.SetText("Studio A");
  txtName.SetMaxLength(20);
  cmdApply.Move(3600, 480, 1110, 375);
  cmdApply.SetCaption("&Apply");
  cmdApply.SetDefault(true);
  chkEnabled.Move(120, 960, 1800, 255);
  chkEnabled.SetCaption("&Enabled");
  chkEnabled.SetValue(1);
  fraMode.Move(2040, 900, 2670, 600);
  fraMode.SetCaption("Mode");
  optLocal.Move(120, 240, 1100, 255);
  optLocal.SetCaption("&Local");
  optLocal.SetValue(true);
  optRemote.Move(1320, 240, 1200, 255);
  optRemote.SetCaption("&Remote");

  lstLevels.Move(120, 1620, 2200, 1200);
  for (const char* level : {"Video", "Audio 1", "Audio 2", "Timecode"}) lstLevels.AddItem(level);
  lstLevels.SetListIndex(0);
  cboStandard.Move(2460, 1620, 2250, 315);
  cboStandard.SetStyle(2);
  for (const char* standard : {"NTSC", "PAL", "720p60"}) cboStandard.AddItem(standard);
  cboStandard.SetListIndex(1);
  prgLoad.Move(2460, 2100, 2250, 240);
  prgLoad.SetValue(40);
  picColour.Move(2460, 2460, 1000, 360);
  picColour.SetBackColor(0x00A000);
  imgBar.Move(3600, 2460, 1110, 360);
  imgBar.SetMousePointer(7);

  lvwMessages.Move(4860, 480, 4620, 1200);
  lvwMessages.AddColumn("Message", 2400);
  lvwMessages.AddColumn("Component", 1200);
  const char* messages[][3] = {{"Set loaded", "Application", "Information"},
                               {"Level missing", "TableModel", "Warning"},
                               {"Write failed", "ClassicSet", "Error"}};
  for (auto& m : messages) {
    int item = lvwMessages.AddItem(m[0], m[2]);
    lvwMessages.SetItemText(item, 2, m[1]);
  }
  rtfLog.Move(4860, 1800, 4620, 1020);
  rtfLog.SetSelColor(0x0000C0);
  rtfLog.SetSelBold(true);
  rtfLog.SetSelText("Error: ");
  rtfLog.SetSelColor(0);
  rtfLog.SetSelBold(false);
  rtfLog.SetSelText("the set has two levels named Video.\r\n");
  rtfLog.SetSelIndent(800);
  rtfLog.SetSelUnderline(true);
  rtfLog.SetSelText("Level 3");
  rtfLog.SetSelUnderline(false);
  rtfLog.SetSelText(" renamed Video 2.\r\n");
  rtfLog.SetSelIndent(0);

  grdData.Move(120, 2940, 9360, 2400);
  grdData.SetRows(20);
  grdData.SetCols(6);
  grdData.SetEditable(gridCodes::EditableKeyboardMouse);
  const char* headings[] = {"", "Name", "Level", "Enabled", "Source", "Notes"};
  const int widths[] = {300, 2100, 1500, 1000, 1500, 2700};
  for (int c = 0; c < 6; ++c) {
    grdData.SetTextMatrix(0, c, headings[c]);
    grdData.SetColWidth(c, widths[c]);
  }
  grdData.SetColComboList(2, "#1;Video|#2;Audio 1|#3;Audio 2");
  grdData.SetColDataType(3, gridCodes::DataTypeBoolean);
  grdData.SetColComboList(4, "...");
  for (int r = 1; r < 20; ++r) {
    grdData.SetTextMatrix(r, 0, std::to_string(r));
    grdData.SetTextMatrix(r, 1, "Destination " + std::to_string(r));
    grdData.SetTextMatrix(r, 2, std::to_string(1 + r % 3));
    grdData.SetCell(cellSetting::Checked, r, 3, r, 3, std::int64_t{r % 2 ? 1 : 2});
    grdData.SetTextMatrix(r, 4, "Camera " + std::to_string(r));
    grdData.SetRowData(r, r);
  }
  grdData.SetCell(cellSetting::BackColor, 2, 5, 4, 5, std::int64_t{0x80FFFF});
  grdData.SetFrozenCols(1);
  grdData.Select(1, 1, 1, 1);

  tabMain.Move(120, 5460, 3000, 1200);
  for (const char* tab : {"Video", "Audio", "Data"}) tabMain.AddTab(tab, tab);
  lblTabPage.Move(tabMain.ClientLeft() + 120, tabMain.ClientTop() + 120, tabMain.ClientWidth() - 240, 255);
  lblTabPage.SetCaption("Page: Video");
  tabMain.on.Click.connect([this] {
    lblTabPage.SetCaption("Page: " + tabMain.tabs()[tabMain.SelectedItem() - 1].caption);
  });
  lblTime.Move(3240, 5520, 600, 255);
  lblTime.SetCaption("Time:");
  mskHour.Move(3840, 5480, 360, 315);
  mskHour.SetMask("99");
  mskHour.SetText("07");
  mskMinute.Move(4260, 5480, 360, 315);
  mskMinute.SetMask("99");
  mskMinute.SetText("30");
  lblEvents.Move(3240, 5940, 1080, 255);
  updEvents.Move(4365, 5880, 255, 375);
  updEvents.SetMax(4);
  updEvents.on.Change.connect(
      [this] { lblEvents.SetCaption("Event " + std::to_string(updEvents.Value() + 1) + "/5"); });
  updEvents.SetValue(2);
  Line2.setEnds(3240, 6480, 4620, 6480);
  Line2.SetBorderColor(0xC00000);

  fraCells.Move(120, 6720, 4500, 1140);
  fraCells.SetCaption("Cells");
  SplitterCell* cells[] = {&spltCell0, &spltCell1};
  Label* panels[] = {&pnlCell0, &pnlCell1};
  CommandButton* buttons[] = {&cmdCell0, &cmdCell1};
  const char* programs[] = {"Router server", "Log server"};
  for (int i = 0; i < 2; ++i) {
    cells[i]->Move(120 + 2160 * i, 240, 2055, 800);
    cells[i]->SetSplitPosition(300);
    panels[i]->Move(30, 30, 1995, 255);
    panels[i]->SetCaption(i == 0 ? "Running" : "Stopped");
    buttons[i]->Move(30, 30, 1995, 435);
    buttons[i]->SetCaption(programs[i]);
  }
  szrCells.Start();

  vsbLog.Move(4740, 5460, 255, 2400);
  vsbLog.SetMax(100);
  vsbLog.SetLargeChange(10);
  vsbLog.SetValue(30);
  // A separator that shows on any background: the screen ORed with the pen's inverse.
  Line1.setEnds(8100, 5460, 8100, 6720);
  Line1.SetDrawMode(Line::kMergeNotPen);
  Line1.SetBorderColor(0x00FF00);

  knbShuttle.Move(5280, 5520, 2280, 2280);
  for (Led* bar : {&ledReverse, &ledForward}) {
    bar->SetSteps(10);
    bar->SetColor(0x00C000);
  }
  ledReverse.Move(7680, 5520, 1800, 300);
  LED1.Move(8460, 5940, 240, 240);
  LED1.SetColor(0x0000FF);
  LED1.SetLit(true);
  ledForward.Move(7680, 6360, 1800, 300);
  // The knob drives the bars, a bar's lamp turns the knob, the centre lamp stops it.
  auto showSpeed = [this] {
    const int v = static_cast<int>(knbShuttle.Value());
    ledForward.SetLevel(v > 0 ? v / 10 : 0);
    ledReverse.SetLevel(v < 0 ? v / -10 : 0);
  };
  knbShuttle.on.Event1.connect(showSpeed);
  ledReverse.on.Event1.connect([this, showSpeed] {
    knbShuttle.SetValue(-10 * ledReverse.Level());
    showSpeed();
  });
  ledForward.on.Event1.connect([this, showSpeed] {
    knbShuttle.SetValue(10 * ledForward.Level());
    showSpeed();
  });
  LED1.on.Event2.connect([this, showSpeed] {
    knbShuttle.SetValue(0);
    showSpeed();
  });
  knbShuttle.SetValue(40);
  showSpeed();

  sbrStatus.Move(0, 8040, 9600, 360);
  sbrStatus.AddPanel("Ready", 3000);
  sbrStatus.AddPanel("19 rows", 1500);

  tmrTick.on.Timer.connect([this] {
    ++ticks_;
    prgLoad.SetValue((prgLoad.Value() + 10) % 110);
  });
  tmrTick.SetInterval(1000);
  szrGallery.Start();
}

}  // namespace platform::ui
