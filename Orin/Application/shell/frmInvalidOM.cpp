#include "Orin/Application/shell/frmInvalidOM.h"

#include "Orin/Application/shell/EditorTrace.h"

namespace orin::editor {

namespace {

struct Place {
  int left, top, width, height;
};
// Label1 (the captions) and Label2 (the contents) by row index.
constexpr const char* kCaptions[] = {"Value:", "Table:", "Row:", "Column:", "Reason:"};
constexpr int kTops[] = {1320, 1680, 2040, 2400, 960};
constexpr int kContentWidths[] = {1815, 2535, 1815, 1815, 2535};
constexpr double kFontSize = 7.5;

}  // namespace

frmInvalidOM::frmInvalidOM() : Form("frmInvalidOM") {
  TraceFilter().IncrementCount("frmInvalidOM");
  SetCaption("Warning: ");
  SetClientSize(3615, 3720);
  SetStartUpPosition(1);
  lblWarning.Move(120, 120, 3375, 495);
  lblWarning.SetCaption("An Object Model value was determined to be invalid by the TableViews:");
  // A small font: the labels' places are fixed and the longest reason fits them.
  lblWarning.SetFontSize(kFontSize);
  for (int i = 0; i < 5; ++i) {
    Label1[i].Move(120, kTops[i], 735, 255);
    Label1[i].SetAlignment(1);
    Label1[i].SetCaption(kCaptions[i]);
    Label2[i].Move(960, kTops[i], kContentWidths[i], 255);
    Label1[i].SetFontSize(kFontSize);
    Label2[i].SetFontSize(kFontSize);
  }
  chkDoNotShow.Move(120, 2760, 3015, 255);
  chkDoNotShow.SetCaption("Don't show me this in future.");
  btnOK.Move(1252, 3120, 1110, 375);
  btnOK.SetCaption("OK");
  btnOK.SetDefault(true);

  btnOK.on.Click.connect([this] {
    ShowInvalidOM = chkDoNotShow.Value() != 1;
    Unload();
  });
  // The close box counts as OK with the box unticked: closing the window is no
  // request to silence every later warning.
  on.QueryUnload.connect([this](bool&, int mode) {
    if (mode == platform::ui::unloadMode::FormControlMenu)
      ShowInvalidOM = true;
  });
}

void frmInvalidOM::Fill(const std::string& sClassName, int32_t nRow, int32_t nColumn, const std::string& value,
                        const std::string& reason) {
  Label2[RowReason].SetCaption(reason);
  Label2[RowValue].SetCaption("\"" + value + "\"");
  Label2[RowTable].SetCaption(sClassName);
  Label2[RowRow].SetCaption(std::to_string(nRow));
  Label2[RowColumn].SetCaption(std::to_string(nColumn));
}

frmInvalidOM::~frmInvalidOM() {
  TraceFilter().DecrementCount("frmInvalidOM");
}

}  // namespace orin::editor
