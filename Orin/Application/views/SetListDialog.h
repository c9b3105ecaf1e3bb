#pragma once

// The behaviour the set dialogs ("Control Panel Sets", "Vantor Sets") share:
// a sorted list of the named sets of the kind shown, the seven command
// buttons, the name box and the Apply/Cancel flow, the deletion of the selected
// set, and the Document's write flag taken for each change.
//
// `Self` is the dialog. It owns its controls (`List`, `btnCmd`, `txtName`), so
// their order is its own, and gives the base:
//   KindName(i), SetMode(m), PopulateList(), ApplyNewSet(), ApplyCopy(),
//   ApplyCategorySetChange() (each false when the write flag was refused),
//   CanDeleteSelected(), DeleteInUseText(entry), DeleteQuestion(name),
//   DeleteTitle() and SetNoun() ("CP Set", "Vantor Set") for its trace lines.
//
// Every change first takes the Document's write flag as a writer of its own,
// so that a view holding edits not yet applied is asked first (apply, undo or
// cancel); when the flag is refused nothing is written and the dialog stays as
// it was. The flag is given back after the change. UI thread only.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/Application/lifecycle/DocInfo.h"
#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/shell/ListKeys.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/Keys.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class TableManager;

enum DialogMode : int32_t {
  DIALOGMODE_SELECT = 1,  // browse the sets; change a set's category set
  DIALOGMODE_COPY = 2,    // name and shape a copy of the selected set
  DIALOGMODE_NEW = 3,     // name and shape a new set
};

namespace setdialog {

// The buttons of btnCmd, by index.
enum Button { Close = 0, OpenTable = 1, Delete = 2, Copy = 3, New = 4, Apply = 5, Cancel = 6 };

// A set dialog as a writer of the Document: it holds the flag only inside one
// change and does not give it up there.
std::shared_ptr<orin::model::IWriter> MakeWriter(std::string sName);

// Shows the hourglass while it lives; the pointer shown before comes back.
struct Hourglass {
  int previous;
  Hourglass();
  ~Hourglass();
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

void Trace(const std::string& text, int32_t nMask);

// Gives every row of oTable the category of the chosen set that stands for its
// category in the old one, inside one change bracket: the open views
// revalidate, and the lists rebuild, once.
void TransformCategories(orin::model::Document& oDocument, const orin::model::TablePtr& oTable, int32_t nCategory,
                         const orin::model::TablePtr& oOld, const orin::model::TablePtr& oChosen);

// Re-initialises the open view of oTable, if there is one.
void ReInitializeView(TableManager* oTableManager, const orin::model::TablePtr& oTable);

// The main window's set names and table manager for a dialog run over `owner`
// (names of its own, filled from the document, when the owner is no main window).
struct DialogContext {
  SetNames own;
  SetNames* names = nullptr;
  TableManager* tableManager = nullptr;
};
void FillContext(DialogContext& context, platform::ui::Form& owner,
                 const std::shared_ptr<orin::model::Document>& oDocument);

inline const std::string kQ = "\"";
inline const std::string kCrLf = "\r\n";
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;

}  // namespace setdialog

template <class Self>
class SetListDialog : public platform::ui::Form {
 public:
  // The set chosen to be opened; empty when none was.
  const std::string& Selected() const { return m_sSelected; }
  DialogMode Mode() const { return m_eMode; }
  int ShownKind() const { return m_nSetType; }
  // The control the focus was last given to ("List" or "txtName"), as far as a headless form has one.
  const std::string& Focused() const { return m_sFocus; }
  // The name of the selected list entry; empty with none selected.
  std::string SelectedEntry() const {
    const int i = self().List.ListIndex();
    return i >= 0 ? self().List.List(i) : std::string();
  }

