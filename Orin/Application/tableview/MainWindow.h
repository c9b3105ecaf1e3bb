#pragma once

// What the table-view framework and the grid editing engine ask of the editor's
// main window. The shell's main window implements it; the framework sits below
// the shell and knows it only through this interface. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/shell/Commands.h"

namespace platform::ui {
class Form;
class MdiForm;
}  // namespace platform::ui

namespace orin::editor {

class TableManager;

class MainWindow {
 public:
  virtual ~MainWindow() = default;
  // The multiple-document frame whose children are the grid windows.
  virtual platform::ui::MdiForm& MdiFrame() = 0;
  // The active child window; none when no grid window is open.
  virtual platform::ui::Form* ActiveForm() = 0;
  // The inner size, in twips, of the area in which the grid windows lie.
  virtual int32_t ScaleWidth() = 0;
  virtual int32_t ScaleHeight() = 0;
  // Enables or disables the command's menu item and toolbar button; renames the
  // item when sNewName is not empty.
  virtual void OnCommandStatusChange(UserCommand ixCmd, bool bEnabled, const std::string& sNewName = {}) = 0;
  // Disables the commands UNDO (13) through CTX_AUTOWIDTH (35).
  virtual void DisableAllEditMenuItems() = 0;
  // Pops the grid context menu up at the mouse.
  virtual void DoOpenContextMenu() = 0;
  // The main window's one table manager.
  virtual orin::editor::TableManager& TableManager() = 0;
};

}  // namespace orin::editor
