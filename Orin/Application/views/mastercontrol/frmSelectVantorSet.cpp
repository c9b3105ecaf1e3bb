#include "Orin/Application/views/mastercontrol/frmSelectVantorSet.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "Orin/Application/lifecycle/DocInfo.h"
#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/ListKeys.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/ITableView.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "platform/ui/Keys.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;
using namespace orin::model;
using namespace orin::editor::vantor;
namespace keys = platform::ui::keys;

namespace {

constexpr std::string_view kModule = "frmSelectVantorSet";
constexpr int32_t kTraceMask = 8192;
constexpr int kHourglass = 11;
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
const std::string kDefault = "<Default>";
const std::string kNone = "<none>";
const std::string kQ = "\"";
const std::string kCrLf = "\r\n";

// Keeps the pointer shown before and gives it back.
struct Hourglass {
  int previous = platform::ui::services().mousePointer();
  Hourglass() { platform::ui::services().setMousePointer(kHourglass); }
  ~Hourglass() { platform::ui::services().setMousePointer(previous); }
};

void Trace(const std::string& text) {
  TraceFilter().AddMessage(text, orin::logger::Icon_Information, kTraceMask);
}

std::string SelectedText(const platform::ui::ComboBox& combo) {
  return combo.ListIndex() >= 0 ? combo.List(combo.ListIndex()) : std::string();
}

}  // namespace

// The dialog as a writer of the Document: it holds the flag only inside one
// change and does not give it up there.
class frmSelectVantorSet::Writer : public IWriter {
 public:
  bool ReleaseFlag(IWriter&) override { return false; }
  std::string Name() const override { return "Vantor Sets"; }
};

frmSelectVantorSet::frmSelectVantorSet() : Form("frmSelectVantorSet"), m_oWriter(std::make_shared<Writer>()) {
  TraceFilter().IncrementCount("frmSelectVantorSet");
  SetCaption("Vantor Sets");
  SetClientSize(4215, 5880);
  SetStartUpPosition(1);
  SetKeyPreview(true);

  Frame1.Move(120, 120, 3615, 1575);
  Frame1.SetCaption("Type of Vantor Set");
  static const char* const captions[kKinds] = {"&Input",          "&Output",    "&Level",         "&FillKey",
                                               "&MachineControl", "&QuickPick", "T&ransitionType"};
  static const int places[kKinds][3] = {{120, 360, 855},   {1200, 360, 855},  {2400, 360, 855},  {120, 720, 855},
                                        {1920, 720, 1575}, {120, 1080, 1095}, {1920, 1080, 1575}};
  for (int i = 0; i < kKinds; ++i) {
    rbSetType[i].Move(places[i][0], places[i][1], places[i][2], 255);
    rbSetType[i].SetCaption(captions[i]);
    rbSetType[i].on.Click.connect([this, i] { rbSetType_Click(i); });
  }
  lblSetType.Move(240, 1800, 2175, 255);
  lblSetType.SetCaption("Input Sets:");
  lblMode.Move(2400, 1785, 1335, 255);
  lblMode.SetCaption("Mode:");
  lblMode.SetVisible(false);
  List.Move(120, 2040, 1935, 1815);
  List.SetSorted(true);

  static const char* const buttons[7] = {"Close", "Open &Table", "&Delete", "&Copy", "&New", "&Apply", "Cancel"};
  for (int i = 0; i < 7; ++i) {
    btnCmd[i].SetCaption(buttons[i]);
    btnCmd[i].on.Click.connect([this, i] { btnCmd_Click(i); });
  }
  btnCmd[OpenTable].Move(2280, 2040, 750, 1185);
  btnCmd[OpenTable].SetDefault(true);
  btnCmd[OpenTable].SetToolTipText("Open <selected> Set Table");
  btnCmd[Delete].Move(3120, 2520, 855, 375);
  btnCmd[Delete].SetToolTipText("Delete <selected> set from the Configuration Set");
  btnCmd[New].Move(3120, 3000, 855, 375);
  btnCmd[New].SetToolTipText("Create a new <type> set");
  btnCmd[Close].Move(2280, 3280, 750, 585);
  btnCmd[Close].SetToolTipText("Close this Dialog without opening a table (changes are still applied)");
  btnCmd[Copy].Move(3120, 3480, 855, 375);
  btnCmd[Copy].SetToolTipText("Create a new <type> set by Copying <selected> set");
  btnCmd[Apply].Move(3240, 4560, 855, 375);
  btnCmd[Apply].SetToolTipText("Apply changes");
  btnCmd[Cancel].Move(3240, 5040, 855, 375);
  btnCmd[Cancel].SetToolTipText("Cancel Changes");

  Line2.setEnds(120, 4080, 4080, 4080);
  lblHeading.Move(240, 4155, 3735, 255);
  lblHeading.SetCaption("Copy ...");
  Line1.setEnds(120, 4440, 4080, 4440);
  lblName.Move(600, 4620, 855, 255);
  lblName.SetCaption("Name:");
  lblName.SetAlignment(1);
  txtName.Move(1560, 4560, 1575, 285);
  txtName.SetMaxLength(8);
  lblCategorySet.Move(360, 5040, 1095, 255);
  lblCategorySet.SetCaption("Category Set:");
  lblCategorySet.SetAlignment(1);
  cboCategorySet.Move(1560, 4980, 1575, 315);
  cboCategorySet.SetStyle(2);
  cboCategorySet.SetSorted(true);
  lblLevelSet.Move(120, 5445, 1335, 255);
  lblLevelSet.SetCaption("Vantor Level Set:");
  lblLevelSet.SetAlignment(1);
  lblLevelSet.SetVisible(false);
  cboLevelSet.Move(1560, 5400, 1575, 315);
  cboLevelSet.SetStyle(2);
  cboLevelSet.SetVisible(false);

  on.Load.connect([this] { Form_Load(); });
  on.Resize.connect([this] { UpdateHeading(); });
  on.KeyDown.connect([this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); });
  List.on.Click.connect([this] { List_Click(); });
  List.on.DblClick.connect([this] { List_DblClick(); });
  List.on.KeyDown.connect([this](int& KeyCode, int Shift) { List_KeyDown(KeyCode, Shift); });
  txtName.on.KeyPress.connect([this](int& KeyAscii) { txtName_KeyPress(KeyAscii); });
  txtName.on.Change.connect([this] { OnPropertiesChanged(); });
  cboCategorySet.on.Click.connect([this] { OnPropertiesChanged(); });
  cboLevelSet.on.Click.connect([this] { OnPropertiesChanged(); });
}

