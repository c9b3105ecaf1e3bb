#pragma once

#include <QWidget>

#include "platform/ui/controls/MouseArea.h"

namespace platform::ui::qt {

// The renderer of an Image or PictureBox: paints the back colour of a picture
// box (an image is see-through) and hands the mouse to the model in twips.
class MouseAreaView : public QWidget {
 public:
  MouseAreaView(MouseArea& model, QWidget* parent);
  void refresh();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  MouseArea& model_;
};

}  // namespace platform::ui::qt
