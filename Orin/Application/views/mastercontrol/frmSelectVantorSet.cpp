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
using namespace orin::editor::setdialog;
using namespace orin::editor::vantor;
namespace keys = platform::ui::keys;

namespace {

constexpr std::string_view kModule = "frmSelectVantorSet";
constexpr int32_t kTraceMask = 8192;
const std::string kDefault = "<Default>";
const std::string kNone = "<none>";

std::string SelectedText(const platform::ui::ComboBox& combo) {
  return combo.ListIndex() >= 0 ? combo.List(combo.ListIndex()) : std::string();
}

}  // namespace

frmSelectVantorSet::frmSelectVantorSet()
    : SetListDialog("frmSelectVantorSet", "Vantor Sets", kTraceMask, static_cast<DialogMode>(0)) {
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
  }
  lblSetType.Move(240, 1785, 2040, 255);
  lblSetType.SetCaption("Input Sets:");
  lblMode.Move(2400, 1785, 1335, 255);
  lblMode.SetCaption("Mode:");
  lblMode.SetVisible(false);
  List.Move(120, 2040, 1815, 1815);
  List.SetSorted(true);

  static const char* const buttons[7] = {"Close", "Open &Table", "&Delete", "&Copy", "&New", "&Apply", "Cancel"};
  for (int i = 0; i < 7; ++i) btnCmd[i].SetCaption(buttons[i]);
  btnCmd[OpenTable].Move(2010, 2040, 1080, 1185);
  btnCmd[OpenTable].SetDefault(true);
  btnCmd[OpenTable].SetToolTipText("Open <selected> Set Table");
  btnCmd[Delete].Move(3180, 2520, 855, 375);
  btnCmd[Delete].SetToolTipText("Delete <selected> set from the Configuration Set");
  btnCmd[New].Move(3180, 3000, 855, 375);
  btnCmd[New].SetToolTipText("Create a new <type> set");
  btnCmd[Close].Move(2010, 3280, 1080, 585);
  btnCmd[Close].SetToolTipText("Close this Dialog without opening a table (changes are still applied)");
  btnCmd[Copy].Move(3180, 3480, 855, 375);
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

  ConnectEvents();
  cboLevelSet.on.Click.connect([this] { OnPropertiesChanged(); });
}

frmSelectVantorSet::~frmSelectVantorSet() {
  TraceFilter().DecrementCount("frmSelectVantorSet");
  platform::ui::services().formDestroyed(*this);
}

void frmSelectVantorSet::Initialize(const std::shared_ptr<Document>& oDocument, SetNames& oSetNames,
                                    TableManager* oTableManager) {
  orin::common::Procedure proc(TraceFilter(), kModule, "Sub Initialize", orin::common::arg("oDocument", oDocument));
  proc.run([&] {
    Keep(oDocument, oSetNames, oTableManager);
    m_aSetTypes = {{
        {"Input", "", TABLE_VANTORINPUTSET, true, true},
        {"Output", "", TABLE_VANTOROUTPUTSET, false, true},
        {"Level", "", TABLE_VANTORLEVELSET, false, false},
        {"FillKey", "", TABLE_VANTORFILLKEYSET, false, false},
        {"MachineControl", "", TABLE_VANMACHCONTROLSET, false, false},
        {"QuickPick", "", TABLE_QUICKPICKSET, true, false},
        {"TransitionType", "", TABLE_VANTORTRANSTYPESET, false, false},
    }};
    m_eTableType = -1;
    m_oTableAdded = {};
    if (m_oDocument)
      m_oTableAdded = m_oDocument->Events().OnTableAdded.Connect(
          [this](const TablePtr& t, EventSources e) { m_oDoc_OnTableAdded(t, e); });
  });
}

int32_t frmSelectVantorSet::TableType() const {
  return m_eTableType >= 0 ? m_eTableType : Kind(m_nSetType).eTableType;
}

void frmSelectVantorSet::VantorSetNames(std::map<std::string, int32_t>& dNames) {
  Member(kModule, "Sub VantorSetNames", [&] {
    for (const auto& kind : m_aSetTypes) {
      if (kind.eTableType == TABLE_VANTORFILLKEYSET || !m_oDocument)
        continue;
      if (auto names = m_oDocument->TableNames(kind.eTableType))
        for (const auto& name : *names) dNames.emplace(name, kind.eTableType);
    }
  });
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
    leaving.sLastSelected = List.ListIndex() >= 0 ? SelectedEntry() : m_sSetName;
    if (Index != m_nSetType) {
      m_bRepopulateList = true;
      m_nSetType = Index;
      m_sSetName = m_aSetTypes[static_cast<size_t>(Index)].sLastSelected;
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
    const auto names = m_oDocument ? m_oDocument->TableNames(TABLE_CATEGORYSET) : std::nullopt;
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
    const auto names = m_oDocument ? m_oDocument->TableNames(TABLE_VANTORLEVELSET) : std::nullopt;
    if (names)
      for (const auto& name : *names) cboLevelSet.AddItem(name);
    cboLevelSet.SetListIndex(0);
  });
}

