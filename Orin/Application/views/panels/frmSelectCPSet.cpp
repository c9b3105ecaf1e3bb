#include "Orin/Application/views/panels/frmSelectCPSet.h"

#include <algorithm>
#include <cctype>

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
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "platform/ui/Keys.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;
using namespace orin::model;
using namespace orin::editor::setdialog;
namespace keys = platform::ui::keys;

namespace {

constexpr std::string_view kFrmSelectCPSetModule = "frmSelectCPSet";
constexpr int32_t kTraceMask = 128;
const std::string kDefault = "<Default>";

enum Kind { KindInput = 0, KindOutput = 1, KindLevel = 2, KindCategory = 3, KindOverride = 4, KindSequence = 5 };

// The CP type of a set: its own property for the kinds that carry one, the panel
// model's for the sets that are tables of their own.
int32_t CPTypeOfSet(int32_t eTableType, const TablePtr& oTable) {
  switch (eTableType) {
    case TABLE_INPUTSET6350:
      return CPINPSETTYPE_6350;
    case TABLE_INPUTSET6120L:
      return CPINPSETTYPE_MC6120L;
    case TABLE_OUTPUTSET6350:
      return CPOUTSETTYPE_6350;
    case TABLE_OUTPUTSET6120D:
      return CPOUTSETTYPE_MC6120D;
    case TABLE_OUTPUTSET6120L:
      return CPOUTSETTYPE_MC6120L;
    default:
      return oTable ? static_cast<int32_t>(CLong(oTable->GetValue(1))) : -1;
  }
}

bool HasCategorySet(int32_t eTableType) {
  return eTableType == TABLE_INPUTSET || eTableType == TABLE_OUTPUTSET;
}

}  // namespace

frmSelectCPSet::frmSelectCPSet()
    : SetListDialog("frmSelectCPSet", "Control Panel Sets", kTraceMask, DIALOGMODE_SELECT) {
  TraceFilter().IncrementCount("frmSelectCPSet");
  SetCaption("Control Panel Sets");
  SetClientSize(4215, 5700);
  SetStartUpPosition(1);
  SetKeyPreview(true);

  fraSetType.Move(120, 60, 3975, 855);
  fraSetType.SetCaption("Type of Set");
  static const char* const captions[kKinds] = {"&Input", "&Output", "&Level", "C&ategory", "O&verride", "&Sequence"};
  for (int i = 0; i < kKinds; ++i) {
    // Below the frame's caption, two rows inside its border.
    rbSetType[i].Move(120 + (i % 3) * 1260, 270 + (i / 3) * 285, 1200, 255);
    rbSetType[i].SetCaption(captions[i]);
  }
  lblSetType.Move(120, 1020, 1935, 255);
  List.Move(120, 1290, 1935, 1950);
  List.SetSorted(true);

  static const char* const buttons[7] = {"Close", "Open &Table", "&Delete", "&Copy", "&New", "Apply", "Cancel"};
  for (int i = 0; i < 7; ++i) btnCmd[i].SetCaption(buttons[i]);
  btnCmd[OpenTable].Move(2130, 1290, 915, 1455);
  btnCmd[Close].Move(2130, 2865, 915, 375);
  btnCmd[Delete].Move(3135, 1290, 960, 375);
  btnCmd[New].Move(3135, 1770, 960, 375);
  btnCmd[Copy].Move(3135, 2250, 960, 375);
  btnCmd[Apply].Move(3060, 3900, 1035, 375);
  btnCmd[Apply].SetToolTipText("Apply changes");
  btnCmd[Cancel].Move(3060, 4380, 1035, 375);
  btnCmd[Cancel].SetToolTipText("Cancel Changes");

  linTop.setEnds(120, 3360, 4095, 3360);
  lblHeading.Move(120, 3450, 3975, 255);
  linBottom.setEnds(120, 3780, 4095, 3780);
  lblName.Move(120, 3945, 1155, 255);
  lblName.SetCaption("Name:");
  lblName.SetAlignment(1);
  txtName.Move(1320, 3900, 1575, 315);
  txtName.SetMaxLength(8);
  lblCPType.Move(120, 4425, 1155, 255);
  lblCPType.SetCaption("CP Type:");
  lblCPType.SetAlignment(1);
  cboCPType.Move(1320, 4380, 1575, 315);
  cboCPType.SetStyle(2);
  cboCPType.SetSorted(true);
  lblCategorySet.Move(120, 4905, 1155, 255);
  lblCategorySet.SetCaption("Category Set:");
  lblCategorySet.SetAlignment(1);
  cboCategorySet.Move(1320, 4860, 1575, 315);
  cboCategorySet.SetStyle(2);
  cboCategorySet.SetSorted(true);

  ConnectEvents();
  cboCPType.on.Click.connect([this] { OnPropertiesChanged(); });
}

