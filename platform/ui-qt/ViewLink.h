#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Event.h"

class QWidget;
class QColor;
class QString;

namespace platform::ui {
class Control;
}

namespace platform::ui::qt {

// Keeps one renderer widget in step with its model object: the widget repaints
// from the model whenever the model announces a change. The link holds no state
// of its own. alive is false once the model is gone, so the link does not touch it.
class ViewLink {
 public:
  ViewLink(Event<>& changed, std::function<void()> refresh, std::shared_ptr<bool> alive);
  ViewLink(const ViewLink&) = delete;
  ViewLink& operator=(const ViewLink&) = delete;
  ~ViewLink();
  void refresh() { refresh_(); }

 private:
  Event<>& changed_;
  std::function<void()> refresh_;
  std::shared_ptr<bool> alive_;
  int id_;
};

// The link that refreshes a control's widget whenever the control announces a change.
std::unique_ptr<ViewLink> linkView(Control& control, std::function<void()> refresh, std::shared_ptr<bool> alive);

// A model text as Qt shows it.
QString qtText(const std::string& text);

// The renderer of one control: its widget (a child of parent) and its link.
// Nothing for a control without a view (a timer). A frame gives its widget in
// container, for the controls it contains.
std::unique_ptr<ViewLink> makeView(Control& control, QWidget* parent, std::shared_ptr<bool> alive, QWidget** container);

// The colour of a model colour number (0xBBGGRR).
QColor modelColor(int bgr);
// Places the widget where the control is (twips to pixels) and shows its common state.
void placeWidget(QWidget* widget, const Control& control);

}  // namespace platform::ui::qt