  // Events of the controls, public for the tests' and the renderer's sake.
  void List_DblClick() {
    detail::Member(m_sModule, "Sub List_DblClick", [&] { OpenSelected(); });
  }
  void List_KeyDown(int& KeyCode, int Shift) {
    namespace keys = platform::ui::keys;
    detail::Member(m_sModule, "Sub List_KeyDown", [&] {
      (void)Shift;
      if (WrapListKey(self().List, KeyCode))
        return;
      if (KeyCode == keys::Return) {
        List_DblClick();
        KeyCode = 0;
      } else if (KeyCode == keys::Delete) {
        DeleteSet();
        KeyCode = 0;
      } else if (KeyCode == keys::Insert) {
        self().SetMode(DIALOGMODE_NEW);
        KeyCode = 0;
      }
    });
  }
  void txtName_KeyPress(int& KeyAscii) {
    detail::Member(m_sModule, "Sub txtName_KeyPress", [&] {
      if (KeyAscii >= 'a' && KeyAscii <= 'z')
        KeyAscii = std::toupper(KeyAscii);
      if (!modGlobal::IsFileChar(static_cast<int16_t>(KeyAscii)))
        KeyAscii = 0;
      else if (self().txtName.Text().size() >= 8 && KeyAscii >= 48 && KeyAscii <= 127)
        KeyAscii = 0;
    });
  }
  void Form_KeyDown(int& KeyCode, int Shift) {
    detail::Member(m_sModule, "Sub Form_KeyDown", [&] {
      (void)Shift;
      if (KeyCode == platform::ui::keys::Escape) {
        KeyCode = 0;
        Cancel_Click();
      }
    });
  }
  void btnCmd_Click(int Index) {
    using namespace setdialog;
    detail::Member(m_sModule, "Sub btnCmd_Click", [&] {
      switch (Index) {
        case Close:
          Unload();
          break;
        case OpenTable:
          OpenSelected();
          break;
        case setdialog::Delete:
          DeleteSet();
          break;
        case setdialog::Copy:
          self().SetMode(DIALOGMODE_COPY);
          break;
        case New:
          self().SetMode(DIALOGMODE_NEW);
          break;
        case Apply:
          Apply_Click();
          break;
        case Cancel:
          Cancel_Click();
          break;
        default:
          break;
      }
    });
  }
  void btnCmd_MouseMove(int) { ResetTooltips(); }

 protected:
  SetListDialog(const std::string& sFormName, std::string sWriterName, int32_t nTraceMask, DialogMode eInitialMode)
      : Form(sFormName),
        m_sModule(sFormName),
        m_nTraceMask(nTraceMask),
        m_oWriter(setdialog::MakeWriter(std::move(sWriterName))),
        m_eMode(eInitialMode) {}
  ~SetListDialog() override { GiveBackWriteFlag(); }

  void Trace(const std::string& text) const { setdialog::Trace(text, m_nTraceMask); }

  // Connects the events of the controls the dialogs share to their handlers;
  // Self gives Form_Load, UpdateHeading, List_Click, OnPropertiesChanged and
  // rbSetType_Click. Called once, after Self's controls are made.
  void ConnectEvents() {
    Self& f = self();
    on.Load.connect([&f] { f.Form_Load(); });
    on.Resize.connect([&f] { f.UpdateHeading(); });
    on.KeyDown.connect([this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); });
    for (int i = 0; i < static_cast<int>(f.rbSetType.size()); ++i)
      f.rbSetType[static_cast<size_t>(i)].on.Click.connect([&f, i] { f.rbSetType_Click(i); });
    for (int i = 0; i < static_cast<int>(f.btnCmd.size()); ++i)
      f.btnCmd[static_cast<size_t>(i)].on.Click.connect([this, i] { btnCmd_Click(i); });
    f.List.on.Click.connect([&f] { f.List_Click(); });
    f.List.on.DblClick.connect([this] { List_DblClick(); });
    f.List.on.KeyDown.connect([this](int& KeyCode, int Shift) { List_KeyDown(KeyCode, Shift); });
    f.txtName.on.KeyPress.connect([this](int& KeyAscii) { txtName_KeyPress(KeyAscii); });
    f.txtName.on.Change.connect([&f] { f.OnPropertiesChanged(); });
    f.cboCategorySet.on.Click.connect([&f] { f.OnPropertiesChanged(); });
  }

