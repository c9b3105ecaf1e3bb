#pragma once

#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "platform/ui/forms/ModalForm.h"

namespace platform::ui {

class Control;
class Menu;
class MdiForm;

// Why a form is being unloaded, the UnloadMode of QueryUnload.
namespace unloadMode {
inline constexpr int FormControlMenu = 0;  // the user closed it through its close box
inline constexpr int FormCode = 1;         // the program unloaded it
inline constexpr int AppWindows = 2;
inline constexpr int AppTaskManager = 3;
inline constexpr int FormMdiForm = 4;  // its MDI parent form is closing
inline constexpr int FormOwner = 5;
}  // namespace unloadMode

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// A window of a program. A program's form derives from Form, holds its controls
// and menus as members and connects its handlers to their events. Geometry is in
// twips: Left, Top, Width and Height are the outer window; ScaleWidth and
// ScaleHeight the client area below the caption and menu bar.
class Form : public ModalForm {
 public:
  static constexpr int kBorder = 60;       // each side and the bottom
  static constexpr int kCaptionBar = 300;  // the caption above the client area
  static constexpr int kMenuBar = 300;     // the menu bar when the form has menus

  explicit Form(std::string name);
  ~Form() override;

  std::string_view formName() const override { return name_; }
  const std::string& Name() const { return name_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }
  // Places the window; a change of size raises Resize.
  void Move(int left, int top, int width, int height);
  // Sizes the window so its client area is width by height.
  void SetClientSize(int width, int height);
  int ScaleWidth() const;
  int ScaleHeight() const;
  WindowState GetWindowState() const { return state_; }
  void SetWindowState(WindowState state);
  // Where the window first appears: 0 where Left and Top say, 1 centred on its
  // owner (the active window), 2 centred on the screen. The renderer writes the
  // place it chose back into Left and Top.
  int StartUpPosition() const { return startUpPosition_; }
  void SetStartUpPosition(int v) { startUpPosition_ = v; }
  // The client area's colour, the system's 24-bit colour (blue the high byte); -1 the system's.
  int BackColor() const { return backColor_; }
  void SetBackColor(int v);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  // Whether the window's frame offers the user a maximise box (set before the form is
  // shown); the program may still set WindowState itself.
  bool MaxButton() const { return maxButton_; }
  void SetMaxButton(bool v);

  bool Loaded() const { return loaded_; }
  bool Visible() const { return visible_; }
  bool Modal() const { return modal_; }
  MdiForm* MdiParent() const { return mdiParent_; }

  // Loads the form once: raises Load.
  void Load();
  // Loads and shows the form, then raises Activate. Modal: returns when the form
  // is hidden or unloaded (the services run the window).
  void Show(bool modal = false);
  void Hide();
  // Unloads the form as the program's Unload statement does: QueryUnload with
  // FormCode, then Unload; false when a handler cancelled.
  bool Unload() { return unload(unloadMode::FormCode); }
  // The user closes the window through its close box.
  void closedByUser() override { unload(unloadMode::FormControlMenu); }
  bool unload(int mode);
  // Shows a menu at the mouse pointer; its chosen item raises Click.
  void PopupMenu(Menu& menu);
  // Restores a minimised form and asks the renderer to raise and activate its window.
  void BringToFront();
  // How often BringToFront was asked (what a headless program shows of it).
  int broughtToFront() const { return broughtToFront_; }

  // The user presses a key while the form has the focus: KeyDown first when
  // KeyPreview is set (KeyCode 0 drops it), then menu shortcuts and mnemonics
  // (Alt+letter opens a top-level menu; a letter then picks an item of it;
  // Alt and the letter after a button caption's "&" press that button).
  // True when a menu took the key.
  bool pressKey(int keyCode, int shift);
  // Enter presses the visible, enabled button that is Default, Escape the one that
  // is Cancel (when the focused control does not take the key itself). True when
  // a button was pressed.
  bool pressDialogKey(int keyCode);
  // The user resizes the window to an outer size in twips.
  void resizeByUser(int width, int height) { Move(left_, top_, width, height); }

  const std::vector<Control*>& controls() const { return controls_; }
  const std::vector<Menu*>& menus() const { return menus_; }
  // The menus the form's menu bar shows, which its keys reach: its own; none for
  // a child of an MDI form (the MDI form shows them); an MDI form's say which.
  virtual const std::vector<Menu*>& shownMenus() const;
  Control* control(std::string_view name) const;
  // The top-level menu a mnemonic opened, or null.
  Menu* openMenu() const { return openMenu_; }

  struct Events {
    Event<> Load;
    Event<> Activate;
    Event<bool&, int> QueryUnload;  // Cancel, UnloadMode
    Event<bool&> Unload;            // Cancel
    Event<> Resize;
    Event<int&, int> KeyDown;  // KeyCode, Shift
  } on;
  // Raised after a change a renderer shows: caption, placement, visibility, state.
  Event<> modelChanged;
  // Raised by BringToFront: the renderer raises and activates the window.
  Event<> frontRequested;

 private:
  friend class Control;
  friend class Menu;
  friend class MdiForm;
  void addControl(Control* c) { controls_.push_back(c); }
  void removeControl(Control* c);
  void addMenu(Menu* m) { menus_.push_back(m); }

  std::string name_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  WindowState state_ = WindowState::Normal;
  bool keyPreview_ = false;
  bool maxButton_ = true;
  int backColor_ = -1;
  int broughtToFront_ = 0;
  int startUpPosition_ = 0;
  bool loaded_ = false;
  bool visible_ = false;
  bool modal_ = false;
  MdiForm* mdiParent_ = nullptr;
  Menu* openMenu_ = nullptr;
  std::vector<Control*> controls_;
  std::vector<Menu*> menus_;
};

}  // namespace platform::ui
