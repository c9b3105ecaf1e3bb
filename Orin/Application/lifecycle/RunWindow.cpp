#include "Orin/Application/lifecycle/RunWindow.h"

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/Member.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

RunWindow::RunWindow(std::string name, std::string caption, int width, std::string stopCaption, int32_t traceMask)
    : Form(std::move(name)),
      display_(txtDisplay,
               {[traceMask](const std::string& text) {
                  TraceFilter().AddMessage(text, orin::logger::Icon_None, traceMask);
                },
                [](const std::string& text) { TraceFilter().Assert(false, text); }}),
      stopCaption_(std::move(stopCaption)) {
  SetCaption(std::move(caption));
  SetStartUpPosition(1);
  Move(0, 0, width, 6195);
  const int inner = width - 2 * kBorder - 240;
  lblPathCaption.Move(120, 120, 600, 285);
  lblPathCaption.SetCaption("Path:");
  lblPath.Move(720, 120, inner - 600, 285);
  lblSetCaption.Move(120, 480, 600, 285);
  lblSetCaption.SetCaption("Set:");
  lblSet.Move(720, 480, 2400, 285);
  for (auto* l : {&lblPath, &lblSet}) l->SetBorderStyle(1);
  Line1.setEnds(60, 870, width - 2 * kBorder - 60, 870);
  Line2.setEnds(60, 885, width - 2 * kBorder - 60, 885);
  Line2.SetBorderColor(0xFFFFFF);
  txtDisplay.Move(120, 1860, inner, 3180);
  txtDisplay.SetLocked(true);
  chkDetails.Move(120, 5160, 1695, 375);
  chkDetails.SetCaption("&Show Details");
  chkDetails.SetValue(1);
  btnCancelOrPrint.Move(inner - 2880, 5160, 1440, 375);
  btnCancelOrPrint.SetCaption(stopCaption_);
  btnExit.Move(inner - 1320, 5160, 1440, 375);
  btnExit.SetCaption("&Close");
  btnExit.SetDefault(true);
  Timer1.SetEnabled(false);

  on.Load.connect([this] { Form_Load(); });
  Timer1.on.Timer.connect([this] { Timer1_Timer(); });
  btnCancelOrPrint.on.Click.connect([this] { btnCancelOrPrint_Click(); });
  btnExit.on.Click.connect([this] { btnExit_Click(); });
  on.QueryUnload.connect([this](bool&, int) { QueryUnload(); });
  on.Unload.connect([this](bool&) {
    Timer1.SetEnabled(false);
    ReleaseEngine();
    if (OnUnload) {
      auto raise = OnUnload;
      raise();
    }
  });
}

RunWindow::~RunWindow() {
  platform::ui::services().formDestroyed(*this);
}

void RunWindow::Form_Load() {
  Member(Name(), "Sub Form_Load", [&] {
    display_.DisplayClear();
    lblPath.SetCaption(modGlobal::g_sCorvanePath);
    running_ = false;
    // One tick once the window is up starts the run.
    Timer1.SetInterval(5);
    Timer1.SetEnabled(true);
  });
}

void RunWindow::AssertSetName() {
  if (m_sCurrSet.empty())
    TraceFilter().Assert(false, "m_sCurrSet=" + m_sCurrSet);
}

void RunWindow::Timer1_Timer() {
  Timer1.SetInterval(0);
  Timer1.SetEnabled(false);
  AssertSetName();
  // The run may close the window and its owner let go of it: it lives until the run returns,
  // and is released afterwards from the loop, not from inside its own timer.
  std::shared_ptr<RunWindow> keep = weak_from_this().lock();
  Member(Name(), "Sub Timer1_Timer", [&] { Run(); });
  if (keep)
    DeferredRelease::Hold(std::move(keep));
}

void RunWindow::StartRun(const std::function<void()>& header) {
  display_.DisplayClear();
  halted_ = false;
  lblPath.SetCaption(modGlobal::g_sCorvanePath);
  lblSet.SetCaption(m_sCurrSet);
  header();
  btnExit.SetEnabled(false);
  btnExit.SetDefault(false);
  btnCancelOrPrint.SetDefault(true);
  btnCancelOrPrint.SetCaption(stopCaption_);
  AssertSetName();
}

void RunWindow::EndRun() {
  running_ = false;
  btnExit.SetEnabled(true);
  btnExit.SetDefault(true);
  btnCancelOrPrint.SetDefault(false);
  btnCancelOrPrint.SetCaption("&Print");
}

void RunWindow::FailRun(const std::string& what) {
  // Reported through the standard path, then ended as a stopped run: no summary, no archive.
  ReleaseEngine();
  EndRun();
  detail::Fail(what);
}

void RunWindow::Yield() {
  platform::ui::services().loop().processEvents();
}

void RunWindow::btnCancelOrPrint_Click() {
  Member(Name(), "Sub btnCancelOrPrint_Click", [&] {
    if (running_) {
      halted_ = true;
      StopEngine();
      if (printCaptionOnStop_)
        btnCancelOrPrint.SetCaption("&Print");
      return;
    }
    Print();
  });
}

void RunWindow::Print() {
  auto& ui = platform::ui::services();
  platform::ui::PrinterDialog dialog;
  dialog.Flags = 264 | (txtDisplay.SelLength() > 0 ? 1 : 0);
  // Cancel in the dialog and any failure while printing end the click silently.
  try {
    const auto chosen = ui.printerDialog(dialog);
    if (!chosen)
      return;
    platform::ui::PrintDocument doc = display_.PrintedLog(Caption());
    doc.copies = chosen->Copies;
    doc.landscape = chosen->landscape;
    doc.outputFile = chosen->outputFile;
    ui.print(doc);
  } catch (const std::exception&) {
  }
}

void RunWindow::btnExit_Click() {
  Member(Name(), "Sub btnExit_Click", [&] { Unload(); });
}

void RunWindow::QueryUnload() {
  // The close is never refused: during a run it stops the engine and skips the summary.
  if (!running_)
    return;
  halted_ = true;
  closing_ = true;
  running_ = false;
  StopEngine();
}

}  // namespace orin::editor