frmSelectVantorSet::~frmSelectVantorSet() {
  GiveBackWriteFlag();
  TraceFilter().DecrementCount("frmSelectVantorSet");
  platform::ui::services().formDestroyed(*this);
}

void frmSelectVantorSet::Initialize(const std::shared_ptr<Document>& oDocument, SetNames& oSetNames,
                                    TableManager* oTableManager) {
  orin::common::Procedure proc(TraceFilter(), kModule, "Sub Initialize", orin::common::arg("oDocument", oDocument));
  proc.run([&] {
    m_oDoc = oDocument;
    m_oSetNames = &oSetNames;
    m_oTableManager = oTableManager;
    m_aSetTypes = {{
        {"Input", "", TABLE_VANTORINPUTSET, true, true},
        {"Output", "", TABLE_VANTOROUTPUTSET, false, true},
        {"Level", "", TABLE_VANTORLEVELSET, false, false},
        {"FillKey", "", TABLE_VANTORFILLKEYSET, false, false},
        {"MachineControl", "", TABLE_VANMACHCONTROLSET, false, false},
        {"QuickPick", "", TABLE_QUICKPICKSET, true, false},
        {"TransitionType", "", TABLE_VANTORTRANSTYPESET, false, false},
    }};
    m_eSelectedTableType = -1;
    m_oTableAdded = {};
    if (m_oDoc)
      m_oTableAdded = m_oDoc->Events().OnTableAdded.Connect(
          [this](const TablePtr& t, EventSources e) { m_oDoc_OnTableAdded(t, e); });
  });
}

int32_t frmSelectVantorSet::TableType() const {
  return m_eSelectedTableType >= 0 ? m_eSelectedTableType : Kind(m_nSetType).eTableType;
}

void frmSelectVantorSet::VantorSetNames(std::map<std::string, int32_t>& dNames) {
  Member(kModule, "Sub VantorSetNames", [&] {
    for (const auto& kind : m_aSetTypes) {
      if (kind.eTableType == TABLE_VANTORFILLKEYSET || !m_oDoc)
        continue;
      if (auto names = m_oDoc->TableNames(kind.eTableType))
        for (const auto& name : *names) dNames.emplace(name, kind.eTableType);
    }
  });
}

std::string frmSelectVantorSet::SelectedEntry() const {
  const int i = List.ListIndex();
  return i >= 0 ? List.List(i) : std::string();
}

