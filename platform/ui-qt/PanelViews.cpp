#include "platform/ui-qt/PanelViews.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "platform/ui/Keys.h"
#include "platform/ui/controls/SplitterCell.h"
#include "platform/ui/controls/TabStrip.h"
#include "platform/ui/controls/UpDown.h"
#include "platform/ui/controls/VScrollBar.h"

namespace platform::ui::qt {

namespace {

constexpr double kDialSweep = 135.0;  // degrees either side of the top

template <class View, class Model>
std::unique_ptr<ViewLink> selfDrawn(Model& m, QWidget* parent, std::shared_ptr<bool> alive) {
  View* w;
  if constexpr (std::is_constructible_v<View, Model&, QWidget*, std::shared_ptr<bool>>)
    w = new View(m, parent, alive);
  else
    w = new View(m, parent);
  w->setObjectName(qtText(m.Name()));
  return linkView(m, [w] { w->refresh(); }, alive);
}

std::unique_ptr<ViewLink> paneView(Control& m, QWidget* parent, std::shared_ptr<bool> alive, QWidget** container,
                                   bool framed) {
  auto* w = new QFrame(parent);
  w->setObjectName(qtText(m.Name()));
  if (framed)
    w->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  *container = w;
  return linkView(m, [w, &m] { placeWidget(w, m); }, alive);
}

std::unique_ptr<ViewLink> scrollBarView(VScrollBar& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QScrollBar(Qt::Vertical, parent);
  w->setObjectName(qtText(m.Name()));
  // The user's actions become the model's input calls; the bar then shows the
  // model's value (the same as Qt's, as the ranges and steps are the model's).
  QObject::connect(w, &QAbstractSlider::actionTriggered, [w, &m](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        m.clickArrow(-1);
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        m.clickArrow(+1);
        break;
      case QAbstractSlider::SliderPageStepSub:
        m.clickTrack(-1);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        m.clickTrack(+1);
        break;
      case QAbstractSlider::SliderMove:
        m.dragThumb(w->sliderPosition());
        break;
      default:
        break;
    }
  });
  return linkView(
      m,
      [w, &m] {
        QSignalBlocker block(w);
        placeWidget(w, m);
        w->setRange(m.Min(), m.Max());
        w->setSingleStep(m.SmallChange());
        w->setPageStep(m.LargeChange());
        w->setValue(m.Value());
      },
      alive);
}

// A tab bar whose clicks go to the model before anything changes.
class TabStripBar : public QTabBar {
 public:
  TabStripBar(TabStrip& model, QWidget* parent) : QTabBar(parent), model_(model) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const int index = tabAt(e->position().toPoint());
    if (index >= 0 && e->button() == Qt::LeftButton)
      model_.clickTab(index + 1);
  }
  void mouseReleaseEvent(QMouseEvent*) override {}
  void keyPressEvent(QKeyEvent*) override {}
  void wheelEvent(QWheelEvent*) override {}

 private:
  TabStrip& model_;
};

std::unique_ptr<ViewLink> tabStripView(TabStrip& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QWidget(parent);
  w->setObjectName(qtText(m.Name()));
  auto* panel = new QFrame(w);
  panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* bar = new TabStripBar(m, w);
  bar->setObjectName(qtText(m.Name()) + "Tabs");
  bar->setDrawBase(false);
  bar->setExpanding(false);
  return linkView(
      m,
      [w, panel, bar, &m] {
        placeWidget(w, m);
        const int tabs = TabStrip::kTabHeight / kTwipsPerPixel;
        panel->setGeometry(0, tabs - 2, w->width(), std::max(0, w->height() - tabs + 2));
        QSignalBlocker block(bar);
        while (bar->count() > m.TabCount()) bar->removeTab(bar->count() - 1);
        for (int i = 0; i < m.TabCount(); ++i) {
          if (i < bar->count())
            bar->setTabText(i, qtText(m.tabs()[i].caption));
          else
            bar->addTab(qtText(m.tabs()[i].caption));
        }
        bar->setCurrentIndex(m.SelectedItem() - 1);
        bar->setGeometry(0, 0, w->width(), tabs);
      },
      alive);
}

std::unique_ptr<ViewLink> upDownView(UpDown& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QWidget(parent);
  w->setObjectName(qtText(m.Name()));
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton(w);
  up->setObjectName(qtText(m.Name()) + "Up");
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(w);
  down->setObjectName(qtText(m.Name()) + "Down");
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setAutoRepeat(true);
    layout->addWidget(b);
  }
  QObject::connect(up, &QToolButton::clicked, [&m] { m.clickUp(); });
  QObject::connect(down, &QToolButton::clicked, [&m] { m.clickDown(); });
  return linkView(
      m,
      [w, up, down, &m] {
        placeWidget(w, m);
        up->setEnabled(m.Value() < m.Max());
        down->setEnabled(m.Value() > m.Min());
      },
      alive);
}

}  // namespace

LineView::LineView(Line& model, QWidget* parent) : QWidget(parent), model_(model) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineView::refresh() {
  // The box around the ends, one pixel wider on every side for the pen.
  const int x1 = model_.X1() / kTwipsPerPixel, y1 = model_.Y1() / kTwipsPerPixel;
  const int x2 = model_.X2() / kTwipsPerPixel, y2 = model_.Y2() / kTwipsPerPixel;
  setGeometry(std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::abs(x2 - x1) + 3, std::abs(y2 - y1) + 3);
  setVisible(model_.Visible());
  update();
}

void LineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (model_.DrawMode() == Line::kMergeNotPen)
    painter.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
  painter.setPen(QPen(modelColor(model_.BorderColor()), 1));
  const QPoint origin = geometry().topLeft();
  painter.drawLine(QPoint(model_.X1() / kTwipsPerPixel, model_.Y1() / kTwipsPerPixel) - origin,
                   QPoint(model_.X2() / kTwipsPerPixel, model_.Y2() / kTwipsPerPixel) - origin);
}

KnobView::KnobView(Knob& model, QWidget* parent, std::shared_ptr<bool> alive)
    : QWidget(parent), model_(model), alive_(std::move(alive)) {
  setFocusPolicy(Qt::StrongFocus);
}

void KnobView::refresh() {
  placeWidget(this, model_);
  update();
}

QPoint KnobView::pointOf(int value) const {
  const double angle = (value * kDialSweep / Knob::kMax) * std::numbers::pi / 180.0;
  const QPointF centre = QRectF(rect()).center();
  const double radius = std::min(width(), height()) * 0.35;
  return (centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle))).toPoint();
}

int KnobView::valueAt(QPointF pos) const {
  const QPointF d = pos - QRectF(rect()).center();
  const double degrees = std::atan2(d.x(), -d.y()) * 180.0 / std::numbers::pi;
  return static_cast<int>(std::lround(std::clamp(degrees, -kDialSweep, kDialSweep) * Knob::kMax / kDialSweep));
}

void KnobView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int side = std::min(width(), height()) - 4;
  const QRectF dial(QRectF(rect()).center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
  QRadialGradient shade(dial.center(), side / 2.0, dial.center() - QPointF(side / 6.0, side / 6.0));
  shade.setColorAt(0, QColor(0x90, 0x90, 0x98));
  shade.setColorAt(1, QColor(0x30, 0x30, 0x38));
  painter.setBrush(shade);
  painter.setPen(QPen(hasFocus() ? palette().highlight().color() : QColor(0x20, 0x20, 0x20), 2));
  painter.drawEllipse(dial);
  // Marks at -100, 0 and +100, and the pointer at the value.
  painter.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1));
  for (int v : {Knob::kMin, 0, Knob::kMax}) painter.drawEllipse(QPointF(pointOf(v)), 2, 2);
  painter.setPen(QPen(QColor(0xFF, 0xC0, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(dial.center(), QPointF(pointOf(static_cast<int>(model_.Value()))));
}

void KnobView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  model_.dragTo(valueAt(e->position()));
}

void KnobView::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton)
    model_.dragTo(valueAt(e->position()));
}

void KnobView::wheelEvent(QWheelEvent* e) {
  const int notches = e->angleDelta().y() / 120;
  if (notches != 0)
    model_.wheelStep(notches);
}

// The window is torn down after the form's controls and moves the focus as it goes: then the
// knob is gone.
void KnobView::focusInEvent(QFocusEvent*) {
  if (*alive_)
    model_.takeFocus();
  update();
}

void KnobView::focusOutEvent(QFocusEvent*) {
  if (*alive_)
    model_.loseFocus();
  update();
}

LedView::LedView(Led& model, QWidget* parent) : QWidget(parent), model_(model) {}

void LedView::refresh() {
  placeWidget(this, model_);
  update();
}

QRect LedView::lampRect(int n) const {
  const int steps = model_.Steps();
  const int left = (n - 1) * width() / steps, right = n * width() / steps;
  return QRect(left + 1, 1, std::max(1, right - left - 2), std::max(1, height() - 2));
}

void LedView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x10, 0x10, 0x10));
  const QColor on = modelColor(model_.Color());
  const QColor off = on.darker(400);
  for (int n = 1; n <= model_.Steps(); ++n) painter.fillRect(lampRect(n), n <= model_.Level() ? on : off);
}

void LedView::mousePressEvent(QMouseEvent* e) {
  const int x = static_cast<int>(e->position().x());
  if (width() > 0 && x >= 0 && x < width())
    model_.clickStep(x * model_.Steps() / width() + 1);
}

std::unique_ptr<ViewLink> panelView(Control& c, QWidget* parent, std::shared_ptr<bool> alive, QWidget** container) {
  if (auto* m = dynamic_cast<Line*>(&c))
    return selfDrawn<LineView>(*m, parent, alive);
  if (auto* m = dynamic_cast<SplitterCell*>(&c))
    return paneView(*m, parent, alive, container, true);
  if (auto* m = dynamic_cast<SplitterPane*>(&c))
    return paneView(*m, parent, alive, container, false);
  if (auto* m = dynamic_cast<VScrollBar*>(&c))
    return scrollBarView(*m, parent, alive);
  if (auto* m = dynamic_cast<TabStrip*>(&c))
    return tabStripView(*m, parent, alive);
  if (auto* m = dynamic_cast<Knob*>(&c))
    return selfDrawn<KnobView>(*m, parent, alive);
  if (auto* m = dynamic_cast<Led*>(&c))
    return selfDrawn<LedView>(*m, parent, alive);
  if (auto* m = dynamic_cast<UpDown*>(&c))
    return upDownView(*m, parent, alive);
  return nullptr;
}

}  // namespace platform::ui::qt
