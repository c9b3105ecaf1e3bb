#include "platform/ui-qt/FormWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <functional>
#include <set>

#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/KeyMap.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"

namespace platform::ui::qt {

namespace {
constexpr int kMenuBarPixels = Form::kMenuBar / kTwipsPerPixel;

// The face the controls' twips were laid out for: a small, narrow one (a caption that fitted
// there fits here).
QFont formFont() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPointSizeF(7.5);
  return font;
}

// A label whose caption marks an access key ("Fi&nd what:") hands the focus to the control
// after it, which takes keys; its label view then shows the key underlined.
void giveLabelsTheirBuddies(QWidget& root) {
  for (auto* label : root.findChildren<QLabel*>()) {
    const QString caption = label->property("caption").toString();
    if (!caption.contains(QRegularExpression(QStringLiteral("&[^&]"))) || !label->parentWidget())
      continue;
    const auto& siblings = label->parentWidget()->children();
    for (auto i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
      auto* next = qobject_cast<QWidget*>(siblings[i]);
      if (next && (next->focusPolicy() & Qt::TabFocus)) {
        label->setBuddy(next);
        label->setText(caption);
        break;
      }
    }
  }
}
}  // namespace

namespace {

// An MDI area whose viewport can be narrowed from outside.
class MdiArea : public QMdiArea {
 public:
  using QMdiArea::QMdiArea;
  void setMargins(const QMargins& margins) {
    if (viewportMargins() != margins)
      setViewportMargins(margins);
  }
};

}  // namespace

FormWindow::FormWindow(Form& form) : form_(form) {
  setObjectName(QString::fromStdString(form.Name()));
  // A child of an MDI form has none: its menus go to the MDI form's bar.
  if (dynamic_cast<MdiForm*>(&form_) || !form_.shownMenus().empty()) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("menuBar");
    menuBar_->setNativeMenuBar(false);
    buildMenuBar();
  }
  if (dynamic_cast<MdiForm*>(&form_)) {
    mdiArea_ = new MdiArea(this);
    client_ = mdiArea_;
  } else {
    client_ = new QWidget(this);
  }
  client_->setObjectName("client");
  // The controls' places and sizes in twips are laid out for a small 8-point face.
  client_->setFont(formFont());
  // In the form's control order, which is the drawing order; a container comes
  // before what it holds even when ZOrder moved it behind them.
  std::map<Control*, QWidget*> containers;
  std::set<Control*> made;
  std::function<void(Control*)> make = [&](Control* c) {
    if (!made.insert(c).second)
      return;
    if (c->Container())
      make(c->Container());
    QWidget* parent = client_;
    if (c->Container() && containers.count(c->Container()))
      parent = containers[c->Container()];
    QWidget* container = nullptr;
    if (auto view = makeView(*c, parent, alive_, &container))
      views_.push_back(std::move(view));
    if (container)
      containers[c] = container;
  };
  for (Control* c : form_.controls()) make(c);
  if (mdiArea_)
    for (Control* c : form_.controls())
      if (!c->Container())
        views_.push_back(std::make_unique<ViewLink>(
            c->modelChanged, [this] { placeMdiArea(); }, alive_));
  giveLabelsTheirBuddies(*client_);
  formLink_ = form_.modelChanged.connect([this] { refresh(); });
  frontLink_ = form_.frontRequested.connect([this] {
    if (frame()->isMinimized())
      frame()->showNormal();
    frame()->raise();
    frame()->activateWindow();
  });
  qApp->installEventFilter(this);
  refresh();
}

FormWindow::~FormWindow() {
  qApp->removeEventFilter(this);
  if (*alive_) {
    form_.modelChanged.disconnect(formLink_);
    form_.frontRequested.disconnect(frontLink_);
  }
  menuViews_.clear();
  views_.clear();
}

int FormWindow::menuHeight() const {
  return menuBar_ && !form_.shownMenus().empty() ? kMenuBarPixels : 0;
}

QSize FormWindow::sizeHint() const {
  if (!*alive_)
    return QWidget::sizeHint();
  return QSize(form_.ScaleWidth() / kTwipsPerPixel, form_.ScaleHeight() / kTwipsPerPixel + menuHeight());
}

void FormWindow::buildMenuBar() {
  menuViews_.clear();
  menuBar_->clear();
  shownMenus_ = &form_.shownMenus();
  std::shared_ptr<bool> alive = alive_;
  if (auto* mdi = dynamic_cast<MdiForm*>(&form_);
      mdi && mdi->ActiveForm() && shownMenus_ == &mdi->ActiveForm()->menus())
    alive = childAlive_.count(mdi->ActiveForm()) ? childAlive_[mdi->ActiveForm()] : nullptr;
  if (!alive)
    return;
  for (Menu* m : *shownMenus_) addMenu(*m, nullptr, alive);
  menuBar_->setVisible(!shownMenus_->empty());
}

