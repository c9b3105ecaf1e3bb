#pragma once

#include <string>

namespace platform::ui {

// An open or save dialog as the program sets it up. Filter is "Text|*.txt|All|*.*";
// FilterIndex is 1-based.
struct FileDialog {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  std::string DialogTitle;
  std::string Filter;
  int FilterIndex = 1;
  std::string DefaultExt;
  std::string InitDir;
  std::string FileName;
  int Flags = 0;
};

// What the user chose in a file dialog.
struct FileChoice {
  std::string FileName;
  int FilterIndex = 1;
};

// The printer dialog's settings, given and chosen.
struct PrinterDialog {
  int Copies = 1;
  bool landscape = false;
  int Flags = 0;
  // The file chosen with "print to file", which the program copies into its
  // PrintDocument; empty when printing to a printer.
  std::string outputFile;
};

// The screen: sizes in twips, scroll bars, the mouse.
struct ScreenMetrics {
  int Width = 1280 * 15;
  int Height = 1024 * 15;
  int TwipsPerPixelX = 15;
  int TwipsPerPixelY = 15;
  int vScrollWidth = 16 * 15;
  int hScrollHeight = 16 * 15;
  int mouseX = 0;
  int mouseY = 0;
};

}  // namespace platform::ui