frmSelectCPSet::~frmSelectCPSet() {
  TraceFilter().DecrementCount("frmSelectCPSet");
  platform::ui::services().formDestroyed(*this);
}

void frmSelectCPSet::Initialize(const std::shared_ptr<Document>& oDocument, SetNames& oSetNames,
                                TableManager* oTableManager) {
  orin::common::Procedure proc(TraceFilter(), kFrmSelectCPSetModule, "Sub Initialize", orin::common::arg("oDocument", oDocument));
  proc.run([&] {
    Keep(oDocument, oSetNames, oTableManager);
    auto kind = [](std::string name, std::vector<int32_t> types, int32_t map, bool categories) {
      SetTypeInfo info;
      info.sKindName = std::move(name);
      info.aeTableTypes.fill(-1);
      std::ranges::copy(types, info.aeTableTypes.begin());
      info.eCPTypeMap = map;
      info.bUsesCategorySet = categories;
      return info;
    };
    m_aSetTypes = {
        kind("Input", {TABLE_INPUTSET, TABLE_INPUTSET6120L, TABLE_INPUTSET6350}, ENUM_INPSET_CPTYPES, true),
        kind("Output", {TABLE_OUTPUTSET, TABLE_OUTPUTSET6120D, TABLE_OUTPUTSET6120L, TABLE_OUTPUTSET6350},
             ENUM_OUTSET_CPTYPES, true),
        kind("Level", {TABLE_LEVELSET}, ENUM_LEVSET_CPTYPES, false),
        kind("Category", {TABLE_CATEGORYSET}, ENUM_CATSET_CPTYPES, false),
        kind("Override", {TABLE_OVERRIDESET}, ENUM_OVERSET_CPTYPES, false),
        kind("Sequence", {TABLE_SEQUENCESET}, ENUM_SEQSET_CPTYPES, false),
    };
    m_eTableType = -1;
  });
}

int32_t frmSelectCPSet::TableType() {
  return Member(kFrmSelectCPSetModule, "Property (Get) TableType", int32_t{-1}, [&] {
    if (m_eTableType >= 0)
      return m_eTableType;
    if (List.ListIndex() >= 0)
      return static_cast<int32_t>(List.ItemData(List.ListIndex()));
    return TableTypeFromCPType(SelectedCPType());
  });
}

int32_t frmSelectCPSet::TableTypeFromCPType(int32_t nCPType) const {
  if (m_nSetType == KindInput) {
    if (nCPType == CPINPSETTYPE_6350)
      return TABLE_INPUTSET6350;
    if (nCPType == CPINPSETTYPE_MC6120L)
      return TABLE_INPUTSET6120L;
  } else if (m_nSetType == KindOutput) {
    if (nCPType == CPOUTSETTYPE_6350)
      return TABLE_OUTPUTSET6350;
    if (nCPType == CPOUTSETTYPE_MC6120D)
      return TABLE_OUTPUTSET6120D;
    if (nCPType == CPOUTSETTYPE_MC6120L)
      return TABLE_OUTPUTSET6120L;
  }
  return Kind(m_nSetType).aeTableTypes[0];
}

bool frmSelectCPSet::IsCPTypeItsOwnTable() const {
  const int32_t cp = SelectedCPType();
  if (m_nSetType == KindInput)
    return cp >= CPINPSETTYPE_6350;
  if (m_nSetType == KindOutput)
    return cp >= CPOUTSETTYPE_6350;
  return false;
}

