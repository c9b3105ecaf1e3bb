#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// A run of printed text in one colour (0xBBGGRR), weight and underline, with
// the left indent (twips) of the paragraph it starts; "\n" breaks lines.
struct PrintRun {
  std::string text;
  int color = 0;
  bool bold = false;
  bool underline = false;
  int indent = 0;
};

// The cells of a grid as they were shown when it was printed (display texts).
struct GridSnapshot {
  std::vector<std::vector<std::string>> cells;  // rows of columns
  std::vector<int> colWidths;                   // twips
  int fixedRows = 0;
};

struct PrintPage {
  std::vector<PrintRun> runs;
  std::vector<GridSnapshot> grids;
};

// What a program sends to the printer.
struct PrintDocument {
  std::string title;
  bool landscape = false;
  bool monospace = false;
  int copies = 1;
  // A PDF file to write the pages to instead of a printer (the printer dialog's
  // "print to file" answer); empty for the default printer. CORVANE_PRINT_TO_PDF
  // names a file for every print of the process instead.
  std::string outputFile;
  std::vector<PrintPage> pages;

  // The plain text of every page, pages separated by a form feed, grids as
  // tab-separated lines: for tests and the headless record.
  std::string text() const;
};

}  // namespace platform::ui