void frmSelectVantorSet::Form_Load() {
  Member(kModule, "Sub Form_Load", [&] {
    m_nSetType = TransitionType;
    rbSetType[Input].SetValue(true);
    m_bResetTooltips = true;
  });
}

void frmSelectVantorSet::rbSetType_Click(int Index) {
  Member(kModule, "Sub rbSetType_Click", [&] {
    auto& leaving = m_aSetTypes[static_cast<size_t>(m_nSetType)];
    leaving.sLastSelected = List.ListIndex() >= 0 ? SelectedEntry() : m_sSelectName;
    if (Index != m_nSetType) {
      m_bRepopulate = true;
      m_nSetType = Index;
      m_sSelectName = m_aSetTypes[static_cast<size_t>(Index)].sLastSelected;
    }
    PopulateCategorySetCombo();
    PopulateLevelSetCombo();
    PopulateList();
  });
}

void frmSelectVantorSet::PopulateCategorySetCombo() {
  Member(kModule, "Sub PopulateCategorySetCombo", [&] {
    if (!Kind(m_nSetType).bHasCategorySet)
      return;
    cboCategorySet.Clear();
    cboCategorySet.AddItem(kDefault);
    const auto names = m_oDoc ? m_oDoc->TableNames(TABLE_CATEGORYSET) : std::nullopt;
    if (names)
      for (const auto& name : *names) cboCategorySet.AddItem(name);
    // The default set alone is still a choice: a new set can be applied with it.
    cboCategorySet.SetListIndex(0);
  });
}

void frmSelectVantorSet::PopulateLevelSetCombo() {
  Member(kModule, "Sub PopulateLevelSetCombo", [&] {
    if (!Kind(m_nSetType).bHasLevelSet)
      return;
    cboLevelSet.Clear();
    cboLevelSet.AddItem(kNone);
    const auto names = m_oDoc ? m_oDoc->TableNames(TABLE_VANTORLEVELSET) : std::nullopt;
    if (names)
      for (const auto& name : *names) cboLevelSet.AddItem(name);
    cboLevelSet.SetListIndex(0);
  });
}

void frmSelectVantorSet::PopulateList() {
  Member(kModule, "Sub PopulateList", [&] {
    const auto& kind = Kind(m_nSetType);
    if (m_bRepopulate) {
      lblSetType.SetCaption(kind.sName + " Sets:");
      List.Clear();
      if (auto names = m_oDoc ? m_oDoc->TableNames(kind.eTableType) : std::nullopt)
        for (const auto& name : *names) {
          List.AddItem(name);
          List.SetItemData(List.NewIndex(), kind.eTableType);
        }
      m_bRepopulate = false;
    }
    if (List.ListCount() > 0) {
      if (m_sSelectName.empty())
        m_sSelectName = List.List(0);
      SetMode(DIALOGMODE_SELECT);
      return;
    }
    if (m_nSetType == FillKey) {
      m_sSelectName.clear();
      SetMode(DIALOGMODE_SELECT);
    } else {
      SetMode(DIALOGMODE_NEW);
    }
    UpdateFormFromOM();
  });
}

void frmSelectVantorSet::SetMode(DialogMode m) {
  orin::common::Procedure proc(TraceFilter(), kModule, "Property (Let) Mode", orin::common::arg("eMode", int32_t{m}));
  proc.run([&] {
    if ((m == DIALOGMODE_COPY || m == DIALOGMODE_NEW) && m_nSetType == TransitionType && m_oDoc) {
      const auto names = m_oDoc->TableNames(TABLE_VANTORTRANSTYPESET);
      if (names && names->size() > kMostTransitionSets) {
        modGlobal::MsgBoxAndLog("No more than 99 transition sets can be created.", modGlobal::vbOKOnly,
                                std::string("99 Transition Sets Limit"));
        return;
      }
    }
    m_eMode = m;
    if (m == DIALOGMODE_NEW) {
      SelectSet("");
      m_bResetTooltips = true;
    } else {
      SelectSet(m_sSelectName);
    }
    UpdateCmdBtns();
    UpdateHeading();
  });
}