int32_t frmSelectCPSet::SelectedCPType() const {
  const int i = cboCPType.ListIndex();
  return i >= 0 ? static_cast<int32_t>(cboCPType.ItemData(i)) : -1;
}

void frmSelectCPSet::Form_Load() {
  Member(kFrmSelectCPSetModule, "Sub Form_Load", [&] {
    rbSetType[KindCategory].SetValue(true);
    m_bResetTooltips = true;
    ResetTooltips();
  });
}

void frmSelectCPSet::rbSetType_Click(int Index) {
  Member(kFrmSelectCPSetModule, "Sub rbSetType_Click", [&] {
    // A change of kind leaves a copy first: the copy's restriction of the CP
    // types belongs to the set being copied, not to the kind chosen now.
    if (m_eMode == DIALOGMODE_COPY && Index != m_nSetType)
      SetMode(DIALOGMODE_SELECT);
    auto& leaving = m_aSetTypes[static_cast<size_t>(m_nSetType)];
    leaving.sLastSet = List.ListIndex() >= 0 ? SelectedEntry() : m_sSetName;
    if (Index != m_nSetType) {
      m_bRepopulateList = true;
      m_nSetType = Index;
      m_sSetName = m_aSetTypes[static_cast<size_t>(Index)].sLastSet;
    }
    PopulateCPTypeCombo(false);
    PopulateCategorySetCombo();
    PopulateList();
  });
}

void frmSelectCPSet::PopulateList() {
  Member(kFrmSelectCPSetModule, "Sub PopulateList", [&] {
    const auto& kind = Kind(m_nSetType);
    if (m_bRepopulateList) {
      lblSetType.SetCaption(kind.sKindName + " Sets:");
      List.Clear();
      for (int32_t type : kind.aeTableTypes) {
        if (type < 0)
          break;
        if (auto names = m_oDocument ? m_oDocument->TableNames(type) : std::nullopt)
          for (const auto& name : *names) {
            List.AddItem(name);
            List.SetItemData(List.NewIndex(), type);
          }
      }
      m_bRepopulateList = false;
    }
    if (List.ListCount() > 0) {
      if (m_sSetName.empty())
        m_sSetName = List.List(0);
      SetMode(DIALOGMODE_SELECT);
    } else {
      SetMode(DIALOGMODE_NEW);
      UpdateFormFromOM();
    }
  });
}

void frmSelectCPSet::SetMode(DialogMode m) {
  orin::common::Procedure proc(TraceFilter(), kFrmSelectCPSetModule, "Property (Let) Mode", orin::common::arg("eMode", int32_t{m}));
  proc.run([&] {
    m_eMode = m;
    if (m == DIALOGMODE_NEW) {
      SelectSet("");
      m_bResetTooltips = true;
    } else {
      SelectSet(m_sSetName);
    }
    const bool ioKind = m_nSetType == KindInput || m_nSetType == KindOutput;
    if (m == DIALOGMODE_COPY && ioKind) {
      m_bCPTypesRestricted = true;
      PopulateCPTypeCombo(true);
    } else if (m_bCPTypesRestricted) {
      m_bCPTypesRestricted = false;
      PopulateCPTypeCombo(true);
    }
    List.SetEnabled(m != DIALOGMODE_COPY);
    txtName.SetEnabled(m != DIALOGMODE_SELECT);
    cboCPType.SetEnabled(m != DIALOGMODE_SELECT);
    cboCategorySet.SetEnabled(true);
    const bool select = m == DIALOGMODE_SELECT;
    const bool entry = List.ListIndex() >= 0;
    btnCmd[New].SetEnabled(select);
    for (int b : {OpenTable, Delete, Copy}) btnCmd[b].SetEnabled(select && entry);
    btnCmd[OpenTable].SetDefault(btnCmd[OpenTable].Enabled());
    btnCmd[Apply].SetEnabled(false);
    btnCmd[Apply].SetDefault(false);
    btnCmd[Cancel].SetEnabled(!select && List.ListCount() > 0);
    UpdateHeading();
    ResetTooltips();
  });
}

