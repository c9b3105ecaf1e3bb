#pragma once

// The compile window: drives a new set compiler over the open set, shows its
// tables, messages and errors (with the span of a marked error underlined) in
// the formatted log, stops it on request, prints the log afterwards, and after
// an error-free run that was not stopped packs the set folder into
// Comp/<set>.zip beside the compiled sets. UI thread only.

#include <memory>
#include <string>

#include "Orin/Application/lifecycle/HiddenKeySequence.h"
#include "Orin/Application/lifecycle/RunWindow.h"
#include "Orin/SetCompiler/ISetCompiler.h"

namespace orin::editor {

class frmCompile : public RunWindow, private orin::setcompiler::SetCompilerEvents {
 public:
  // The kinds of item handed to Display.
  enum DisplayType : int32_t {
    dtHeader = 1,
    dtSummary = 2,
    dtTable = 3,
    dtMessage = 4,
    dtError = 5,
    dtFatalError = 6,
  };

  frmCompile();
  ~frmCompile() override;

  // Formats one item (the text is trimmed in place first).
  void Display(int32_t eType, std::string& str);
  // The line figure of a table line: the total lines so far, right-aligned in five characters.
  std::string LineNumber() const;
  // A key pressed while Close has the focus: F11, F12, E puts the error count on the clipboard.
  void btnExit_KeyDown(int& KeyCode, int Shift);

  platform::ui::Label lblTtlLinesCaption{*this, "lblTtlLinesCaption"};
  platform::ui::Label lblTtlLines{*this, "lblTtlLines"};
  platform::ui::Label lblTableCaption{*this, "lblTableCaption"};
  platform::ui::Label lblTable{*this, "lblTable"};
  platform::ui::Label lblLinesCaption{*this, "lblLinesCaption"};
  platform::ui::Label lblLines{*this, "lblLines"};
  platform::ui::Label lblErrorsCaption{*this, "lblErrorsCaption"};
  platform::ui::Label lblErrors{*this, "lblErrors"};

 private:
  void Run() override;
  void StopEngine() override;
  void ReleaseEngine() override { zc_.reset(); }
  void DisplayErrorMsg(int32_t eType, const std::string& str);
  void BackDoorRequest(int& KeyCode, int Shift);

  // The compiler's events.
  void SetBeingCompiled(const std::string& sTableName) override;
  void CompileStats(int32_t lines, int32_t totalLines) override;
  void CompileMessage(const std::string& msg) override;
  void CompileError(const std::string& msg, bool fatal) override;
  void CompileStopped() override;

  std::shared_ptr<orin::setcompiler::ISetCompiler> zc_;
  int32_t currentLine_ = 0;
  std::string currentTable_;
  std::string lastTableListed_;
  HiddenKeySequence keys_;
};

}  // namespace orin::editor
