#include "Orin/Application/tableview/frmView.h"

#include <algorithm>
#include <string>

#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/Member.h"

namespace orin::editor {

namespace {
constexpr std::string_view kFrmViewModule = "frmView";
}  // namespace

std::shared_ptr<frmView> frmView::Create() {
  return std::shared_ptr<frmView>(new frmView());
}

frmView::frmView() : Form("frmView") {
  TraceFilter().IncrementCount("frmView");
  SetCaption("View");
  Move(0, 0, 11235, 5955);
  SetKeyPreview(true);
  txtHelp.SetMultiLine(true);
  txtHelp.SetLocked(true);
  txtHelp.SetHeight(kHelpHeight);
  static constexpr const char* kCaptions[] = {"&OK", "&Apply", "Cancel", "Extra2", "Extra1", "&Print..."};
  for (int i = 0; i < 6; ++i) {
    btnCmd[i].Move(0, 0, kButtonWidth, kButtonHeight);
    btnCmd[i].SetCaption(kCaptions[i]);
    btnCmd[i].on.Click.connect([this, i] { buttonClick(i); });
  }
  btnCmd[btnExtra1].SetVisible(false);
  btnCmd[btnExtra2].SetVisible(false);

  on.Load.connect([this] {
    detail::Member(kFrmViewModule, "Sub Form_Load", [&] {
      m_bForce = false;
      // The controls take their places at once, as a designed form's do.
      layout();
      OffScreen();
    });
  });
  on.Activate.connect([this] {
    detail::Member(kFrmViewModule, "Sub Form_Activate", [&] {
      TraceFilter().AddMessage("Got Focus " + Caption(), orin::logger::Icon_None, 65536);
      events.OnActivate();
    });
  });
  on.KeyDown.connect([this](int& keyCode, int shift) {
    detail::Member(kFrmViewModule, "Sub Form_KeyDown", [&] { events.KeyDown(keyCode, shift); });
  });
  on.Resize.connect([this] { detail::Member(kFrmViewModule, "Sub Form_Resize", [&] { layout(); }); });
  on.QueryUnload.connect([this](bool& cancel, int) {
    detail::Member(kFrmViewModule, "Sub Form_QueryUnload", [&] { closeSequence(cancel); });
  });
}

frmView::~frmView() {
  TraceFilter().DecrementCount("frmView");
}

void frmView::closeSequence(bool& cancel) {
  // Selecting the whole data range and back ends an edit in progress before the
  // view is asked about its changes.
  if (ctlTable.FixedRows() < ctlTable.Rows()) {
    int r1, c1, r2, c2;
    ctlTable.GetSelection(r1, c1, r2, c2);
    ctlTable.Select(1, 1, ctlTable.Rows() - 1, ctlTable.Cols() - 1);
    ctlTable.Select(r1, c1, r2, c2);
  }
  int32_t Result = 6;
  bool bForce = m_bForce;
  events.OnShutdown(bForce, Result);
  m_nShutdownResult = Result;
  if (Result == 2)
    cancel = true;
}

void frmView::layout() {
  const int L = 0, T = 0, W = ScaleWidth(), H = ScaleHeight();
  if (W != 0) {
    auto& ok = btnCmd[btnOK];
    const int top = T + H - ok.Height();
    ok.Move(L, top, ok.Width(), ok.Height());
    auto place = [&](Button b, int left) { btnCmd[b].Move(left, top, btnCmd[b].Width(), btnCmd[b].Height()); };
    auto right = [&](Button b, double factor) {
      return btnCmd[b].Left() + static_cast<int>(factor * btnCmd[b].Width());
    };
    place(btnApply, right(btnOK, 1.0));
    place(btnCancel, right(btnApply, 1.0));
    place(btnPrint, right(btnCancel, 1.2));
    place(btnExtra1, right(btnPrint, 1.2));
    place(btnExtra2, right(btnExtra1, 1.0));
    txtHelp.Move(L, T + H - ok.Height() - txtHelp.Height(), W, txtHelp.Height());
    ctlTable.Move(L, T, W, std::max(0, H - ok.Height() - txtHelp.Height()));
  }
  events.Resize();
}

void frmView::buttonClick(int index) {
  detail::Member(kFrmViewModule, "Sub btnCmd_Click", [&] {
    DeferredRelease::Scope keep;
    auto self = shared_from_this();
    switch (index) {
      case btnOK:
        if (Command(UserCommand::APPLY))
          Unload();
        break;
      case btnApply:
        Command(UserCommand::APPLY);
        break;
      case btnCancel: {
        int32_t Result = 0;
        Shutdown(Result, true);
        break;
      }
      case btnPrint:
        Command(UserCommand::PRINT);
        break;
      default: {
        int nButton = index - 3;
        events.OnExtraButton(nButton);
        break;
      }
    }
  });
}

void frmView::Initialize() {
  detail::Member(kFrmViewModule, "Sub Initialize", [] {});
}

void frmView::Shutdown(int32_t& Result, bool bForce) {
  DeferredRelease::Scope keep;
  auto self = shared_from_this();
  detail::Member(kFrmViewModule, "Sub Shutdown", [&] {
    m_bForce = bForce;
    Unload();
    Result = m_nShutdownResult;
  });
}

void frmView::closedByUser() {
  DeferredRelease::Scope keep;
  auto self = shared_from_this();
  Form::closedByUser();
}

void frmView::BeforeProcess(bool bCompile, int32_t& Result) {
  detail::Member(kFrmViewModule, "Sub BeforeProcess", [&] { events.BeforeProcess(bCompile, Result); });
}

void frmView::BeforeDocSave(int32_t& Result) {
  detail::Member(kFrmViewModule, "Sub BeforeDocSave", [&] {
    events.BeforeDocSave(Result);
    TraceFilter().Assert(Result == 6 || Result == 7 || Result == 2, "Result=" + std::to_string(Result));
  });
}

bool frmView::CanDoCommand(UserCommand nCmd) {
  return detail::Member(kFrmViewModule, "Function CanDoCommand", false, [&] {
    bool bCan = false;
    events.OnCanDoCommand(nCmd, bCan);
    return bCan;
  });
}

bool frmView::Command(UserCommand nCmd) {
  return detail::Member(kFrmViewModule, "Function Command", false, [&] {
    bool bSuccess = false;
    events.OnCommand(nCmd, bSuccess);
    return bSuccess;
  });
}

void frmView::OnScreen() {
  detail::Member(kFrmViewModule, "Sub OnScreen", [&] { Show(); });
}

void frmView::OffScreen() {
  detail::Member(kFrmViewModule, "Sub OffScreen", [&] {
    if (GetWindowState() == platform::ui::WindowState::Normal)
      Hide();
  });
}

}  // namespace orin::editor
