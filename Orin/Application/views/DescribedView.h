#pragma once

// The one class behind every described table view: it implements ITableView from
// a ViewDescription. It owns its BaseView and BaseUserEdit (made when it is), its
// checks, its warned flag and its hooks' state; it makes the description's
// options, columns and checks in DoCreateFields every time that event comes
// (ReInitialize included), answers help from the description, gives the row
// warnings, and hands the rest to the description's hooks. Every procedure runs
// in the component's trace frame under the class name of the description.
// At shutdown it lets its engines go and stops following the document.
// UI thread only.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/tableview/ITableView.h"
#include "Orin/Application/views/ViewDescription.h"
#include "Orin/TableModel/core/document/Signal.h"

namespace orin::editor::views {

class ViewChecks;

class DescribedView : public ITableView {
 public:
  // The description outlives the view (descriptions are static).
  explicit DescribedView(const ViewDescription& description);
  ~DescribedView() override;
  DescribedView(const DescribedView&) = delete;
  DescribedView& operator=(const DescribedView&) = delete;

  void Initialize(TableManager& oTableManager, const std::shared_ptr<orin::model::Document>& oDocument,
                  const std::string& vTable) override;
  void Display() override;
  std::shared_ptr<orin::editor::BaseView> BaseView() override;

  const ViewDescription& Description() const { return d_; }
  bool Warned() const { return warned_; }
  std::any& State() { return state_; }
  // Whether the view still follows the document's row events.
  bool FollowsDocument() const { return !follow_.empty(); }
  // The checks made by the last DoCreateFields, in order.
  const std::vector<const CheckSpec*>& ActiveChecks() const;

 private:
  void connectEngines();
  HookContext context();
  void DoCreateFields(const DocumentPtr& oDocument, const TablePtr& oTable, const std::string& vTable);
  void OnShutdown();
  void PreCommit(const DocumentPtr& oDocument, bool& bAbortCommit);
  void BeforeRows(bool insert, int32_t& nRow, int32_t& nCount, bool& bLastRow, int16_t& Cancel);
  void DoHelpMessage(std::string& sMessage, int32_t& nPropertyId, int32_t& nRow);
  void OnValidateEdit(std::string& sEditText, int32_t& nRow, int32_t& nPropertyId, bool& Cancel);
  void follow(const DocumentPtr& oDocument);
  void afterFill();

  const ViewDescription& d_;
  std::shared_ptr<orin::editor::BaseView> m_oBaseView;
  std::shared_ptr<BaseUserEdit> m_oUserEdit;
  std::unique_ptr<ViewChecks> checks_;
  bool warned_ = false;
  std::any state_;
  std::vector<orin::model::ScopedConnection> follow_;
  bool followPending_ = false;
};

// The field one spec gives, made by its modFields factory; own is the view's table.
FieldPtr MakeField(const FieldSpec& spec, const DocumentPtr& oDocument, const TablePtr& own);
// The table a spec's list draws on.
TablePtr TableOf(const TableRef& ref, const DocumentPtr& oDocument, const TablePtr& own);

}  // namespace orin::editor::views