void FormWindow::addMenu(Menu& menu, QMenu* parent, const std::shared_ptr<bool>& alive) {
  QString caption = QString::fromStdString(menu.Caption());
  if (menu.isSeparator()) {
    QAction* sep = parent->addSeparator();
    menuViews_.push_back(std::make_unique<ViewLink>(
        menu.modelChanged, [sep, &menu] { sep->setVisible(menu.Visible()); }, alive));
    return;
  }
  if (!menu.items().empty()) {
    QMenu* sub = parent ? parent->addMenu(caption) : menuBar_->addMenu(caption);
    sub->setObjectName(QString::fromStdString(menu.Name()));
    // Opening a menu raises its Click, as the program expects before it shows.
    QObject::connect(sub, &QMenu::aboutToShow, [&menu] { menu.click(); });
    QAction* action = sub->menuAction();
    menuViews_.push_back(std::make_unique<ViewLink>(
        menu.modelChanged,
        [action, &menu] {
          action->setText(QString::fromStdString(menu.Caption()));
          action->setEnabled(menu.Enabled());
          action->setVisible(menu.Visible());
        },
        alive));
    for (Menu* item : menu.items()) addMenu(*item, sub, alive);
    return;
  }
  QAction* action = parent ? parent->addAction(caption) : menuBar_->addAction(caption);
  action->setObjectName(QString::fromStdString(menu.Name()));
  QObject::connect(action, &QAction::triggered, [&menu] { menu.click(); });
  menuViews_.push_back(std::make_unique<ViewLink>(
      menu.modelChanged,
      [action, &menu] {
        QString text = QString::fromStdString(menu.Caption());
        if (!menu.shortcutText().empty())
          text += "\t" + QString::fromStdString(menu.shortcutText());
        action->setText(text);
        action->setCheckable(menu.Checked());
        action->setChecked(menu.Checked());
        action->setEnabled(menu.Enabled());
        action->setVisible(menu.Visible());
      },
      alive));
}

void FormWindow::placeMdiArea() {
  if (!mdiArea_ || !*alive_)
    return;
  auto* mdi = dynamic_cast<MdiForm*>(&form_);
  if (!mdi)
    return;
  const int top = mdi->ClientTop();
  const int bottom = std::max(0, form_.ScaleHeight() - top - mdi->ClientHeight());
  static_cast<MdiArea*>(mdiArea_)->setMargins(QMargins(0, top / kTwipsPerPixel, 0, bottom / kTwipsPerPixel));
}

void FormWindow::refresh() {
  if (!*alive_)
    return;
  refreshing_ = true;
  setWindowTitle(QString::fromStdString(form_.Caption()));
  if (menuBar_ && &form_.shownMenus() != shownMenus_)
    buildMenuBar();
  const int width = form_.ScaleWidth() / kTwipsPerPixel;
  const int height = form_.ScaleHeight() / kTwipsPerPixel;
  if (menuBar_) {
    menuBar_->setGeometry(0, 0, width, kMenuBarPixels);
    menuBar_->setVisible(menuHeight() > 0);
  }
  client_->setGeometry(0, menuHeight(), width, height);
  placeMdiArea();
  if (form_.BackColor() >= 0) {
    const int c = form_.BackColor();
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    client_->setPalette(palette);
    client_->setAutoFillBackground(true);
  }
  if (form_.GetWindowState() != WindowState::Minimized && size() != QSize(width, height + menuHeight())) {
    resize(width, height + menuHeight());
    if (frame() != this)
      frame()->adjustSize();
  }
  frame()->move(form_.Left() / kTwipsPerPixel, form_.Top() / kTwipsPerPixel);
  showMaxButton();
  const bool shown = form_.Loaded() && form_.Visible();
  if (shown && !placed_) {
    placed_ = true;
    placeAtStart();
  }
  if (shown && !frame()->isVisible()) {
    frame()->show();
    show();
  }
  if (!shown && frame()->isVisible())
    frame()->hide();
  if (shown) {
    if (form_.GetWindowState() == WindowState::Minimized && !isMinimized())
      showMinimized();
    else if (form_.GetWindowState() == WindowState::Maximized && !isMaximized())
      showMaximized();
  }
  if (!shown && modalLoop_)
    modalLoop_->quit();
  refreshing_ = false;
}

void FormWindow::placeAtStart() {
  if (form_.StartUpPosition() == 0 || frame() != this)
    return;
  QRect area;
  QWidget* owner = QApplication::activeWindow();
  if (form_.StartUpPosition() == 1 && owner && owner != this)
    area = owner->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isEmpty())
    return;
  const int left = area.x() + (area.width() - form_.Width() / kTwipsPerPixel) / 2;
  const int top = area.y() + (area.height() - form_.Height() / kTwipsPerPixel) / 2;
  form_.Move(std::max(0, left) * kTwipsPerPixel, std::max(0, top) * kTwipsPerPixel, form_.Width(), form_.Height());
}

