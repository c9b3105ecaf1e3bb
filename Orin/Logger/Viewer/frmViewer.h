#pragma once

#include <memory>
#include <string>

#include "Orin/Logger/Interrogator.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/forms/Form.h"

namespace orin::logger {

// The trace viewer's window: the messages of one trace file in a list, and below
// a movable splitter the call stack of the selected message. Its placement and
// column widths are the user's settings of the program JournalViewer.
class frmViewer : public platform::ui::Form {
 public:
  static constexpr const char* kTitle = "JournalViewer";
  static constexpr const char* kSection = "Settings";
  static constexpr const char* kNoCallStack = "<No call stack information>";

  // Shows log, opened from the file named by commandLine.
  frmViewer(std::string commandLine, std::unique_ptr<Interrogator> log);

  // Lays the window out for a splitter at y (twips); y is kept 1500 from either edge.
  void SizeControls(int y);
  bool dragging() const { return moving_; }

  platform::ui::ListView lstMessages{*this, "lstMessages"};
  platform::ui::Image imgSplitter{*this, "imgSplitter"};
  platform::ui::PictureBox picSplitter{*this, "picSplitter"};
  platform::ui::ListBox lstCallStack{*this, "lstCallStack"};

 private:
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void ShowCallStack(int item);
  void lstMessages_ColumnClick(int column);
  void imgSplitter_MouseDown(int y);
  void imgSplitter_MouseMove(int y);
  void imgSplitter_MouseUp();
  int setting(const char* name, int def) const;

  std::string commandLine_;
  std::unique_ptr<Interrogator> log_;
  bool moving_ = false;
};

// The program's start: with an empty command line or a file that cannot be
// opened, the matching message box and nothing; otherwise the loaded window, not
// yet shown.
std::unique_ptr<frmViewer> StartViewer(const std::string& commandLine);

}  // namespace orin::logger
