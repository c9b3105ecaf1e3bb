#pragma once

// A dialog that edits the cells of one grid column instead of the grid's
// in-cell editor (the level selection of a character-toggle column is one). The
// view keeps one per column that has one; the editing engine hands it the
// cell's text, shows it modally and takes its tag as the new text when the tag
// is not empty. UI thread only.

#include <string>

namespace orin::editor {

class ColumnEditorDialog {
 public:
  virtual ~ColumnEditorDialog() = default;
  virtual std::string CurrentText() = 0;
  virtual void SetCurrentText(const std::string& sText) = 0;
  // Shows the dialog modally; returns when the user closed it.
  virtual void ShowModal() = 0;
  // The text the user chose; empty when nothing is to change.
  virtual std::string Tag() = 0;
};

}  // namespace orin::editor
