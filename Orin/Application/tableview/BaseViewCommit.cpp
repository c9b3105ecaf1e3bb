// Commit and the write flag of BaseView: the pending rows brought into the
// document in one change bracket, the flag taken and given back, the changes of
// other writers followed, and the questions before a run, a save and a close.

#include <string>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;
using orin::model::EVENTSOURCE_TABLEVIEW;
using orin::model::EventSources;
using orin::model::Global;

namespace {
constexpr std::string_view kBaseViewCommitModule = "BaseView";
constexpr int32_t kCommitMask = 32;
constexpr const char* kCrLf = "\r\n";
enum RowEvent { Added = 0, Changed = 1, Deleted = 2 };

void trace(const std::string& text) {
  TraceFilter().AddMessage(text, orin::logger::Icon_Information, kCommitMask);
}
}  // namespace

bool BaseView::OnCommit() {
  return Member(kBaseViewCommitModule, "Function OnCommit", false, [&] {
    const std::string T = Global::TableInfoString(m_oTable);
    bool bAbortCommit = false;
    events.PreCommit(Document, bAbortCommit);
    if (bAbortCommit) {
      trace("Commit Aborted " + T);
      return false;
    }
    trace("Commit " + T);
    if (!Document || !m_oTable)
      Fail("The view has no table to commit to");
    Document->BeginChanges();
    // The bracket is closed on every way out, so that the document goes on
    // announcing the ends of its changes; rows already written stay written.
    try {
      commitPasses();
    } catch (...) {
      Document->EndChanges();
      throw;
    }
    Document->EndChanges();
    events.PostCommit(Document);
    SetIsTableDirty(false);
    WritePermissionFree();
    return true;
  });
}

void BaseView::commitPasses() {
  const int32_t last = LastRow();
  for (int32_t r = 1; r <= last; ++r) {
    RowData* record = GetRowData(r);
    if (!record)
      Fail("No row data at row " + std::to_string(r));
    switch (record->RowState()) {
      case ROWSTATE_EMPTY:
      case ROWSTATE_CLEAN:
        break;
      case ROWSTATE_NEW: {
        trace("Add Row " + std::to_string(r) + " to OM");
        RowPtr oRow = m_oTable->CreateRow();
        if (!oRow)
          Fail("The table made no row");
        UpdateOM(r, oRow);
        events.PreAddRow(Document, oRow);
        RowPtr before, after;
        if (r == 1) {
          if (m_oTable->Count() > 0)
            before = m_oTable->Item(Value(int32_t{1}));
        } else if (RowData* above = GetRowData(r - 1)) {
          after = above->IRow();
        }
        m_oTable->AddRow(oRow, EVENTSOURCE_TABLEVIEW, before, after);
        events.PostAddRow(Document, oRow);
        record->OnCommit(oRow);
        SetRowOfIRow(oRow, r);
        break;
      }
      case ROWSTATE_CHANGED: {
        trace("Change Row " + std::to_string(r) + " in OM");
        RowPtr oRow = record->IRow();
        events.PreUpdateRow(Document, oRow);
        UpdateOM(r, oRow);
        oRow->Update(EVENTSOURCE_TABLEVIEW);
        events.PostUpdateRow(Document, oRow);
        record->OnCommit(oRow);
        break;
      }
      default:
        TraceFilter().Assert(false, "Unknown RowState=" + std::to_string(record->RowState()));
        break;
    }
  }
  const int32_t visible = LastRow();
  for (int32_t r = grid().Rows() - 1; r > visible; --r) {
    RowData* record = GetRowData(r);
    const RowStates state = record ? record->RowState() : ROWSTATE_EMPTY;
    TraceFilter().Assert(state == ROWSTATE_DELETED, "RowState=" + std::to_string(state));
    trace("Delete Row " + std::to_string(r) + " from OM");
    RowPtr oRow = record ? record->IRow() : nullptr;
    DeleteRow(oRow, r);
    if (oRow) {
      events.PreDeleteRow(Document, oRow);
      m_oTable->DeleteRow(oRow, EVENTSOURCE_TABLEVIEW);
      events.PostDeleteRow(Document, oRow);
    }
  }
  TraceFilter().Assert(m_nDeletedRows == 0, "DeleteRows=" + std::to_string(m_nDeletedRows));
}

void BaseView::UpdateOM(int32_t nRow, const RowPtr& oRow) {
  Grid& g = grid();
  for (const auto& [id, field] : m_dPropertyFields) oRow->SetValue(id, field->Value(g, nRow, VALUE_TYPE_OM));
}

void BaseView::UpdateGrid(int32_t nRow, const RowPtr& oRow) {
  for (const auto& [id, field] : m_dPropertyFields) SetCell(nRow, id, VALUE_TYPE_OM, oRow->GetValue(id));
}

bool BaseView::WritePermission() {
  return Member(kBaseViewCommitModule, "Function WritePermission", false, [&] {
    if (!m_bWritePermission && Document && Document->RequestFlag(shared_from_this())) {
      m_bWritePermission = true;
      if (Form && TableManager)
        Display();
    }
    return m_bWritePermission;
  });
}

void BaseView::WritePermissionFree() {
  Member(kBaseViewCommitModule, "Sub WritePermissionFree", [&] {
    if (Document)
      Document->RelinquishFlag(shared_from_this());
    m_bWritePermission = false;
    events.OnWritePermissionReleased();
  });
}

