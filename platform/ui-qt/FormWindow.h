#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui-qt/ViewLink.h"
#include "platform/ui/forms/Form.h"

class QMenuBar;
class QMenu;
class QEventLoop;
class QMdiArea;

namespace platform::ui {
class Menu;
}

namespace platform::ui::qt {

// The window of a form: its caption, placement and menu bar, and one renderer
// per control. The close box, resizing and keys go to the form; the window shows
// what the form says (hidden when the form is hidden or unloaded).
class FormWindow : public QWidget {
 public:
  explicit FormWindow(Form& form);
  ~FormWindow() override;

  Form& form() { return form_; }
  // The form is being destroyed: nothing may touch it any more.
  void modelGone() { *alive_ = false; }
  // Runs until the form is hidden or unloaded.
  void runModal();
  // The window of an MdiForm holds its children's windows in its QMdiArea.
  void addChildWindow(FormWindow& child);
  // Takes the window out of its MDI parent before that parent goes.
  void detachFromParent();
  // False once the form is gone.
  std::shared_ptr<bool> aliveFlag() const { return alive_; }
  // The form's client area and menu bar, so an MDI frame sizes itself around it.
  QSize sizeHint() const override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void refresh();
  // Places a window that starts centred, once.
  void placeAtStart();
  // What is placed on the screen: the window, or the MDI sub-window holding it.
  QWidget* frame();
  // Leaves the maximise box out of the window's frame while the form says so.
  void showMaxButton();
  // Fills the menu bar with the menus the form shows (an MDI form: its active
  // child's); alive is false once the form that holds them is gone.
  void buildMenuBar();
  void addMenu(Menu& menu, QMenu* parent, const std::shared_ptr<bool>& alive);
  int menuHeight() const;
  // An MDI form's work area leaves out the bars along its top and bottom edges (a toolbar,
  // a status bar), so that its child windows' title bars are never under them.
  void placeMdiArea();

  Form& form_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  QMdiArea* mdiArea_ = nullptr;
  std::vector<std::unique_ptr<ViewLink>> views_;
  std::vector<std::unique_ptr<ViewLink>> menuViews_;
  const std::vector<Menu*>* shownMenus_ = nullptr;
  std::map<const Form*, std::shared_ptr<bool>> childAlive_;
  QEventLoop* modalLoop_ = nullptr;
  bool refreshing_ = false;
  bool placed_ = false;
  bool maxButtonLeftOut_ = false;
  Qt::WindowFlags maxButtonFlags_;  // the frame's flags before the box was left out
  int formLink_ = 0;
  int frontLink_ = 0;
};

}  // namespace platform::ui::qt
