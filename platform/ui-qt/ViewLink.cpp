#include "platform/ui-qt/ViewLink.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "platform/ui/Keys.h"
#include "platform/ui/controls/Control.h"

namespace platform::ui::qt {

ViewLink::ViewLink(Event<>& changed, std::function<void()> refresh, std::shared_ptr<bool> alive)
    : changed_(changed), refresh_(std::move(refresh)), alive_(std::move(alive)) {
  id_ = changed_.connect([this] { refresh_(); });
  refresh_();
}

ViewLink::~ViewLink() {
  if (*alive_)
    changed_.disconnect(id_);
}

std::unique_ptr<ViewLink> linkView(Control& control, std::function<void()> refresh, std::shared_ptr<bool> alive) {
  return std::make_unique<ViewLink>(control.modelChanged, std::move(refresh), std::move(alive));
}

QString qtText(const std::string& text) {
  return QString::fromStdString(text);
}

QColor modelColor(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void placeWidget(QWidget* widget, const Control& control) {
  widget->setGeometry(control.Left() / kTwipsPerPixel, control.Top() / kTwipsPerPixel, control.Width() / kTwipsPerPixel,
                      control.Height() / kTwipsPerPixel);
  widget->setVisible(control.Visible());
  widget->setEnabled(control.Enabled());
  widget->setToolTip(QString::fromStdString(control.ToolTipText()));
  if (widget->property("fixedPitch").toBool() != control.FixedPitch()) {
    widget->setProperty("fixedPitch", control.FixedPitch());
    QFont font = widget->font();
    font.setFamily(control.FixedPitch() ? QStringLiteral("DejaVu Sans Mono") : QFont().family());
    font.setFixedPitch(control.FixedPitch());
    widget->setFont(font);
  }
  // Restacked once per ZOrder call: above or below the widgets of its siblings.
  if (widget->property("zOrderChanges").toInt() != control.zOrderChanges()) {
    widget->setProperty("zOrderChanges", control.zOrderChanges());
    if (control.zOrderPosition() == 1)
      widget->lower();
    else
      widget->raise();
  }
}

}  // namespace platform::ui::qt
