#pragma once
// LinkProbe's grid windows: one skeleton (a title row, an optional heading column of row
// numbers, titles from the string table, the fitting of the columns to the host's width, and
// in the selection grids a double click on a data row that chooses it and closes the host as
// with OK), described once per grid class.

#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "platform/ui/controls/Grid.h"

namespace linkprobe {

// How FitColumns shares the host's width among the columns.
enum class FitKind {
  Numbered,            // the row-number column one unit, each data column two
  EvenAfterScrollBar,  // the width less the scroll bar's, shared evenly
  Even,                // the whole width, shared evenly
};

struct GridDescription {
  std::vector<int> titles;  // string numbers of the data columns' titles, in order
  bool numbered = false;    // a heading column (column 0) of row numbers
  FitKind fit = FitKind::Even;
  bool chooseByDoubleClick = false;  // a double click on a data row chooses it
  int alignment = -1;                // the data columns' alignment; -1 the grid's own
  int rows = 2;                      // rows at the start, the title row with them
  bool scrollBars = true;            // false: a strip of one data row, no scroll bars
};

class ProbeGrid : public platform::ui::Grid {
 public:
  // The scroll bar's width in twips (16 pixels).
  static constexpr int kScrollThumb = 240;

  ProbeGrid(platform::ui::Form& form, std::string name, GridDescription description);

  int FirstDataColumn() const { return description_.numbered ? 1 : 0; }
  int DataColumnCount() const { return dataColumnCount_; }
  // Sets every column's width from the width (twips) of the place the grid covers; nothing
  // while the grid has no data columns.
  void FitColumns(int width);
  // A click on a data row: the row in SelectedRow (the selection grids).
  virtual void OnCellClick(int row, int col);

  int SelectedRow = -1;  // -1: nothing chosen; data rows count from 1
  bool DoubleClicked = false;
  // A double click on a data row of a selection grid: the host closes as with OK.
  platform::ui::Event<> Chosen;

 protected:
  // The titles again (a grid whose titles depend on its use).
  void SetColumnTitles(const std::vector<int>& titles);

 private:
  GridDescription description_;
  int dataColumnCount_ = 0;
};

// The selection grids: numbered, chosen by a double click.
class CInputGrid : public ProbeGrid {
 public:
  CInputGrid(platform::ui::Form& form, std::string name);
};
class COutputGrid : public ProbeGrid {
 public:
  COutputGrid(platform::ui::Form& form, std::string name);
};
class CLevelGrid : public ProbeGrid {
 public:
  CLevelGrid(platform::ui::Form& form, std::string name);
};
// The new-log dialog's panels: KPD ID and panel name.
class CNewLogGrid : public ProbeGrid {
 public:
  CNewLogGrid(platform::ui::Form& form, std::string name);
};
// The report view's strip of output, level and input.
class CLevelSetGrid : public ProbeGrid {
 public:
  CLevelSetGrid(platform::ui::Form& form, std::string name);
  void OnCellClick(int, int) override {}
};
// The report view's physical status list.
class CPhysicalStatusGrid : public ProbeGrid {
 public:
  CPhysicalStatusGrid(platform::ui::Form& form, std::string name);
  void OnCellClick(int, int) override {}
};
// The input mapping window's choice of switcher, level and input, and its outputs.
class CMappingSelectGrid : public ProbeGrid {
 public:
  CMappingSelectGrid(platform::ui::Form& form, std::string name);
  void OnCellClick(int, int) override {}
};
class CMappingOutputGrid : public ProbeGrid {
 public:
  CMappingOutputGrid(platform::ui::Form& form, std::string name);
};
// The remap table window's rows: titled for the input or the output table.
class CRemapTableGrid : public ProbeGrid {
 public:
  CRemapTableGrid(platform::ui::Form& form, std::string name);
  void SetOutputTable(bool isOutput);
};

}  // namespace linkprobe