void frmSelectCPSet::List_Click() {
  Member(kFrmSelectCPSetModule, "Sub List_Click", [&] {
    if (m_eMode == DIALOGMODE_NEW && List.ListIndex() >= 0)
      SetMode(DIALOGMODE_SELECT);
    UpdateFormFromOM();
    if (List.ListIndex() >= 0)
      m_sSetName = SelectedEntry();
    m_bResetTooltips = true;
    ResetTooltips();
  });
}

void frmSelectCPSet::UpdateFormFromOM() {
  Member(kFrmSelectCPSetModule, "Sub UpdateFormFromOM", [&] {
    struct Updating {
      bool& flag;
      explicit Updating(bool& f) : flag(f) { flag = true; }
      ~Updating() { flag = false; }
    } updating{m_bUpdatingForm};
    std::string name;
    int32_t cpType = -1;
    TablePtr categorySet;
    bool show = Kind(m_nSetType).bUsesCategorySet;
    if (List.ListIndex() >= 0) {
      const auto type = static_cast<int32_t>(List.ItemData(List.ListIndex()));
      auto table = m_oDocument->Table(type, Value(SelectedEntry()));
      TraceFilter().Assert(table != nullptr, "oTable is Nothing", 0);
      if (auto multi = std::dynamic_pointer_cast<IMultiTable>(table))
        name = multi->Name();
      cpType = CPTypeOfSet(type, table);
      show = HasCategorySet(type);
      if (show && table)
        categorySet = table->GetValue(2).Table();
    }
    // The box bounds what is typed; a stored name is shown whole.
    txtName.SetMaxLength(0);
    txtName.SetText(name);
    txtName.SetMaxLength(8);
    SelectCPType(cpType);
    SelectCategorySet(categorySet, show);
    UpdateHeading();
  });
}

void frmSelectCPSet::SelectCPType(int32_t nCPType) {
  Member(kFrmSelectCPSetModule, "Sub SelectCPType", [&] {
    if (nCPType >= 0)
      for (int i = 0; i < cboCPType.ListCount(); ++i)
        if (cboCPType.ItemData(i) == nCPType) {
          cboCPType.SetListIndex(i);
          return;
        }
    cboCPType.SetListIndex(cboCPType.ListCount() > 0 ? 0 : -1);
  });
}

void frmSelectCPSet::SetIsCategorySetComboVisible(bool bShow) {
  cboCategorySet.SetVisible(bShow);
  lblCategorySet.SetVisible(bShow);
}

void frmSelectCPSet::SelectCategorySet(const TablePtr& oCatAssociated, bool bShowCategorySets) {
  Member(kFrmSelectCPSetModule, "Sub SelectCategorySet", [&] {
    if (!oCatAssociated) {
      if (bShowCategorySets)
        cboCategorySet.SetListIndex(cboCategorySet.ListCount() > 0 ? 0 : -1);
      SetIsCategorySetComboVisible(bShowCategorySets);
      return;
    }
    SetIsCategorySetComboVisible(true);
    auto multi = std::dynamic_pointer_cast<IMultiTable>(oCatAssociated);
    std::string name = multi ? multi->Name() : std::string();
    if (name.empty())
      name = kDefault;
    for (int i = 0; i < cboCategorySet.ListCount(); ++i)
      if (cboCategorySet.List(i) == name) {
        cboCategorySet.SetListIndex(i);
        return;
      }
  });
}

void frmSelectCPSet::PopulateCPTypeCombo(bool bPreserveSelection) {
  Member(kFrmSelectCPSetModule, "Sub PopulateCPTypeCombo", [&] {
    auto map = m_oDocument ? m_oDocument->EnumerationMap(Kind(m_nSetType).eCPTypeMap) : nullptr;
    const int32_t remembered = bPreserveSelection ? SelectedCPType() : 0;
    const bool ownTable = m_bCPTypesRestricted && IsCPTypeItsOwnTable();
    const int32_t firstOwn = m_nSetType == KindInput ? int32_t{CPINPSETTYPE_6350} : int32_t{CPOUTSETTYPE_6350};
    cboCPType.Clear();
    if (!map)
      return;
    for (const auto& item : map->Items()) {
      if (m_bCPTypesRestricted) {
        if (ownTable ? item->EnumeratedValue != remembered : item->EnumeratedValue >= firstOwn)
          continue;
      }
      cboCPType.AddItem(item->TableText);
      cboCPType.SetItemData(cboCPType.NewIndex(), item->EnumeratedValue);
    }
    if (map->Count() > 0) {
      if (bPreserveSelection)
        SelectCPType(remembered);
      else
        cboCPType.SetListIndex(cboCPType.ListCount() > 0 ? 0 : -1);
    }
  });
}