bool BaseView::ReleaseFlag(orin::model::IWriter& oRequestingWriter) {
  return Member(kBaseViewCommitModule, "Function ReleaseFlag", false, [&] {
    auto keep = shared_from_this();
    bool answer = true;
    if (m_bDirty) {
      Display();
      platform::ui::services().beep();
      auto& dialog = frmChangesPending::Instance();
      dialog.Initialize(Form ? Form->Caption() : Caption, oRequestingWriter.Name(), this);
      {
        const int previous = platform::ui::services().mousePointer();
        platform::ui::services().setMousePointer(0);
        dialog.Show(true);
        platform::ui::services().setMousePointer(previous);
      }
      switch (dialog.Choice) {
        case frmChangesPending::ChoiceApply:
          answer = OnCommit();
          break;
        case frmChangesPending::ChoiceUndo:
          if (UserEdit)
            UserEdit->UndoAllChanges();
          answer = true;
          break;
        default:
          answer = false;
          break;
      }
    }
    if (answer && m_bWritePermission)
      WritePermissionFree();
    return answer;
  });
}

void BaseView::Document_OnEndChanges() {
  Member(kBaseViewCommitModule, "Sub Document_OnEndChanges", [&] {
    if (m_oTable && FlexGrid)
      Validate();
  });
}

void BaseView::Document_OnRowEvent(const RowPtr& oRow, EventSources eEventSource, int kind) {
  static constexpr std::string_view kNames[] = {"Sub Document_OnRowAdded", "Sub Document_OnRowChanged",
                                                "Sub Document_OnRowDeleted"};
  Member(kBaseViewCommitModule, kNames[kind], [&] {
    if (eEventSource == EVENTSOURCE_TABLEVIEW || !oRow || !m_oTable || !FlexGrid || oRow->GetTable() != m_oTable)
      return;
    TraceFilter().Assert(!m_bDirty, "m_bDirty=True");
    struct Flag {
      explicit Flag(const std::string& table) { modGlobal::BeginOMUpdate(table); }
      ~Flag() { modGlobal::EndOMUpdate(); }
    } flag(Form ? Form->Caption() : Caption);
    if (kind == Added) {
      AddRow(oRow);
    } else if (kind == Changed) {
      if (const int32_t nRow = RowOfIRow(oRow); nRow != 0)
        UpdateGrid(nRow, oRow);
    } else {
      // A row that no grid row shows has nothing to remove; row 0 is the heading.
      const int32_t nRow = RowOfIRow(oRow);
      if (nRow != 0)
        DeleteRow(oRow, nRow);
      else
        TraceFilter().AddMessage("Deleted row " + std::to_string(oRow->Id()) + " is not in the grid",
                                 orin::logger::Icon_Information, kCommitMask);
    }
  });
}

void BaseView::Document_OnTableDeleted(const TablePtr& oTable, EventSources) {
  Member(kBaseViewCommitModule, "Sub Document_OnTableDeleted", [&] {
    if (oTable && oTable == m_oTable && Form) {
      int32_t Result = 0;
      auto form = Form;
      form->Shutdown(Result, true);
    }
  });
}

void BaseView::Form_BeforeProcess(bool bCompile, int32_t& Result) {
  Member(kBaseViewCommitModule, "Sub Form_BeforeProcess", [&] {
    TraceFilter().Assert(m_bDirty, "m_bDirty=False");
    const std::string W = bCompile ? "Compile" : "RuzAda";
    Result = modGlobal::MsgBoxAndLog("Before performing a " + W + ", you must save your" + kCrLf + "changes to disk." +
                                         kCrLf + kCrLf + "Save changes and perform a " + W + "?",
                                     52, Form ? Form->Caption() : Caption);
    // A stopped commit stops the run too: the user asked for these edits to be in it.
    if (Result == 6 && !OnCommit())
      Result = 2;
  });
}

void BaseView::Form_BeforeDocSave(int32_t& Result) {
  Member(kBaseViewCommitModule, "Sub Form_BeforeDocSave", [&] {
    TraceFilter().Assert(m_bDirty, "m_bDirty=False");
    const std::string caption = Form ? Form->Caption() : Caption;
    Result =
        MsgBox("Changes have been made to \"" + caption + "\"." + kCrLf + "Do you want to save changes?", 51, caption);
    if (Result == 6 && !OnCommit())
      Result = 2;
  });
}

void BaseView::Form_OnShutdown(bool bForce, int32_t& Result) {
  Member(kBaseViewCommitModule, "Sub Form_OnShutdown", [&] {
    auto keep = shared_from_this();
    if (!bForce && m_bDirty) {
      const std::string caption = Form ? Form->Caption() : Caption;
      Result = MsgBox("Changes have been made to \"" + caption + "\"." + kCrLf + "Do you want to apply these changes?",
                      51, caption);
      if (Result == 6 && !OnCommit()) {
        Result = 2;
        return;
      }
      if (Result == 2)
        return;
    }
    TraceFilter().AddMessage("Closing Table " + Caption, orin::logger::Icon_None, 256);
    events.OnShutdown();
    WritePermissionFree();
    for (auto& [column, field] : m_dColumnFields) field->Shutdown();
    m_dColumnFields.clear();
    m_dPropertyFields.clear();
    FlexGrid = nullptr;
    disconnectForm();
    DeferredRelease::Hold(std::move(Form));
    Form.reset();
    documentConnections_.clear();
    Document.reset();
    UserEdit.reset();
    if (TableManager)
      TableManager->OnShutdownView(m_oTable ? m_oTable->TableType() : 0, m_vTable);
    TableManager = nullptr;
    m_oTable.reset();
    m_vTable.clear();
    m_dErrors.reset();
    m_errorAt.clear();
    m_dRowOfIRow.clear();
    m_rowRecords.clear();
  });
}

}  // namespace orin::editor