void FormWindow::showMaxButton() {
  // A window keeps the window system's frame until its form leaves out the maximise box.
  if (form_.MaxButton() == !maxButtonLeftOut_)
    return;
  QWidget* window = frame();
  Qt::WindowFlags flags = window->windowFlags();
  if (form_.MaxButton()) {
    flags = maxButtonFlags_;
  } else {
    maxButtonFlags_ = flags;
    // The frame's buttons spelled out, so that the window system leaves out only that box.
    flags = (flags & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
  }
  maxButtonLeftOut_ = !form_.MaxButton();
  const bool visible = window->isVisible();
  window->setWindowFlags(flags);
  if (visible)
    window->show();  // a change of flags hides the window
}

QWidget* FormWindow::frame() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  return sub ? static_cast<QWidget*>(sub) : this;
}

void FormWindow::addChildWindow(FormWindow& child) {
  if (!mdiArea_)
    return;
  QMdiSubWindow* sub = mdiArea_->addSubWindow(&child);
  sub->setObjectName(child.objectName() + "_frame");
  // The frame shows the program's icon, as its own window does; a program without one shows
  // none there, never the toolkit's logo that a frame without an icon falls back to.
  QIcon icon = window()->windowIcon();
  if (icon.isNull()) {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    icon = QIcon(blank);
  }
  sub->setWindowIcon(icon);
  childAlive_[&child.form()] = child.aliveFlag();
  // The user activating a child's window activates the child form.
  QObject::connect(mdiArea_, &QMdiArea::subWindowActivated, sub, [this, sub](QMdiSubWindow* activated) {
    auto* mdi = dynamic_cast<MdiForm*>(&form_);
    auto* window = activated == sub ? dynamic_cast<FormWindow*>(sub->widget()) : nullptr;
    if (mdi && *alive_ && window && *window->alive_ && mdi->ActiveForm() != &window->form())
      mdi->activate(window->form());
  });
  child.maxButtonLeftOut_ = false;  // the sub-window's frame is new
  child.refresh();
  sub->adjustSize();  // the frame around the child's size, which it already had
}

void FormWindow::detachFromParent() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->setWidget(nullptr);
    setParent(nullptr);
    delete sub;
  }
}

void FormWindow::runModal() {
  setWindowModality(Qt::ApplicationModal);
  // Qt makes a window modal when it shows: one already on screen (its window was made, and
  // shown, before it was asked to be modal) shows again, so that it blocks the others.
  if (frame()->isVisible() && QApplication::activeModalWidget() != frame())
    frame()->hide();
  refresh();
  if (!form_.Loaded() || !form_.Visible())
    return;
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec();
  modalLoop_ = nullptr;
  setWindowModality(Qt::NonModal);
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The form decides: its QueryUnload may keep it open.
  e->ignore();
  if (*alive_)
    form_.closedByUser();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (refreshing_ || !*alive_ || isMinimized())
    return;
  const int width = e->size().width();
  const int height = e->size().height() - menuHeight();
  if (width == form_.ScaleWidth() / kTwipsPerPixel && height == form_.ScaleHeight() / kTwipsPerPixel)
    return;
  form_.resizeByUser(width * kTwipsPerPixel + 2 * Form::kBorder,
                     height * kTwipsPerPixel + Form::kCaptionBar + Form::kBorder + (menuHeight() ? Form::kMenuBar : 0));
}

void FormWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (refreshing_ || !*alive_ || isMinimized() || !isVisible())
    return;
  // The user moved the window: the form's place follows, in whole pixels.
  const QPoint at = pos();
  if (at.x() != form_.Left() / kTwipsPerPixel || at.y() != form_.Top() / kTwipsPerPixel)
    form_.Move(at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel, form_.Width(), form_.Height());
}

void FormWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || refreshing_ || !*alive_)
    return;
  form_.SetWindowState(isMinimized()   ? WindowState::Minimized
                       : isMaximized() ? WindowState::Maximized
                                       : WindowState::Normal);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress || !*alive_)
    return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Once per key: where it is delivered first, not again as it propagates.
  if (!widget || widget->window() != this || (widget != QApplication::focusWidget() && widget != this))
    return false;
  auto* key = static_cast<QKeyEvent*>(e);
  int shiftMask = modelShift(key->modifiers());
  if (shiftMask & shift::Alt)
    return false;  // the menu bar handles mnemonics
  int code = modelKey(key->key());
  if (code == 0)
    return false;
  // Key preview and menu shortcuts; a menu that took the key ends it.
  if (form_.pressKey(code, shiftMask))
    return true;
  // Enter and Escape press the form's Default and Cancel buttons, unless a grid
  // or a multi-line box has the focus: those take the keys themselves. A grid that edits no
  // cell has no use for Escape: it presses Cancel as from any other control.
  auto* grid = dynamic_cast<GridView*>(widget);
  if (!grid && widget->parentWidget())
    grid = dynamic_cast<GridView*>(widget->parentWidget());
  const bool escapeFromIdleGrid = grid && code == keys::Escape && !grid->editing();
  if (!escapeFromIdleGrid && (qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
                              (widget->parentWidget() && qobject_cast<QAbstractItemView*>(widget->parentWidget()))))
    return false;
  return shiftMask == 0 && form_.pressDialogKey(code);
}

}  // namespace platform::ui::qt
