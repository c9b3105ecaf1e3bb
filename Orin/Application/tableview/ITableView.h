#pragma once

// The interface of every table view: the table manager creates a view by table
// type, initialises it with the document and the instance (the set's name, empty
// for a single table), shows it and reaches its engine through BaseView.

#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"

namespace orin::editor {

class BaseView;
class TableManager;

class ITableView {
 public:
  virtual ~ITableView() = default;
  // Fetches the view's table from the document and initialises its BaseView,
  // which fills the grid and puts the window on screen.
  virtual void Initialize(TableManager& oTableManager, const std::shared_ptr<orin::model::Document>& oDocument,
                          const std::string& vTable) = 0;
  // Restores a minimised window and brings it to the front.
  virtual void Display() = 0;
  // The view's engine; none once the view has let go of it (its window closed).
  virtual std::shared_ptr<orin::editor::BaseView> BaseView() = 0;
};

using TableViewPtr = std::shared_ptr<ITableView>;

}  // namespace orin::editor
