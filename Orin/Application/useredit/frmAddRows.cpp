#include "Orin/Application/useredit/frmAddRows.h"

#include <string>

#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor {

namespace {
constexpr std::string_view kAddRowsModule = "frmAddRows";

int32_t numberOf(const std::string& text) {
  return orin::model::CLong(orin::model::Value(text));
}
}  // namespace

frmAddRows::frmAddRows() : Form("frmAddRows") {
  TraceFilter().IncrementCount("frmAddRows");
  SetCaption("Add rows to bottom");
  // The client area; the window adds its caption and borders.
  SetClientSize(2820, 2220);
  SetStartUpPosition(1);
  const char* captions[] = {"Current row count:", "Maximum row count:", "Rows to add:"};
  const int tops[] = {120, 480, 1120};
  for (int i = 0; i < 3; ++i) {
    Label[i].SetCaption(captions[i]);
    Label[i].SetAlignment(1);
    Label[i].Move(i == 2 ? 80 : 240, tops[i], i == 2 ? 2055 : 1455, 255);
  }
  for (int i = 0; i < 2; ++i) {
    lblValue[i].SetCaption("0");
    lblValue[i].SetAlignment(1);
    lblValue[i].SetBorderStyle(1);
    lblValue[i].Move(1800, tops[i], 500, 255);
  }
  txtCount.Move(2160, 1080, 500, 285);
  txtCount.SetAlignment(1);
  txtCount.SetMaxLength(3);
  txtCount.SetText("1");
  btn[0].SetCaption("OK");
  btn[0].SetDefault(true);
  btn[0].Move(240, 1680, 1110, 375);
  btn[1].SetCaption("Cancel");
  btn[1].SetCancel(true);
  btn[1].Move(1440, 1680, 1110, 375);
  txtCount.on.Change.connect([this] { txtCount_Change(); });
  for (int i = 0; i < 2; ++i) btn[i].on.Click.connect([this, i] { btn_Click(i); });
  on.Load.connect([this] { Form_Load(); });
}

frmAddRows::~frmAddRows() {
  TraceFilter().DecrementCount("frmAddRows");
}

void frmAddRows::Form_Load() {
  detail::Member(kAddRowsModule, "Sub Form_Load", [&] {
    txtCount.SetSelStart(0);
    txtCount.SetSelLength(static_cast<int>(txtCount.Text().size()));
  });
}

void frmAddRows::Initialize(int32_t nCurrRows, int32_t nMaxRows) {
  detail::Member(kAddRowsModule, "Sub Initialize", [&] {
    lblValue[0].SetCaption(std::to_string(nCurrRows));
    lblValue[1].SetCaption(std::to_string(nMaxRows));
    if (nMaxRows != 0) {
      const int64_t room = int64_t{numberOf(lblValue[1].Caption())} - numberOf(lblValue[0].Caption());
      Label[2].SetCaption("Rows to Add (max " + std::to_string(room) + "):");
    } else {
      Label[1].SetVisible(false);
      lblValue[1].SetVisible(false);
    }
    btn[0].SetEnabled(true);
  });
}

void frmAddRows::txtCount_Change() {
  detail::Member(kAddRowsModule, "Sub txtCount_Change", [&] {
    const int32_t a = numberOf(txtCount.Text());
    btn[0].SetEnabled(true);
    if (txtCount.Text().empty()) {
      btn[0].SetEnabled(false);
    } else if (a < 1) {
      txtCount.SetText("1");
      txtCount.SetSelStart(0);
      txtCount.SetSelLength(1);
    }
    const int32_t maximum = numberOf(lblValue[1].Caption());
    const int64_t room = int64_t{maximum} - numberOf(lblValue[0].Caption());
    // Without room for a row (the command is not offered then) nothing can be added.
    if (maximum > 0 && room < 1) {
      btn[0].SetEnabled(false);
      return;
    }
    if (maximum > 0 && room < a)
      txtCount.SetText(std::to_string(room));
  });
}

void frmAddRows::btn_Click(int Index) {
  detail::Member(kAddRowsModule, "Sub btn_Click", [&] {
    AddCount = Index == 1 ? -1 : numberOf(txtCount.Text());
    Unload();
  });
}

}  // namespace orin::editor
