#include "Orin/Application/views/DescribedView.h"

#include <algorithm>
#include <concepts>

#include "Orin/Application/fields/modFields.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/ViewChecks.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
// A variant argument in a trace entry: its value for the kinds whose type code
// occurs in "23456781117", else "<variant>".
template <class T>
requires std::same_as<T, Value>
static std::string traceText(const T& value) {
  const std::string code = std::to_string(static_cast<int32_t>(value.Type()));
  if (std::string("23456781117").find(code) == std::string::npos)
    return "<variant>";
  return value.IsText() ? value.Text() : ToText(value);
}
}  // namespace orin::model

namespace orin::editor::views {

using orin::common::arg;
using orin::common::Procedure;
using orin::model::Value;

namespace {
constexpr int32_t kCancel = 2;
}  // namespace

TablePtr TableOf(const TableRef& ref, const DocumentPtr& oDocument, const TablePtr& own) {
  if (ref.of)
    return ref.of(oDocument, own);
  return oDocument ? oDocument->Table(ref.type) : nullptr;
}

FieldPtr MakeField(const FieldSpec& f, const DocumentPtr& oDocument, const TablePtr& own) {
  using Kind = FieldSpec::Kind;
  switch (f.kind) {
    case Kind::String: {
      auto field = modFields::CreateStringField(f.length, f.mask, f.trim);
      if (field && f.defaultValue && f.defaultValue->IsText())
        field->SetDefaultValue(f.defaultValue->Text());
      return field;
    }
    case Kind::Numeric:
      return modFields::CreateNumericField(f.length);
    case Kind::Checked:
      return modFields::CreateCheckedField(f.checked);
    case Kind::Enumeration: {
      auto field = modFields::CreateEnumerationField(oDocument->EnumerationMap(f.map), f.defaultValue, f.sorted);
      for (int32_t key : f.removed)
        if (field)
          field->RemoveItem(Value(key));
      return field;
    }
    case Kind::RowList:
      return modFields::CreateRowListField(TableOf(f.table, oDocument, own), f.criteria, f.sorted);
    case Kind::RowCombo:
      return modFields::CreateRowComboField(TableOf(f.table, oDocument, own), f.criteria, f.length, f.mask, f.sorted);
    case Kind::TableList:
      return modFields::CreateTableListField(f.table.type, f.criteria, f.sorted);
    case Kind::Overloaded: {
      auto field = modFields::CreateOverloadedField(f.sorted && !f.sortedAfterItems);
      if (!field)
        return nullptr;
      for (const auto& item : f.items) field->AddOverloadedItem(item.tableType, item.criteria, item.typeName);
      if (f.sortedAfterItems)
        field->SetSorted(true);
      return field;
    }
    case Kind::RowAndEnumeration:
      return modFields::CreateRowAndEnumerationListField(oDocument->EnumerationMap(f.map),
                                                         TableOf(f.table, oDocument, own), f.criteria);
    case Kind::CharacterToggle:
      return modFields::CreateCharacterToggleField(TableOf(f.table, oDocument, own), own);
    case Kind::TransitionTimes:
      return modFields::CreateTransitionTimesField(f.defaultValue ? static_cast<int16_t>(f.defaultValue->Number())
                                                                  : int16_t{0});
    case Kind::Custom:
      return f.custom ? f.custom(oDocument, own) : nullptr;
  }
  return nullptr;
}

DescribedView::DescribedView(const ViewDescription& description)
    : d_(description), checks_(std::make_unique<ViewChecks>()) {
  Procedure proc(TraceFilter(), d_.className, "Sub Class_Initialize");
  proc.run([&] {
    if (d_.counted)
      TraceFilter().IncrementCount(d_.className, 0);
    m_oBaseView = orin::editor::BaseView::Create();
    m_oUserEdit = std::make_shared<BaseUserEdit>();
    connectEngines();
    if (d_.hooks.makeState)
      state_ = d_.hooks.makeState();
  });
}

DescribedView::~DescribedView() {
  Procedure proc(TraceFilter(), d_.className, "Sub Class_Terminate");
  proc.run([&] {
    follow_.clear();
    if (d_.counted)
      TraceFilter().DecrementCount(d_.className, 0);
  });
}

const std::vector<const CheckSpec*>& DescribedView::ActiveChecks() const {
  return checks_->Active();
}

HookContext DescribedView::context() {
  return HookContext{*m_oBaseView, *m_oUserEdit, warned_, state_};
}

void DescribedView::connectEngines() {
  auto& ev = m_oBaseView->events;
  ev.DoCreateFields.connect([this](const DocumentPtr& doc, const TablePtr& table, const std::string& vTable) {
    DoCreateFields(doc, table, vTable);
  });
  ev.OnShutdown.connect([this] { OnShutdown(); });
  ev.PreCommit.connect([this](const DocumentPtr& doc, bool& bAbort) { PreCommit(doc, bAbort); });
  if (d_.hooks.postCommit)
    ev.PostCommit.connect([this](const DocumentPtr& doc) {
      Procedure proc(TraceFilter(), d_.className, "Sub BaseView_PostCommit", arg("oDocument", doc));
      proc.run([&] {
        auto ctx = context();
        d_.hooks.postCommit(ctx, doc);
      });
    });
  if (d_.hooks.onNewRowPopulatedWithDefaults)
    ev.OnNewRowPopulatedWithDefaults.connect([this](const DocumentPtr& doc, int32_t nRow) {
      Procedure proc(TraceFilter(), d_.className, "Sub BaseView_OnNewRowPopulatedWithDefaults", arg("oDocument", doc),
                     arg("nRow", nRow));
      proc.run([&] {
        auto ctx = context();
        d_.hooks.onNewRowPopulatedWithDefaults(ctx, doc, nRow);
      });
    });
  if (d_.hooks.preUpdateRow)
    ev.PreUpdateRow.connect([this](const DocumentPtr& doc, const orin::model::RowPtr& row) {
      Procedure proc(TraceFilter(), d_.className, "Sub BaseView_PreUpdateRow", arg("oDocument", doc), arg("oRow", row));
      proc.run([&] {
        auto ctx = context();
        d_.hooks.preUpdateRow(ctx, doc, row);
      });
    });
  if (d_.hooks.postUpdateRow)
    ev.PostUpdateRow.connect([this](const DocumentPtr& doc, const orin::model::RowPtr& row) {
      Procedure proc(TraceFilter(), d_.className, "Sub BaseView_PostUpdateRow", arg("oDocument", doc),
                     arg("oRow", row));
      proc.run([&] {
        auto ctx = context();
        d_.hooks.postUpdateRow(ctx, doc, row);
      });
    });

  auto& ue = m_oUserEdit->events;
  ue.DoHelpMessage.connect([this](std::string& sMessage, int32_t& nPropertyId, int32_t& nRow) {
    DoHelpMessage(sMessage, nPropertyId, nRow);
  });
  ue.OnValidateEdit.connect([this](std::string& sEditText, int32_t& nRow, int32_t& nPropertyId, bool& Cancel) {
    OnValidateEdit(sEditText, nRow, nPropertyId, Cancel);
  });
  if (d_.rowWarnings != RowWarnings::None || d_.hooks.beforeRows) {
    ue.BeforeInsertRows.connect([this](int32_t& nRow, int32_t& nCount, bool& bLastRow, int16_t& Cancel) {
      BeforeRows(true, nRow, nCount, bLastRow, Cancel);
    });
    ue.BeforeDeleteRows.connect([this](int32_t& nRow, int32_t& nCount, bool& bLastRow, int16_t& Cancel) {
      BeforeRows(false, nRow, nCount, bLastRow, Cancel);
    });
  }
  if (d_.hooks.beforeEdit)
    ue.BeforeEdit.connect([this](int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
      Procedure proc(TraceFilter(), d_.className, "Sub UserEdit_BeforeEdit", arg("nRow", nRow),
                     arg("nPropertyId", nPropertyId), arg("bReadOnly", bReadOnly));
      proc.run([&] {
        auto ctx = context();
        d_.hooks.beforeEdit(ctx, nRow, nPropertyId, bReadOnly);
      });
    });
  if (d_.hooks.afterEdit)
    ue.AfterEdit.connect([this](int32_t& nRow, int32_t& nPropertyId, Value& vOld, Value& vNew, int16_t& Cancel) {
      Procedure proc(TraceFilter(), d_.className, "Sub UserEdit_AfterEdit", arg("nRow", nRow),
                     arg("nPropertyId", nPropertyId), arg("vOldValue", vOld), arg("vNewValue", vNew),
                     arg("Cancel", Cancel));
      proc.run([&] {
        auto ctx = context();
        d_.hooks.afterEdit(ctx, nRow, nPropertyId, vOld, vNew, Cancel);
      });
    });
}

void DescribedView::Initialize(TableManager& oTableManager, const std::shared_ptr<orin::model::Document>& oDocument,
                               const std::string& vTable) {
  Procedure proc(TraceFilter(), d_.className, "Sub ITableView_Initialize", arg("oTableManager", oTableManager),
                 arg("oDocument", oDocument), arg("vTable", vTable));
  proc.run([&] {
    if (!m_oBaseView || !oDocument)
      return;
    const bool multi = d_.tableType >= orin::model::TABLE_FIRSTMULTITABLE;
    auto table = multi ? oDocument->Table(d_.tableType, Value(vTable)) : oDocument->Table(d_.tableType);
    std::string caption = d_.caption.text;
    if (d_.caption.of)
      caption = d_.caption.of(oDocument, vTable);
    else if (d_.caption.withSetName)
      caption += vTable;
    auto keep = m_oBaseView;
    auto keepEdit = m_oUserEdit;
    keep->Initialize(caption, oTableManager, oDocument, table, vTable, keepEdit);
    if (!m_oBaseView)
      return;
    if (d_.optionsAfterInitialize) {
      if (d_.canInsertRows)
        keep->SetCanInsertRows(*d_.canInsertRows);
      if (d_.canDeleteRows)
        keep->SetCanDeleteRows(*d_.canDeleteRows);
    }
    follow(oDocument);
    if (d_.hooks.initialize) {
      auto ctx = context();
      d_.hooks.initialize(ctx);
    }
    afterFill();
  });
}

void DescribedView::afterFill() {
  if (d_.hooks.afterFill && m_oBaseView && m_oUserEdit) {
    auto ctx = context();
    d_.hooks.afterFill(ctx);
  }
}

void DescribedView::Display() {
  Procedure proc(TraceFilter(), d_.className, "Sub ITableView_Display");
  proc.run([&] {
    if (m_oBaseView)
      m_oBaseView->Display();
  });
}

std::shared_ptr<orin::editor::BaseView> DescribedView::BaseView() {
  Procedure proc(TraceFilter(), d_.className, "Property (Get) ITableView_BaseView");
  return proc.guarded([&] { return m_oBaseView; }, nullptr);
}

void DescribedView::DoCreateFields(const DocumentPtr& oDocument, const TablePtr& oTable, const std::string& vTable) {
  Procedure proc(TraceFilter(), d_.className, "Sub BaseView_DoCreateFields", arg("oDocument", oDocument),
                 arg("oTable", oTable), arg("vTable", vTable));
  proc.run([&] {
    auto& view = *m_oBaseView;
    if (!d_.optionsAfterInitialize) {
      if (d_.canInsertRows)
        view.SetCanInsertRows(*d_.canInsertRows);
      if (d_.canDeleteRows)
        view.SetCanDeleteRows(*d_.canDeleteRows);
    }
    if (d_.initialRows)
      view.SetInitialRows(*d_.initialRows);
    if (d_.frozenColumnsOf)
      view.SetFrozenColumns(d_.frozenColumnsOf(oTable));
    else if (d_.frozenColumns)
      view.SetFrozenColumns(*d_.frozenColumns);
    if (d_.maximumRowsOf)
      view.SetMaximumRows(d_.maximumRowsOf(oTable));
    else if (d_.maximumRows)
      view.SetMaximumRows(*d_.maximumRows);
    auto add = [&](const ColumnSpec& c) {
      view.AddField(c.heading, c.property, MakeField(c.field, oDocument, oTable), c.width, c.readOnly, c.incrementable);
    };
    for (const auto& c : d_.columns) add(c);
    if (d_.columnsFrom)
      for (const auto& c : d_.columnsFrom(oDocument, oTable, vTable)) add(c);
    checks_->Make(d_.checks, oTable);
  });
}

void DescribedView::OnShutdown() {
  Procedure proc(TraceFilter(), d_.className, "Sub BaseView_OnShutdown");
  proc.run([&] {
    follow_.clear();
    followPending_ = false;
    if (d_.hooks.shutdown && m_oBaseView && m_oUserEdit) {
      auto ctx = context();
      d_.hooks.shutdown(ctx);
    }
    m_oBaseView.reset();
    m_oUserEdit.reset();
  });
}

void DescribedView::PreCommit(const DocumentPtr& oDocument, bool& bAbortCommit) {
  Procedure proc(TraceFilter(), d_.className, "Sub BaseView_PreCommit", arg("oDocument", oDocument),
                 arg("bAbortCommit", bAbortCommit));
  proc.run([&] {
    bAbortCommit = !checks_->PreCommit(*m_oBaseView);
    if (!bAbortCommit && d_.hooks.preCommit) {
      auto ctx = context();
      d_.hooks.preCommit(ctx, oDocument, bAbortCommit);
    }
  });
}

void DescribedView::BeforeRows(bool insert, int32_t& nRow, int32_t& nCount, bool& bLastRow, int16_t& Cancel) {
  Procedure proc(TraceFilter(), d_.className,
                 insert ? "Sub UserEdit_BeforeInsertRows" : "Sub UserEdit_BeforeDeleteRows", arg("nRow", nRow),
                 arg("nCount", nCount), arg("bLastRow", bLastRow), arg("Cancel", Cancel));
  proc.run([&] {
    if (d_.hooks.beforeRows) {
      auto ctx = context();
      d_.hooks.beforeRows(ctx, insert, nRow, nCount, bLastRow, Cancel);
      return;
    }
    if (bLastRow || warned_)
      return;
    const int32_t answer = m_oUserEdit->WarnUser(insert ? WARN_INSERT_ROWS_RENUMBER : WARN_DELETE_ROWS_RENUMBER);
    if (answer == kCancel)
      Cancel = -1;
    else
      warned_ = true;
  });
}

void DescribedView::DoHelpMessage(std::string& sMessage, int32_t& nPropertyId, int32_t& nRow) {
  Procedure proc(TraceFilter(), d_.className, "Sub UserEdit_DoHelpMessage", arg("sMessage", sMessage),
                 arg("nPropertyId", nPropertyId), arg("nRow", nRow));
  proc.run([&] {
    if (d_.helpOf && m_oBaseView)
      if (auto text = d_.helpOf(*m_oBaseView, nPropertyId, nRow)) {
        sMessage = *text;
        return;
      }
    if (auto it = d_.help.find(nPropertyId); it != d_.help.end()) {
      sMessage = it->second;
      return;
    }
    sMessage.clear();
    if (d_.assertUnknownHelp)
      TraceFilter().Assert(false, "nPropertyId=" + std::to_string(nPropertyId), 0);
  });
}

void DescribedView::OnValidateEdit(std::string& sEditText, int32_t& nRow, int32_t& nPropertyId, bool& Cancel) {
  Procedure proc(TraceFilter(), d_.className, "Sub UserEdit_OnValidateEdit", arg("sEditText", sEditText),
                 arg("nRow", nRow), arg("nPropertyId", nPropertyId), arg("Cancel", Cancel));
  proc.run([&] {
    if (d_.hooks.onValidateEdit) {
      auto ctx = context();
      d_.hooks.onValidateEdit(ctx, sEditText, nRow, nPropertyId, Cancel);
      if (Cancel)
        return;
    }
    Cancel = !checks_->OnValidateEdit(*m_oBaseView, sEditText, nRow, nPropertyId);
  });
}

void DescribedView::follow(const DocumentPtr& oDocument) {
  follow_.clear();
  if (d_.hooks.followDocument.empty() || !oDocument)
    return;
  auto touched = [this](const orin::model::RowPtr& row, orin::model::EventSources) {
    auto table = row ? row->GetTable() : nullptr;
    if (table && std::ranges::find(d_.hooks.followDocument, static_cast<int32_t>(table->TableType())) !=
                     d_.hooks.followDocument.end())
      followPending_ = true;
  };
  follow_.push_back(oDocument->Events().OnRowAdded.Connect(touched));
  follow_.push_back(oDocument->Events().OnRowChanged.Connect(touched));
  follow_.push_back(oDocument->Events().OnRowDeleted.Connect(touched));
  follow_.push_back(oDocument->Events().OnEndChanges.Connect([this] {
    if (!followPending_ || !m_oBaseView)
      return;
    followPending_ = false;
    Procedure proc(TraceFilter(), d_.className, "Sub Document_OnEndChanges");
    proc.run([&] {
      auto keep = m_oBaseView;
      keep->ReInitialize();
      afterFill();
    });
  }));
}

}  // namespace orin::editor::views