void frmSelectVantorSet::UpdateCmdBtns() {
  Member(kModule, "Sub UpdateCmdBtns", [&] {
    const bool fillKey = m_nSetType == FillKey;
    const bool select = m_eMode == DIALOGMODE_SELECT;
    const bool entries = List.ListCount() > 0;
    List.SetEnabled(m_eMode != DIALOGMODE_COPY);
    lblName.SetEnabled(!fillKey);
    txtName.SetEnabled(!fillKey && !select);
    cboCategorySet.SetEnabled(true);
    cboLevelSet.SetEnabled(m_eMode == DIALOGMODE_NEW);
    btnCmd[OpenTable].SetEnabled(select && entries);
    btnCmd[OpenTable].SetDefault(btnCmd[OpenTable].Enabled());
    btnCmd[Delete].SetEnabled(!fillKey && select);
    btnCmd[Copy].SetEnabled(!fillKey && select);
    btnCmd[New].SetEnabled(!fillKey && select && List.ListIndex() >= 0);
    btnCmd[Apply].SetEnabled(false);
    btnCmd[Cancel].SetEnabled(!select && entries);
  });
}

void frmSelectVantorSet::SelectSet(const std::string& sName) {
  Member(kModule, "Sub SelectSet", [&] {
    List.SetListIndex(-1);
    for (int i = 0; i < List.ListCount(); ++i)
      if (List.List(i) == sName) {
        List.SetListIndex(i);
        break;
      }
  });
}

void frmSelectVantorSet::List_Click() {
  Member(kModule, "Sub List_Click", [&] {
    if (m_eMode == DIALOGMODE_NEW && List.ListIndex() >= 0)
      SetMode(DIALOGMODE_SELECT);
    UpdateFormFromOM();
    if (List.ListIndex() >= 0)
      m_sSelectName = SelectedEntry();
    m_bResetTooltips = true;
  });
}

void frmSelectVantorSet::UpdateFormFromOM() {
  Member(kModule, "Sub UpdateFormFromOM", [&] {
    struct Updating {
      bool& flag;
      explicit Updating(bool& f) : flag(f) { flag = true; }
      ~Updating() { flag = false; }
    } updating{m_bUpdatingForm};
    const auto& kind = Kind(m_nSetType);
    std::string name;
    TablePtr categorySet;
    TablePtr levelSet;
    bool showCategories = kind.bHasCategorySet;
    bool showLevels = kind.bHasLevelSet;
    if (List.ListIndex() >= 0) {
      const auto type = static_cast<int32_t>(List.ItemData(List.ListIndex()));
      auto table = m_oDoc->Table(type, Value(SelectedEntry()));
      TraceFilter().Assert(table != nullptr, "oTable is Nothing", 0);
      if (auto multi = std::dynamic_pointer_cast<IMultiTable>(table))
        name = multi->Name();
      if (table && type == TABLE_VANTORINPUTSET) {
        categorySet = table->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table();
        levelSet = table->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table();
      } else if (table && type == TABLE_VANTOROUTPUTSET) {
        levelSet = table->GetValue(VANTOROUTPUTSET_TPROP_LEVELSET).Table();
      } else if (table && type == TABLE_QUICKPICKSET) {
        categorySet = table->GetValue(QUICKPICKSET_TPROP_CATEGORYSET).Table();
      }
    }
    // The box bounds what is typed; a stored name is shown whole.
    txtName.SetMaxLength(0);
    txtName.SetText(name);
    txtName.SetMaxLength(8);
    SelectCategorySet(categorySet, showCategories);
    SelectLevelSet(levelSet, showLevels);
    UpdateHeading();
  });
}

void frmSelectVantorSet::SetIsCategorySetComboVisible(bool bShow) {
  cboCategorySet.SetVisible(bShow);
  lblCategorySet.SetVisible(bShow);
}

void frmSelectVantorSet::SetIsLevelSetComboVisible(bool bShow) {
  cboLevelSet.SetVisible(bShow);
  lblLevelSet.SetVisible(bShow);
}

// Selects the entry of the combo named as the set is; an empty name stands for
// `emptyName` when one is given. No matching entry keeps the selection.
static void SelectNamed(platform::ui::ComboBox& combo, const TablePtr& oSet, const std::string& emptyName) {
  auto multi = std::dynamic_pointer_cast<IMultiTable>(oSet);
  std::string name = multi ? multi->Name() : std::string();
  if (name.empty())
    name = emptyName;
  for (int i = 0; i < combo.ListCount(); ++i)
    if (combo.List(i) == name) {
      combo.SetListIndex(i);
      return;
    }
}

