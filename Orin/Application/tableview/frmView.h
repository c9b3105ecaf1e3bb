#pragma once

// The child window in which one table view shows its table: the grid, a
// read-only help box under it and a row of command buttons. It holds no table
// logic: it lays its controls out when resized and turns every user action and
// every request of the table manager into one of its events, which the base
// view and the grid editing engine handle (in the order they subscribed).
// Geometry in twips. UI thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "Orin/Application/shell/Commands.h"
#include "platform/ui/Event.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmView : public platform::ui::Form, public std::enable_shared_from_this<frmView> {
 public:
  // The indices of btnCmd.
  enum Button { btnOK = 0, btnApply = 1, btnCancel = 2, btnExtra2 = 3, btnExtra1 = 4, btnPrint = 5 };
  static constexpr int kButtonWidth = 855;
  static constexpr int kButtonHeight = 375;
  static constexpr int kHelpHeight = 495;

  static std::shared_ptr<frmView> Create();
  ~frmView() override;

  platform::ui::Grid ctlTable{*this, "ctlTable"};
  platform::ui::TextBox txtHelp{*this, "txtHelp"};
  std::array<platform::ui::CommandButton, 6> btnCmd{{{*this, "btnCmd(0)"},
                                                     {*this, "btnCmd(1)"},
                                                     {*this, "btnCmd(2)"},
                                                     {*this, "btnCmd(3)"},
                                                     {*this, "btnCmd(4)"},
                                                     {*this, "btnCmd(5)"}}};

  // Parameters by reference: handlers may change them.
  struct Events {
    platform::ui::Event<int&> OnExtraButton;  // nButton: 0 Extra2, 1 Extra1
    platform::ui::Event<> Resize;
    platform::ui::Event<int&, int&> KeyDown;  // KeyCode, Shift
    platform::ui::Event<> OnActivate;
    platform::ui::Event<bool&, int32_t&> OnShutdown;  // bForce, Result
    platform::ui::Event<UserCommand&, bool&> OnCanDoCommand;
    platform::ui::Event<bool&, int32_t&> BeforeProcess;  // bCompile, Result
    platform::ui::Event<UserCommand&, bool&> OnCommand;
    platform::ui::Event<int32_t&> BeforeDocSave;
  } events;

  // A hook called once the grid has been filled, before the window is sized.
  void Initialize();
  // Closes the window (the close sequence); Result is the answer the close left:
  // 6, 7, or 2 when it was cancelled and the window stays.
  void Shutdown(int32_t& Result, bool bForce = false);
  void BeforeProcess(bool bCompile, int32_t& Result);
  // Raises BeforeDocSave and asserts that the answer is 6, 7 or 2 ("Result=").
  void BeforeDocSave(int32_t& Result);
  // False when nobody answers.
  bool CanDoCommand(UserCommand nCmd);
  bool Command(UserCommand nCmd);
  // Shows the window (a window that is not in the normal state was never hidden).
  void OnScreen();
  // Hides the window while it is in the normal state.
  void OffScreen();

  void closedByUser() override;

  bool m_bForce = false;
  int32_t m_nShutdownResult = 0;

 private:
  frmView();
  void layout();
  void closeSequence(bool& cancel);
  void buttonClick(int index);
};

}  // namespace orin::editor