  // Keeps the document, the set-name registry (every kind's names) and the
  // table manager whose open views a category set change re-initialises.
  void Keep(const std::shared_ptr<orin::model::Document>& oDocument, SetNames& oSetNames, TableManager* oTableManager) {
    m_oDocument = oDocument;
    m_oSetNames = &oSetNames;
    m_oTableManager = oTableManager;
  }

  // The Document's write flag for one change, given back when the change is done.
  struct WriteFlag {
    SetListDialog& form;
    bool taken;
    explicit WriteFlag(SetListDialog& f) : form(f), taken(f.TakeWriteFlag()) {}
    ~WriteFlag() {
      if (taken)
        form.GiveBackWriteFlag();
    }
    WriteFlag(const WriteFlag&) = delete;
    WriteFlag& operator=(const WriteFlag&) = delete;
  };
  // Takes the write flag for one change; false (nothing to be written) when it is refused.
  bool TakeWriteFlag() { return m_oDocument && m_oDocument->RequestFlag(m_oWriter); }
  void GiveBackWriteFlag() {
    if (m_oDocument && m_oDocument->FlagHolder() == m_oWriter)
      m_oDocument->RelinquishFlag(m_oWriter);
  }

  void SelectSet(const std::string& sName) {
    detail::Member(m_sModule, "Sub SelectSet", [&] {
      auto& list = self().List;
      list.SetListIndex(-1);
      for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == sName) {
          list.SetListIndex(i);
          break;
        }
    });
  }

  // The tool tips of the buttons, rebuilt once after whatever changed the selection or the mode.
  void ResetTooltips() {
    using namespace setdialog;
    if (!m_bResetTooltips)
      return;
    m_bResetTooltips = false;
    auto& btnCmd = self().btnCmd;
    const std::string k = self().KindName(m_nSetType);
    const bool entry = self().List.ListIndex() >= 0;
    const std::string s = "Set " + kQ + SelectedEntry() + kQ;
    btnCmd[Close].SetToolTipText(entry ? "Close without opening " + s : "Close");
    btnCmd[OpenTable].SetToolTipText(entry ? "Open " + s : "");
    btnCmd[setdialog::Delete].SetToolTipText(entry ? "Delete " + s : "");
    btnCmd[setdialog::Copy].SetToolTipText(entry ? "Create a new " + k + " Set from a COPY of " + s : "");
    btnCmd[New].SetToolTipText("Create a new " + k + " Set");
  }

  // With no entry selected nothing is chosen and the dialog stays open.
  void OpenSelected() {
    auto& list = self().List;
    if (list.ListIndex() < 0)
      return;
    m_sSelected = SelectedEntry();
    m_eTableType = static_cast<int32_t>(list.ItemData(list.ListIndex()));
    Unload();
  }

  void Apply_Click() {
    detail::Member(m_sModule, "Sub Apply_Click", [&] {
      const std::string name = self().txtName.Text();
      if (m_eMode != DIALOGMODE_SELECT) {
        // A pasted name was never filtered key by key: the whole name is checked here.
        if (!IsValidSetName(name)) {
          modGlobal::MsgBoxAndLog("The set name " + InvalidSetNameText(name), modGlobal::vbExclamation,
                                  std::string("Error"));
          m_sFocus = "txtName";
          return;
        }
        if (m_oSetNames && m_oSetNames->IsNameInUse(name, true)) {
          m_sFocus = "txtName";
          return;
        }
      }
      const std::string before = m_sSetName;
      m_sSetName = name;
      bool written = true;
      switch (m_eMode) {
        case DIALOGMODE_SELECT:
          m_sSetName = SelectedEntry();
          written = self().ApplyCategorySetChange();
          break;
        case DIALOGMODE_COPY:
          written = self().ApplyCopy();
          break;
        case DIALOGMODE_NEW:
          written = self().ApplyNewSet();
          break;
      }
      if (!written) {
        // The write flag was refused: nothing was written and the form stays as it is.
        m_sSetName = before;
        return;
      }
      self().PopulateList();
    });
  }

  void Cancel_Click() {
    detail::Member(m_sModule, "Sub Cancel_Click", [&] {
      if (self().btnCmd[setdialog::Cancel].Enabled()) {
        self().PopulateList();
        return;
      }
      if (m_eMode == DIALOGMODE_SELECT || self().List.ListCount() == 0)
        Unload();
      else
        self().SetMode(DIALOGMODE_SELECT);
    });
  }

  // Deletes the selected set after the user agreed; a set in use is refused
  // with a message. With nothing selected, or where the dialog does not delete
  // this kind, nothing happens.
  void DeleteSet() {
    using namespace setdialog;
    detail::Member(m_sModule, "Sub DeleteSet", [&] {
      auto& list = self().List;
      const int kept = list.ListIndex();
      if (kept < 0 || !self().CanDeleteSelected())
        return;
      const std::string entry = SelectedEntry();
      const auto type = static_cast<int32_t>(list.ItemData(kept));
      auto set =
          std::dynamic_pointer_cast<orin::model::IMultiTable>(m_oDocument->Table(type, orin::model::Value(entry)));
      if (!set)
        return;
      if (m_oDocument->IsUsed(set)) {
        modGlobal::MsgBoxAndLog(self().DeleteInUseText(entry), modGlobal::vbOKOnly,
                                "Cannot delete set " + kQ + entry + kQ);
        return;
      }
      const int answer = modGlobal::MsgBoxAndLog(
          self().DeleteQuestion(set->Name()) + kCrLf + "(Note: This set is not currently in use.)",
          modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2, self().DeleteTitle());
      if (answer != kAnswerYes)
        return;
      {
        WriteFlag flag(*this);
        if (!flag.taken)
          return;
        Trace("Delete " + self().SetNoun() + " " +
              orin::model::Global::TableInfoString(std::dynamic_pointer_cast<orin::model::ITable>(set)));
        m_bRepopulateList = true;
        m_oDocument->DeleteTable(type, orin::model::Value(entry), orin::model::EVENTSOURCE_APPLICATION);
      }
      self().PopulateList();
      const int index = std::min(kept, list.ListCount() - 1);
      if (index >= 0) {
        m_sSetName = list.List(index);
        SelectSet(m_sSetName);
        self().SetMode(DIALOGMODE_SELECT);
      } else {
        SelectSet("");
        self().SetMode(DIALOGMODE_NEW);
      }
    });
  }

  std::string m_sModule;  // owned: the form name given may be a temporary
  int32_t m_nTraceMask;
  std::shared_ptr<orin::model::Document> m_oDocument;
  SetNames* m_oSetNames = nullptr;
  TableManager* m_oTableManager = nullptr;
  std::shared_ptr<orin::model::IWriter> m_oWriter;
  int m_nSetType = 0;
  DialogMode m_eMode;
  std::string m_sSetName;  // the set to select when the list is shown next
  std::string m_sSelected;
  int32_t m_eTableType = -1;  // the chosen set's table type; -1 until one is chosen
  bool m_bRepopulateList = false;
  bool m_bUpdatingForm = false;
  bool m_bResetTooltips = false;
  std::string m_sFocus;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }
};

// Registers Dialog as the main window's set dialog of `kind` for the life of
// the process; again does nothing.
template <class Dialog>
void RegisterSetListDialog(SetDialogKind kind) {
  static SetDialogRegistration registration(
      kind, [](platform::ui::Form& owner, const std::shared_ptr<orin::model::Document>& oDocument) {
        setdialog::DialogContext context;
        setdialog::FillContext(context, owner, oDocument);
        Dialog dialog;
        dialog.Initialize(oDocument, *context.names, context.tableManager);
        dialog.Show(true);
        return SetChoice{dialog.Selected().empty() ? 0 : dialog.TableType(), dialog.Selected()};
      });
}

}  // namespace orin::editor
