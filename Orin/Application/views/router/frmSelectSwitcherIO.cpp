#include "Orin/Application/views/router/frmSelectSwitcherIO.h"

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/ListKeys.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "platform/ui/Keys.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;
namespace keys = platform::ui::keys;

namespace {
constexpr std::string_view kFrmSelectSwitcherIOModule = "frmSelectSwitcherIO";
}

frmSelectSwitcherIO::frmSelectSwitcherIO() : Form("frmSelectSwitcherIO") {
  TraceFilter().IncrementCount("frmSelectSwitcherIO");
  SetCaption("Switcher IO");
  SetClientSize(2460, 3045);
  SetKeyPreview(true);
  Label2.Move(120, 120, 2175, 255);
  Label2.SetCaption("Switchers:");
  List.Move(120, 480, 2175, 1815);
  List.SetSorted(false);
  btnOk.Move(120, 2520, 975, 375);
  btnOk.SetCaption("OK");
  btnOk.SetDefault(true);
  btnCancel.Move(1200, 2520, 975, 375);
  btnCancel.SetCaption("Cancel");
  btnCancel.SetCancel(true);

  on.Load.connect([this] { Form_Load(); });
  on.KeyDown.connect([this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); });
  List.on.Click.connect([this] { List_Click(); });
  List.on.DblClick.connect([this] { List_DblClick(); });
  List.on.KeyDown.connect([this](int& KeyCode, int Shift) { List_KeyDown(KeyCode, Shift); });
  btnOk.on.Click.connect([this] { btnOK_Click(); });
  btnCancel.on.Click.connect([this] { btnCancel_Click(); });
}

frmSelectSwitcherIO::~frmSelectSwitcherIO() {
  TraceFilter().DecrementCount("frmSelectSwitcherIO");
  platform::ui::services().formDestroyed(*this);
}

void frmSelectSwitcherIO::Form_Load() {
  Member(kFrmSelectSwitcherIOModule, "Sub Form_Load", [&] { btnOk.SetEnabled(List.ListIndex() >= 0); });
}

void frmSelectSwitcherIO::Populate(const std::shared_ptr<orin::model::Document>& oDocument, int32_t eTableType) {
  orin::common::Procedure proc(TraceFilter(), kFrmSelectSwitcherIOModule, "Sub Populate", orin::common::arg("oDocument", oDocument),
                               orin::common::arg("eTableType", eTableType));
  proc.run([&] {
    m_oDocument = oDocument;
    m_eTableType = eTableType;
    if (eTableType == orin::model::TABLE_SWITCHERINPUT) {
      m_sKind = "Input";
    } else if (eTableType == orin::model::TABLE_SWITCHEROUTPUT) {
      m_sKind = "Output";
    } else {
      m_sKind.clear();
      TraceFilter().Assert(false, "m_eTableType=" + std::to_string(eTableType));
    }
    SetCaption("Switcher " + m_sKind);
    PopulateList();
  });
}

void frmSelectSwitcherIO::PopulateList() {
  Member(kFrmSelectSwitcherIOModule, "Sub PopulateList", [&] {
    List.Clear();
    if (m_oDocument)
      if (auto names = m_oDocument->TableNames(m_eTableType))
        for (const auto& name : *names) List.AddItem(name);
    if (List.ListCount() > 0)
      List.SetListIndex(0);
    btnOk.SetEnabled(List.ListIndex() >= 0);
  });
}

void frmSelectSwitcherIO::List_Click() {
  Member(kFrmSelectSwitcherIOModule, "Sub List_Click", [&] { btnOk.SetEnabled(List.ListIndex() >= 0); });
}

void frmSelectSwitcherIO::List_DblClick() {
  Member(kFrmSelectSwitcherIOModule, "Sub List_DblClick", [&] {
    if (List.ListIndex() >= 0)
      btnOK_Click();
  });
}

void frmSelectSwitcherIO::List_KeyDown(int& KeyCode, int Shift) {
  Member(kFrmSelectSwitcherIOModule, "Sub List_KeyDown", [&] {
    (void)Shift;
    if (WrapListKey(List, KeyCode))
      return;
    if (KeyCode == keys::Return) {
      List_DblClick();
      KeyCode = 0;
    }
  });
}

void frmSelectSwitcherIO::Form_KeyDown(int& KeyCode, int Shift) {
  Member(kFrmSelectSwitcherIOModule, "Sub Form_KeyDown", [&] {
    (void)Shift;
    if (KeyCode == keys::Escape) {
      KeyCode = 0;
      Unload();
    }
  });
}

void frmSelectSwitcherIO::btnOK_Click() {
  Member(kFrmSelectSwitcherIOModule, "Sub btnOK_Click", [&] {
    if (List.ListIndex() >= 0)
      m_sSelected = List.List(List.ListIndex());
    Unload();
  });
}

void frmSelectSwitcherIO::btnCancel_Click() {
  Member(kFrmSelectSwitcherIOModule, "Sub btnCancel_Click", [&] {
    m_sSelected.clear();
    Unload();
  });
}

}  // namespace orin::editor
