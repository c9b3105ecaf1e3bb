#pragma once

#include <QWidget>
#include <memory>

#include "platform/ui-qt/ViewLink.h"
#include "platform/ui/controls/Knob.h"
#include "platform/ui/controls/Led.h"
#include "platform/ui/controls/Line.h"

namespace platform::ui::qt {

// The renderer of the panel controls (line, splitter cell and panes, vertical
// scroll bar, tab strip, knob, LED bar, spin control); null for any other
// control. A splitter cell and its panes give their widget in container.
std::unique_ptr<ViewLink> panelView(Control& control, QWidget* parent, std::shared_ptr<bool> alive,
                                    QWidget** container);

// A line painted over its container's widgets; it lets the mouse through. Mode
// 12 ORs the inverse of the pen into what lies under it.
class LineView : public QWidget {
 public:
  LineView(Line& model, QWidget* parent);
  void refresh();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Line& model_;
};

// A knob drawn as a dial: a drag turns it to the angle of the pointer (-135
// degrees at -100, +135 at +100), the wheel steps it; focus goes to the model.
class KnobView : public QWidget {
 public:
  // alive is false once the knob is gone (its form is being destroyed).
  KnobView(Knob& model, QWidget* parent, std::shared_ptr<bool> alive);
  void refresh();
  // The point of the dial that stands for a value (widget coordinates).
  QPoint pointOf(int value) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  int valueAt(QPointF pos) const;
  Knob& model_;
  std::shared_ptr<bool> alive_;
};

// A row of lamps; a click on a lamp is the model's clickStep.
class LedView : public QWidget {
 public:
  LedView(Led& model, QWidget* parent);
  void refresh();
  // The rectangle of lamp n (1..Steps).
  QRect lampRect(int n) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  Led& model_;
};

}  // namespace platform::ui::qt
