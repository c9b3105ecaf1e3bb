#include "platform/ui-qt/MouseAreaView.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui-qt/Glyphs.h"
#include "platform/ui-qt/KeyMap.h"
#include "platform/ui-qt/ViewLink.h"
#include "platform/ui/Keys.h"

namespace platform::ui::qt {

MouseAreaView::MouseAreaView(MouseArea& model, QWidget* parent) : QWidget(parent), model_(model) {
  setMouseTracking(false);
}

void MouseAreaView::refresh() {
  placeWidget(this, model_);
  setCursor(model_.MousePointer() == 7 ? Qt::SizeVerCursor : Qt::ArrowCursor);
  if (dynamic_cast<PictureBox*>(&model_))
    raise();  // a picture box is drawn over its neighbours (the splitter's bar)
  update();
}

void MouseAreaView::paintEvent(QPaintEvent*) {
  if (auto* image = dynamic_cast<Image*>(&model_)) {
    // An image shows its picture's glyph over its whole place.
    if (!image->Picture().empty()) {
      QPainter painter(this);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawPixmap(rect(), glyph(image->Picture()).pixmap(16, 16));
    }
    return;
  }
  auto* box = dynamic_cast<PictureBox*>(&model_);
  if (!box)
    return;
  QPainter painter(this);
  painter.fillRect(rect(), modelColor(box->BackColor()));
  if (box->BorderStyle() == 1) {
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void MouseAreaView::mousePressEvent(QMouseEvent* e) {
  model_.mouseDown(modelButton(e->button()), modelShift(e->modifiers()), e->position().x() * kTwipsPerPixel,
                   e->position().y() * kTwipsPerPixel);
}

void MouseAreaView::mouseMoveEvent(QMouseEvent* e) {
  model_.mouseMove(modelButton(e->buttons()), modelShift(e->modifiers()), e->position().x() * kTwipsPerPixel,
                   e->position().y() * kTwipsPerPixel);
}

void MouseAreaView::mouseReleaseEvent(QMouseEvent* e) {
  model_.mouseUp(modelButton(e->button()), modelShift(e->modifiers()), e->position().x() * kTwipsPerPixel,
                 e->position().y() * kTwipsPerPixel);
}

}  // namespace platform::ui::qt
