#include "Orin/Application/fields/frmListSelect.h"

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor {

namespace {

constexpr std::string_view kModule = "frmListSelect";

// A property shown as text: a referenced row by its name.
std::string textOf(const orin::model::Value& v) {
  if (v.IsRow())
    return v.Row() ? v.Row()->Name() : std::string();
  return orin::model::ToText(v);
}

}  // namespace

frmListSelect::frmListSelect() : Form("frmListSelect") {
  TraceFilter().IncrementCount("frmListSelect");
  Move(0, 0, 4830, 3195);
  SetStartUpPosition(1);
  Picture1.Move(120, 240, 2955, 2775);
  Label1.Move(420, 120, 2115, 315);
  Label1.SetCaption("Highlight Levels to Activate");
  lstToggleList.Move(240, 900, 2715, 1980);
  lstToggleList.SetMultiSelect(1);
  lstToggleList.SetSorted(false);
  cmdOK.Move(3540, 960, 1110, 375);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdCancel.Move(3540, 1440, 1110, 375);
  cmdCancel.SetCaption("Cancel");
  Line1.setEnds(3300, 240, 3300, 3060);
  Line1.SetDrawMode(platform::ui::Line::kMergeNotPen);
  lstToggleList.on.Click.connect([this] { lstToggleList_Click(); });
  cmdOK.on.Click.connect([this] { cmdOK_Click(); });
  cmdCancel.on.Click.connect([this] { cmdCancel_Click(); });
  on.Load.connect([this] { Form_Load(); });
  on.Activate.connect([this] { Form_Activate(); });
  // The close box hides the dialog with an empty result: nothing changes.
  on.QueryUnload.connect([this](bool& Cancel, int mode) {
    if (mode == platform::ui::unloadMode::FormControlMenu) {
      m_sTag.clear();
      Cancel = true;
      Hide();
    }
  });
}

frmListSelect::~frmListSelect() {
  TraceFilter().DecrementCount("frmListSelect");
}

void frmListSelect::ShowModal() {
  Show(true);
}

void frmListSelect::Form_Load() {
  detail::Member(kModule, "Sub Form_Load", [&] { SetCaption("Level Select"); });
}

void frmListSelect::LoadList() {
  detail::Member(kModule, "Sub LoadList", [&] {
    lstToggleList.Clear();
    m_nLevelCount = 0;
    if (!m_oTableToList)
      return;
    for (const auto& row : m_oTableToList->Rows())
      lstToggleList.AddItem(textOf(row->GetValue(orin::model::SWITDESC_PROP_LEVEL)) + " (" +
                            textOf(row->GetValue(orin::model::SWITDESC_PROP_SWITCHER)) + ")");
    m_nLevelCount = m_oTableToList->Count();
  });
}

void frmListSelect::Form_Activate() {
  detail::Member(kModule, "Sub Form_Activate", [&] {
    LoadList();
    m_sTag.clear();
    if (!m_sCurrentText.empty()) {
      m_sToggle = m_sCurrentText;
      // Characters past the list are kept as they are and select nothing.
      const int n = std::min(static_cast<int>(m_sToggle.size()), lstToggleList.ListCount());
      for (int i = 0; i < n; ++i)
        if (m_sToggle[static_cast<size_t>(i)] == 'Y')
          lstToggleList.SetSelected(i, true);
    } else {
      // No levels: an empty string, so OK changes nothing.
      m_sToggle.assign(static_cast<size_t>(std::max(m_nLevelCount, 0)), 'N');
    }
  });
}

void frmListSelect::lstToggleList_Click() {
  detail::Member(kModule, "Sub lstToggleList_Click", [&] {
    const int k = lstToggleList.ListIndex();
    if (k < 0)
      return;
    // A shorter text grows with "N" up to the item clicked.
    if (m_sToggle.size() < static_cast<size_t>(k) + 1)
      m_sToggle.resize(static_cast<size_t>(k) + 1, 'N');
    m_sToggle[static_cast<size_t>(k)] = lstToggleList.Selected(k) ? 'Y' : 'N';
  });
}

void frmListSelect::cmdOK_Click() {
  detail::Member(kModule, "Sub cmdOK_Click", [&] {
    m_sTag = m_sToggle;
    Hide();
  });
}

void frmListSelect::cmdCancel_Click() {
  detail::Member(kModule, "Sub cmdCancel_Click", [&] {
    m_sTag.clear();
    Hide();
  });
}

}  // namespace orin::editor