void frmSelectVantorSet::PopulateList() {
  Member(kModule, "Sub PopulateList", [&] {
    const auto& kind = Kind(m_nSetType);
    if (m_bRepopulateList) {
      lblSetType.SetCaption(kind.sName + " Sets:");
      List.Clear();
      if (auto names = m_oDocument ? m_oDocument->TableNames(kind.eTableType) : std::nullopt)
        for (const auto& name : *names) {
          List.AddItem(name);
          List.SetItemData(List.NewIndex(), kind.eTableType);
        }
      m_bRepopulateList = false;
    }
    if (List.ListCount() > 0) {
      if (m_sSetName.empty())
        m_sSetName = List.List(0);
      SetMode(DIALOGMODE_SELECT);
      return;
    }
    if (m_nSetType == FillKey) {
      m_sSetName.clear();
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
    if ((m == DIALOGMODE_COPY || m == DIALOGMODE_NEW) && m_nSetType == TransitionType && m_oDocument) {
      const auto names = m_oDocument->TableNames(TABLE_VANTORTRANSTYPESET);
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
      SelectSet(m_sSetName);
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

void frmSelectVantorSet::List_Click() {
  Member(kModule, "Sub List_Click", [&] {
    if (m_eMode == DIALOGMODE_NEW && List.ListIndex() >= 0)
      SetMode(DIALOGMODE_SELECT);
    UpdateFormFromOM();
    if (List.ListIndex() >= 0)
      m_sSetName = SelectedEntry();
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
      auto table = m_oDocument->Table(type, Value(SelectedEntry()));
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

bool frmSelectVantorSet::ApplyNewSet() {
  return Member(kModule, "Function ApplyNewSet", true, [&] {
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    m_bRepopulateList = true;
    auto oTable = m_oDocument->CreateTable(TableType());
    UpdateOMFromForm(oTable, 15);
    Trace("Add New Vantor Set " + Global::TableInfoString(oTable));
    m_oDocument->AddTable(oTable, EVENTSOURCE_APPLICATION);
    return true;
  });
}

bool frmSelectVantorSet::ApplyCopy() {
  return Member(kModule, "Function ApplyCopy", true, [&] {
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    auto table = m_oDocument->Table(TableType(), Value(SelectedEntry()));
    auto source = std::dynamic_pointer_cast<IMultiTable>(table);
    if (!source)
      return true;
    auto target = m_oDocument->CopyTable(source, txtName.Text(), EVENTSOURCE_APPLICATION, 0, CatSetFromForm(table));
    Trace("Copy Vantor Set Source (" + Global::TableInfoString(table) + ")  Target (" +
          Global::TableInfoString(target) + ")");
    m_bRepopulateList = true;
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
    auto oTable = m_oDocument->Table(TableType(), Value(SelectedEntry()));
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
      return m_oDocument->DefaultInputCategorySet(CPINPSETTYPE_VANTOR);
    return m_oDocument->Table(TABLE_CATEGORYSET, Value(text));
  });
}

TablePtr frmSelectVantorSet::LevSetFromForm(const TablePtr&) {
  return Member(kModule, "Function LevSetFromForm", TablePtr(), [&]() -> TablePtr {
    if (!Kind(m_nSetType).bHasLevelSet)
      return nullptr;
    return m_oDocument->Table(TABLE_VANTORLEVELSET, Value(SelectedText(cboLevelSet)));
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
    TransformCategories(*m_oDocument, oTable, category, old, chosen);
    ReInitializeView(m_oTableManager, oTable);
  });
}

void frmSelectVantorSet::m_oDoc_OnTableAdded(const TablePtr& oTable, EventSources) {
  Member(kModule, "Sub m_oDoc_OnTableAdded", [&] {
    if (oTable && oTable->TableType() == TABLE_VANTORTRANSTYPESET && m_oDocument)
      AddVantorTransitionTypeOrderRow(*m_oDocument, oTable);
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

std::string frmSelectVantorSet::DeleteInUseText(const std::string& sEntry) const {
  return "Cannot delete Vantor " + Kind(m_nSetType).sName + " Set " + kQ + sEntry + kQ +
         " because it is currently in use.";
}

std::string frmSelectVantorSet::DeleteQuestion(const std::string& sName) const {
  return "Delete Vantor " + Kind(m_nSetType).sName + " Set " + kQ + sName + kQ + " ?";
}

void RegisterVantorSetsDialog() {
  RegisterSetListDialog<frmSelectVantorSet>(SetDialogKind::VantorSets);
}

}  // namespace orin::editor