void frmSelectVantorSet::SelectCategorySet(const TablePtr& oCatAssociated, bool bShowCategorySets) {
  Member(kModule, "Sub SelectCategorySet", [&] {
    if (!oCatAssociated) {
      if (bShowCategorySets)
        cboCategorySet.SetListIndex(cboCategorySet.ListCount() > 0 ? 0 : -1);
      SetIsCategorySetComboVisible(bShowCategorySets);
      return;
    }
    SetIsCategorySetComboVisible(true);
    SelectNamed(cboCategorySet, oCatAssociated, kDefault);
  });
}

void frmSelectVantorSet::SelectLevelSet(const TablePtr& oLevAssociated, bool bShowLevelSets) {
  Member(kModule, "Sub SelectLevelSet", [&] {
    if (!oLevAssociated) {
      if (bShowLevelSets)
        cboLevelSet.SetListIndex(cboLevelSet.ListCount() > 0 ? 0 : -1);
      SetIsLevelSetComboVisible(bShowLevelSets);
      return;
    }
    SetIsLevelSetComboVisible(true);
    SelectNamed(cboLevelSet, oLevAssociated, "");
  });
}

void frmSelectVantorSet::OnPropertiesChanged() {
  Member(kModule, "Sub OnPropertiesChanged", [&] {
    btnCmd[Apply].SetEnabled(false);
    btnCmd[Apply].SetDefault(false);
    const bool named = !txtName.Text().empty();
    btnCmd[Cancel].SetEnabled(m_eMode == DIALOGMODE_SELECT || named ||
                              (m_eMode == DIALOGMODE_NEW && List.ListCount() > 0) || cboCategorySet.ListIndex() > 0);
    if (m_bUpdatingForm || !named)
      return;
    const auto& kind = Kind(m_nSetType);
    const bool refused =
        (kind.bHasCategorySet && cboCategorySet.ListIndex() < 0) || (kind.bHasLevelSet && cboLevelSet.ListIndex() <= 0);
    btnCmd[Apply].SetEnabled(!refused);
    btnCmd[Apply].SetDefault(!refused);
    SetIsCategorySetComboVisible(kind.bHasCategorySet);
    SetIsLevelSetComboVisible(kind.bHasLevelSet);
  });
}

void frmSelectVantorSet::UpdateHeading() {
  // Each step on its own: one that fails leaves the others to run.
  const std::string& k = Kind(m_nSetType).sName;
  switch (m_eMode) {
    case DIALOGMODE_SELECT:
      if (List.ListIndex() >= 0)
        lblHeading.SetCaption(k + " Set " + kQ + SelectedEntry() + kQ + ":");
      m_sFocus = "List";
      break;
    case DIALOGMODE_COPY:
      lblHeading.SetCaption("Copy " + kQ + SelectedEntry() + kQ + " ------> new set:");
      txtName.SetText("");
      m_sFocus = "txtName";
      break;
    case DIALOGMODE_NEW:
      lblHeading.SetCaption("New " + k + " Set:");
      txtName.SetText("");
      m_sFocus = "txtName";
      break;
    default:
      break;
  }
}

void frmSelectVantorSet::btnCmd_MouseMove(int) {
  ResetTooltips();
}

void frmSelectVantorSet::ResetTooltips() {
  if (!m_bResetTooltips)
    return;
  m_bResetTooltips = false;
  const std::string& k = Kind(m_nSetType).sName;
  const bool entry = List.ListIndex() >= 0;
  const std::string s = "Set " + kQ + SelectedEntry() + kQ;
  btnCmd[Close].SetToolTipText(entry ? "Close without opening " + s : "Close");
  btnCmd[OpenTable].SetToolTipText(entry ? "Open " + s : "");
  btnCmd[Delete].SetToolTipText(entry ? "Delete " + s : "");
  btnCmd[Copy].SetToolTipText(entry ? "Create a new " + k + " Set from a COPY of " + s : "");
  btnCmd[New].SetToolTipText("Create a new " + k + " Set");
}