void frmSelectCPSet::PopulateCategorySetCombo() {
  Member(kFrmSelectCPSetModule, "Sub PopulateCategorySetCombo", [&] {
    if (!Kind(m_nSetType).bUsesCategorySet)
      return;
    cboCategorySet.Clear();
    cboCategorySet.AddItem(kDefault);
    const auto names = m_oDocument ? m_oDocument->TableNames(TABLE_CATEGORYSET) : std::nullopt;
    if (names)
      for (const auto& name : *names) cboCategorySet.AddItem(name);
    if (names && !names->empty())
      cboCategorySet.SetListIndex(0);
  });
}

void frmSelectCPSet::OnPropertiesChanged() {
  Member(kFrmSelectCPSetModule, "Sub OnPropertiesChanged", [&] {
    btnCmd[Apply].SetEnabled(false);
    btnCmd[Apply].SetDefault(false);
    const bool named = !txtName.Text().empty();
    btnCmd[Cancel].SetEnabled(m_eMode == DIALOGMODE_SELECT || named ||
                              (m_eMode == DIALOGMODE_NEW && List.ListCount() > 0) || cboCategorySet.ListIndex() > 0 ||
                              cboCPType.ListIndex() > 0);
    if (m_bUpdatingForm || !named || SelectedCPType() <= 0)
      return;
    const bool uses = Kind(m_nSetType).bUsesCategorySet;
    if (cboCategorySet.ListIndex() >= 0 || !uses) {
      btnCmd[Apply].SetEnabled(true);
      btnCmd[Apply].SetDefault(true);
      btnCmd[OpenTable].SetDefault(false);
    }
    SetIsCategorySetComboVisible(uses && !IsCPTypeItsOwnTable());
  });
}

void frmSelectCPSet::UpdateHeading() {
  Member(kFrmSelectCPSetModule, "Sub UpdateHeading", [&] {
    const std::string& k = Kind(m_nSetType).sKindName;
    switch (m_eMode) {
      case DIALOGMODE_SELECT:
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
    }
  });
}

bool frmSelectCPSet::ApplyNewSet() {
  return Member(kFrmSelectCPSetModule, "Function ApplyNewSet", true, [&] {
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    const int32_t eTable = TableType();
    m_bRepopulateList = true;
    auto oTable = m_oDocument->CreateTable(eTable);
    UpdateOMFromForm(oTable, APPLYFLAG_ALL);
    Trace("Add New CP Set " + Global::TableInfoString(oTable));
    m_oDocument->AddTable(oTable, EVENTSOURCE_APPLICATION);
    return true;
  });
}

bool frmSelectCPSet::ApplyCopy() {
  return Member(kFrmSelectCPSetModule, "Function ApplyCopy", true, [&] {
    const int32_t eTable = TableType();
    const std::string name = txtName.Text();
    const int32_t nCPType = SelectedCPType();
    const int32_t eTable2 = TableTypeFromCPType(nCPType);
    if (eTable2 != eTable) {
      Hourglass pointer;
      TraceFilter().Assert(false, "eTableType=" + std::to_string(eTable) + " eTableType2=" + std::to_string(eTable2),
                           0);
      modGlobal::MsgBoxAndLog("BAD, BAD, BAD!!", modGlobal::vbOKOnly);
      return true;
    }
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    auto source = std::dynamic_pointer_cast<IMultiTable>(m_oDocument->Table(eTable, Value(SelectedEntry())));
    auto oCategorySet = CatSetFromForm(nCPType);
    auto target = m_oDocument->CopyTable(source, name, EVENTSOURCE_APPLICATION, nCPType, oCategorySet);
    Trace("Copy CP Set Source (" + Global::TableInfoString(std::dynamic_pointer_cast<ITable>(source)) + ")  Target (" +
          Global::TableInfoString(target) + ")");
    m_bRepopulateList = true;
    return true;
  });
}

