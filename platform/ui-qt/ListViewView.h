#pragma once

#include <QTreeWidget>

#include "platform/ui/controls/ListView.h"

namespace platform::ui::qt {

// The renderer of a ListView in report view: a tree of one level whose header
// clicks, item clicks and column drags go to the model.
class ListViewView : public QTreeWidget {
 public:
  ListViewView(ListView& model, QWidget* parent);
  void refresh();

 private:
  ListView& model_;
  bool refreshing_ = false;
};

}  // namespace platform::ui::qt