void frmSelectVantorSet::btnCmd_Click(int Index) {
  Member(kModule, "Sub btnCmd_Click", [&] {
    switch (Index) {
      case Close:
        Unload();
        break;
      case OpenTable:
        OpenSelected();
        break;
      case Delete:
        DeleteSet();
        break;
      case Copy:
        SetMode(DIALOGMODE_COPY);
        break;
      case New:
        SetMode(DIALOGMODE_NEW);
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

// With no entry selected nothing is chosen and the dialog stays open.
void frmSelectVantorSet::OpenSelected() {
  if (List.ListIndex() < 0)
    return;
  m_sSelected = SelectedEntry();
  m_eSelectedTableType = static_cast<int32_t>(List.ItemData(List.ListIndex()));
  Unload();
}

void frmSelectVantorSet::Apply_Click() {
  Member(kModule, "Sub Apply_Click", [&] {
    const std::string name = txtName.Text();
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
    const std::string before = m_sSelectName;
    m_sSelectName = name;
    bool written = true;
    switch (m_eMode) {
      case DIALOGMODE_SELECT:
        m_sSelectName = SelectedEntry();
        written = ApplyCategorySetChange();
        break;
      case DIALOGMODE_COPY:
        written = ApplyCopy();
        break;
      case DIALOGMODE_NEW:
        written = ApplyNewSet();
        break;
    }
    if (!written) {
      // The write flag was refused: nothing was written and the form stays as it is.
      m_sSelectName = before;
      return;
    }
    PopulateList();
  });
}

void frmSelectVantorSet::Cancel_Click() {
  Member(kModule, "Sub Cancel_Click", [&] {
    if (btnCmd[Cancel].Enabled()) {
      PopulateList();
      return;
    }
    if (m_eMode == DIALOGMODE_SELECT || List.ListCount() == 0)
      Unload();
    else
      SetMode(DIALOGMODE_SELECT);
  });
}

// The Document's write flag for one change, given back when the change is done.
struct frmSelectVantorSet::WriteFlag {
  frmSelectVantorSet& form;
  bool taken;
  explicit WriteFlag(frmSelectVantorSet& f) : form(f), taken(f.TakeWriteFlag()) {}
  ~WriteFlag() {
    if (taken)
      form.GiveBackWriteFlag();
  }
  WriteFlag(const WriteFlag&) = delete;
  WriteFlag& operator=(const WriteFlag&) = delete;
};

bool frmSelectVantorSet::TakeWriteFlag() {
  return m_oDoc && m_oDoc->RequestFlag(m_oWriter);
}

void frmSelectVantorSet::GiveBackWriteFlag() {
  if (m_oDoc && m_oDoc->FlagHolder() == m_oWriter)
    m_oDoc->RelinquishFlag(m_oWriter);
}

bool frmSelectVantorSet::ApplyNewSet() {
  return Member(kModule, "Function ApplyNewSet", true, [&] {
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    m_bRepopulate = true;
    auto oTable = m_oDoc->CreateTable(TableType());
    UpdateOMFromForm(oTable, 15);
    Trace("Add New Vantor Set " + Global::TableInfoString(oTable));
    m_oDoc->AddTable(oTable, EVENTSOURCE_APPLICATION);
    return true;
  });
}

bool frmSelectVantorSet::ApplyCopy() {
  return Member(kModule, "Function ApplyCopy", true, [&] {
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    auto table = m_oDoc->Table(TableType(), Value(SelectedEntry()));
    auto source = std::dynamic_pointer_cast<IMultiTable>(table);
    if (!source)
      return true;
    auto target = m_oDoc->CopyTable(source, txtName.Text(), EVENTSOURCE_APPLICATION, 0, CatSetFromForm(table));
    Trace("Copy Vantor Set Source (" + Global::TableInfoString(table) + ")  Target (" +
          Global::TableInfoString(target) + ")");
    m_bRepopulate = true;
    return true;
  });
}

bool frmSelectVantorSet::ApplyCategorySetChange() {
  return Member(kModule, "Function ApplyCategorySetChange", true, [&] {
    const int answer = modGlobal::MsgBoxAndLog("Changing the Category Set will cause the category to change" + kCrLf +
                                                   "in every row of the selected Vantor Input/Quick Pick Set. " +
                                                   kCrLf + kCrLf + "Proceed with change?",
                                               modGlobal::vbOKCancel | modGlobal::vbDefaultButton2);
    if (answer != kAnswerOk)
      return true;
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    auto oTable = m_oDoc->Table(TableType(), Value(SelectedEntry()));
    UpdateOMFromForm(oTable, APPLYFLAG_CATEGORYSET);
    Trace("Apply Category Set Change to Vantor Set " + Global::TableInfoString(oTable));
    return true;
  });
}

TablePtr frmSelectVantorSet::CatSetFromForm(const TablePtr&) {
  return Member(kModule, "Function CatSetFromForm", TablePtr(), [&]() -> TablePtr {
    if (!Kind(m_nSetType).bHasCategorySet)
      return nullptr;
    const std::string text = SelectedText(cboCategorySet);
    if (text == kDefault)
      return m_oDoc->DefaultInputCategorySet(CPINPSETTYPE_VANTOR);
    return m_oDoc->Table(TABLE_CATEGORYSET, Value(text));
  });
}

TablePtr frmSelectVantorSet::LevSetFromForm(const TablePtr&) {
  return Member(kModule, "Function LevSetFromForm", TablePtr(), [&]() -> TablePtr {
    if (!Kind(m_nSetType).bHasLevelSet)
      return nullptr;
    return m_oDoc->Table(TABLE_VANTORLEVELSET, Value(SelectedText(cboLevelSet)));
  });
}

void frmSelectVantorSet::UpdateOMFromForm(const TablePtr& oTable, int32_t nFlags) {
  Member(kModule, "Sub UpdateOMFromForm", [&] {
    if (!oTable)
      return;
    const int32_t type = oTable->TableType();
    if (type == TABLE_VANTORFILLKEYSET) {
      TraceFilter().Assert(false, "VantorFillKeySets only added thru VantorInputSets", 0);
      return;
    }
    if (nFlags & APPLYFLAG_NAME)
      oTable->SetValue(0, Value(txtName.Text()));
    if (nFlags & APPLYFLAG_LEVELSET) {
      if (type == TABLE_VANTORINPUTSET)
        oTable->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, Value(LevSetFromForm(oTable)));
      else if (type == TABLE_VANTOROUTPUTSET)
        oTable->SetValue(VANTOROUTPUTSET_TPROP_LEVELSET, Value(LevSetFromForm(oTable)));
    }
    if (!(nFlags & APPLYFLAG_CATEGORYSET) || (type != TABLE_VANTORINPUTSET && type != TABLE_QUICKPICKSET))
      return;
    const int32_t property = type == TABLE_VANTORINPUTSET ? int32_t{VANTORINPUTSET_TPROP_CATEGORYSET}
                                                          : int32_t{QUICKPICKSET_TPROP_CATEGORYSET};
    const int32_t category =
        type == TABLE_VANTORINPUTSET ? int32_t{VANTORINPUTSET_PROP_CATEGORY} : int32_t{QUICKPICKSET_PROP_CATEGORY};
    auto old = oTable->GetValue(property).Table();
    auto chosen = CatSetFromForm(oTable);
    if (chosen == old)
      return;
    oTable->SetValue(property, Value(chosen));
    const auto rows = oTable->Rows();
    if (!rows.empty()) {
      // One bracket for every row: the open views revalidate, and the lists rebuild, once.
      m_oDoc->BeginChanges();
      struct End {
        Document& doc;
        ~End() { doc.EndChanges(); }
      } end{*m_oDoc};
      for (const auto& row : rows) {
        row->SetValue(category, Value(Global::GetTransformedCategory(row->GetValue(category).Row(), old, chosen)));
        row->Update(EVENTSOURCE_APPLICATION);
      }
    }
    ReInitialize(oTable);
  });
}

void frmSelectVantorSet::ReInitialize(const TablePtr& oTable) {
  Member(kModule, "Sub ReInitialize", [&] {
    if (!m_oTableManager)
      return;
    for (const auto& [key, view] : m_oTableManager->TableViews()) {
      auto base = view ? view->BaseView() : nullptr;
      if (base && base->m_oTable == oTable) {
        base->ReInitialize();
        return;
      }
    }
  });
}

void frmSelectVantorSet::DeleteSet() {
  Member(kModule, "Sub DeleteSet", [&] {
    // The Delete key follows the Delete button: a fill/key set goes with its
    // input set only, and with nothing selected there is nothing to delete.
    const int kept = List.ListIndex();
    if (kept < 0 || !btnCmd[Delete].Enabled())
      return;
    const std::string entry = SelectedEntry();
    const auto type = static_cast<int32_t>(List.ItemData(kept));
    auto set = std::dynamic_pointer_cast<IMultiTable>(m_oDoc->Table(type, Value(entry)));
    if (!set)
      return;
    const std::string kind = Kind(m_nSetType).sName;
    if (m_oDoc->IsUsed(set)) {
      modGlobal::MsgBoxAndLog(
          "Cannot delete Vantor " + kind + " Set " + kQ + entry + kQ + " because it is currently in use.",
          modGlobal::vbOKOnly, "Cannot delete set " + kQ + entry + kQ);
      return;
    }
    const int answer = modGlobal::MsgBoxAndLog("Delete Vantor " + kind + " Set " + kQ + set->Name() + kQ + " ?" +
                                                   kCrLf + "(Note: This set is not currently in use.)",
                                               modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2,
                                               std::string("Delete Vantor Set"));
    if (answer != kAnswerYes)
      return;
    {
      WriteFlag flag(*this);
      if (!flag.taken)
        return;
      Trace("Delete Vantor Set " + Global::TableInfoString(std::dynamic_pointer_cast<ITable>(set)));
      m_bRepopulate = true;
      m_oDoc->DeleteTable(type, Value(entry), EVENTSOURCE_APPLICATION);
    }
    PopulateList();
    const int index = std::min(kept, List.ListCount() - 1);
    if (index >= 0) {
      SelectSet(List.List(index));
      m_sSelectName = List.List(index);
      SetMode(DIALOGMODE_SELECT);
    } else {
      SelectSet("");
      SetMode(DIALOGMODE_NEW);
    }
  });
}

void frmSelectVantorSet::m_oDoc_OnTableAdded(const TablePtr& oTable, EventSources) {
  Member(kModule, "Sub m_oDoc_OnTableAdded", [&] {
    if (oTable && oTable->TableType() == TABLE_VANTORTRANSTYPESET && m_oDoc)
      AddVantorTransitionTypeOrderRow(*m_oDoc, oTable);
  });
}

void AddVantorTransitionTypeOrderRow(Document& oDocument, const TablePtr& oSet) {
  Member(kModule, "Sub AddVantorTransitionTypeOrderRow", [&] {
    auto order = oDocument.Table(TABLE_VANTORTRANSTYPEORDER);
    if (!order)
      return;
    auto row = order->CreateRow();
    row->SetValue(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET, Value(oSet));
    std::set<int32_t> used;
    for (const auto& r : order->Rows())
      used.insert(static_cast<int32_t>(CLong(r->GetValue(VANTORTRANSTYPEORDER_PROP_ENTRY))));
    int16_t entry = 1;
    while (used.contains(entry)) ++entry;
    row->SetValue(VANTORTRANSTYPEORDER_PROP_ENTRY, Value(entry));
    order->AddRow(row, EVENTSOURCE_TABLEMODEL);
  });
}

void frmSelectVantorSet::List_DblClick() {
  Member(kModule, "Sub List_DblClick", [&] { OpenSelected(); });
}

void frmSelectVantorSet::List_KeyDown(int& KeyCode, int Shift) {
  Member(kModule, "Sub List_KeyDown", [&] {
    (void)Shift;
    if (WrapListKey(List, KeyCode))
      return;
    if (KeyCode == keys::Return) {
      List_DblClick();
      KeyCode = 0;
    } else if (KeyCode == keys::Delete) {
      DeleteSet();
      KeyCode = 0;
    } else if (KeyCode == keys::Insert) {
      SetMode(DIALOGMODE_NEW);
      KeyCode = 0;
    }
  });
}

void frmSelectVantorSet::txtName_KeyPress(int& KeyAscii) {
  Member(kModule, "Sub txtName_KeyPress", [&] {
    if (KeyAscii >= 'a' && KeyAscii <= 'z')
      KeyAscii = std::toupper(KeyAscii);
    if (!modGlobal::IsFileChar(static_cast<int16_t>(KeyAscii)))
      KeyAscii = 0;
    else if (txtName.Text().size() >= 8 && KeyAscii >= 48 && KeyAscii <= 127)
      KeyAscii = 0;
  });
}

void frmSelectVantorSet::Form_KeyDown(int& KeyCode, int Shift) {
  Member(kModule, "Sub Form_KeyDown", [&] {
    (void)Shift;
    if (KeyCode == keys::Escape) {
      KeyCode = 0;
      Cancel_Click();
    }
  });
}

void RegisterVantorSetsDialog() {
  static SetDialogRegistration registration(
      SetDialogKind::VantorSets, [](platform::ui::Form& owner, const std::shared_ptr<Document>& oDocument) {
        SetNames own;
        auto* main = dynamic_cast<frmMain*>(&owner);
        SetNames* names = main ? &main->m_oSetNames() : &own;
        if (!main)
          own.Populate(oDocument);
        auto* window = dynamic_cast<MainWindow*>(&owner);
        frmSelectVantorSet dialog;
        dialog.Initialize(oDocument, *names, window ? &window->TableManager() : nullptr);
        dialog.Show(true);
        return SetChoice{dialog.Selected().empty() ? 0 : dialog.TableType(), dialog.Selected()};
      });
}

}  // namespace orin::editor
