#include "platform/ui-qt/gallery/GalleryForm.h"

#include "platform/ui/Keys.h"

namespace platform::ui {

GalleryForm::GalleryForm() : Form("frmGallery") {
  SetCaption("UI Gallery");
  SetClientSize(9600, 7200);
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
  rtfLog.SetSelText("the set has two levels named Video.");

  grdData.Move(120, 2940, 9360, 3840);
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
  grdData.Select(1, 1, 1, 1);

  sbrStatus.Move(0, 6840, 9600, 360);
  sbrStatus.AddPanel("Ready", 3000);
  sbrStatus.AddPanel("19 rows", 1500);

  tmrTick.on.Timer.connect([this] {
    ++ticks_;
    prgLoad.SetValue((prgLoad.Value() + 10) % 110);
  });
  tmrTick.SetInterval(1000);
}

}  // namespace platform::ui
