#pragma once
// A display window: one display of events in a grid, paged with its own scroll bar when
// static. Its grid's Tag holds the display's slot number. UI thread only.
#include <cstdio>
#include <vector>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/controls/VScrollBar.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/PrintDocument.h"
#include "suite/programs/JournalViewer/ViewerMenus.h"

namespace suite::journalviewer {

class Viewer;

class Form1 : public platform::ui::Form {
 public:
  explicit Form1(Viewer& viewer);

  platform::ui::Grid Grid1{*this, "Grid1"};
  platform::ui::VScrollBar VScroll1{*this, "VScroll1"};
  platform::ui::Timer Timer1{*this, "Timer1"};
  platform::ui::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ViewerMenus menus{*this};

  int SortStartColumn = -1;
  int SortEndColumn = -1;

  // The slot in the grid's Tag, 0 for none.
  int slot() const;

  // Layout.
  void FitGridToWindow();
  void SizeWindowToGrid();
  void CountVisibleRows();
  void FitColumnWidths();
  void SetColumnWidthToHeader(int col);
  void WidenColumnToCell(int row, int col);
  // The width of a text in the window's font (Courier New 8.25 points), in twips.
  static int TextWidth(const std::string& text);

  // The grid's mouse and the menus.
  void SortGridByCol(int first, int last);
  void EditCopy();
  void ViewRefresh();
  void ViewDateTimeFilter();

  // File Export and File Print: the job runs one step per tick of Timer1 (10 ms).
  void FileExport();
  void FilePrint();
  void ExportView();
  void PrintView();

 private:
  void Form_Load();
  void Form_Unload();
  void VScroll1_Change();
  void Grid1_MouseDown(int button, int shift, int x, int y);
  void Grid1_MouseUp(int button, int shift, int x, int y);
  void Timer1_Timer();
  void endExport(bool wrote);
  void openCancelForm(const std::string& caption, const std::string& label);
  // The end of an export or print-out: the top record put back, the cancel window closed,
  // a static display refilled (closeJob); the window given back to the user (endJob).
  void closeJob();
  void endJob();
  void finishPrint();
  void printSheets(int first, int last);
  // The running export's or print job's state.
  struct OutputJob {
    bool started = false;
    std::FILE* file = nullptr;
    bool headerPending = false;
    std::int32_t savedTop = 0, lastTop = 0;
    // Printing.
    int copies = 1, copy = 1;
    bool cancelledAtQuestion = false;
    std::vector<int> columnX, groupStart, groupColumns;
    int lines = 0;  // L, lines per page
    std::int32_t lastPrinted = 0, page = 1;
    bool firstSheet = true;
    platform::ui::PrintDocument document;
  } job_;
  Viewer& viewer_;
};

}  // namespace suite::journalviewer