bool frmSelectCPSet::ApplyCategorySetChange() {
  return Member(kFrmSelectCPSetModule, "Function ApplyCategorySetChange", true, [&] {
    const int answer = modGlobal::MsgBoxAndLog("Changing the Category Set will cause the category to" + kCrLf +
                                                   "change in every row of the selected Input/Output Set. " + kCrLf +
                                                   kCrLf + "Proceed with change?",
                                               modGlobal::vbOKCancel | modGlobal::vbDefaultButton2);
    if (answer != kAnswerOk)
      return true;
    WriteFlag flag(*this);
    if (!flag.taken)
      return false;
    Hourglass pointer;
    auto oTable = m_oDocument->Table(TableType(), Value(SelectedEntry()));
    UpdateOMFromForm(oTable, APPLYFLAG_CATEGORYSET);
    Trace("Apply Category Set Change to CP Set " + Global::TableInfoString(oTable));
    return true;
  });
}

TablePtr frmSelectCPSet::CatSetFromForm(int32_t nCPType) {
  return Member(kFrmSelectCPSetModule, "Function CatSetFromForm", TablePtr(), [&]() -> TablePtr {
    if (!Kind(m_nSetType).bUsesCategorySet)
      return nullptr;
    const std::string text = cboCategorySet.ListIndex() >= 0 ? cboCategorySet.List(cboCategorySet.ListIndex()) : "";
    if (text != kDefault)
      return m_oDocument->Table(TABLE_CATEGORYSET, Value(text));
    return m_nSetType == KindInput ? m_oDocument->DefaultInputCategorySet(nCPType)
                                   : m_oDocument->DefaultOutputCategorySet(nCPType);
  });
}

void frmSelectCPSet::UpdateOMFromForm(const TablePtr& oTable, int32_t nFlags) {
  Member(kFrmSelectCPSetModule, "Sub UpdateOMFromForm", [&] {
    if (!oTable)
      return;
    const int32_t type = oTable->TableType();
    if (nFlags & APPLYFLAG_NAME)
      oTable->SetValue(0, Value(txtName.Text()));
    const bool ownTable = type == TABLE_INPUTSET6120L || type == TABLE_INPUTSET6350 || type == TABLE_OUTPUTSET6120D ||
                          type == TABLE_OUTPUTSET6120L || type == TABLE_OUTPUTSET6350;
    if (ownTable)
      return;
    if (nFlags & APPLYFLAG_CPTYPE)
      oTable->SetValue(1, Value(SelectedCPType()));
    if (type == TABLE_CATEGORYSET) {
      const int16_t limit = Global::GetCategoryLimit(static_cast<int32_t>(CLong(oTable->GetValue(1))));
      for (int16_t i = 0; i < limit; ++i) oTable->AddRow(oTable->CreateRow(), EVENTSOURCE_TABLEMODEL);
      return;
    }
    if (!HasCategorySet(type) || !(nFlags & APPLYFLAG_CATEGORYSET))
      return;
    auto old = oTable->GetValue(2).Table();
    auto chosen = CatSetFromForm(static_cast<int32_t>(CLong(oTable->GetValue(1))));
    if (chosen == old)
      return;
    oTable->SetValue(2, Value(chosen));
    if (oTable->Rows().empty())
      return;
    const int32_t category =
        type == TABLE_INPUTSET ? int32_t{INPUTSET_PROP_CATEGORY} : int32_t{OUTPUTSET_PROP_CATEGORY};
    TransformCategories(*m_oDocument, oTable, category, old, chosen);
    ReInitializeView(m_oTableManager, oTable);
  });
}

std::string frmSelectCPSet::DeleteInUseText(const std::string& sEntry) const {
  return "Cannot delete " + kQ + sEntry + kQ + " because it is currently in use.";
}

std::string frmSelectCPSet::DeleteQuestion(const std::string& sName) const {
  return "Delete Control Panel Set " + kQ + sName + kQ + " ?";
}

void RegisterControlPanelSetsDialog() {
  RegisterSetListDialog<frmSelectCPSet>(SetDialogKind::ControlPanelSets);
}

}  // namespace orin::editor
