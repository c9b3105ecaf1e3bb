#include "Orin/Application/lifecycle/frmProgress.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kFrmProgressModule = "frmProgress";
constexpr int kClose = 0, kCancel = 1, kSaveLog = 2;
constexpr int kMinWidth = 5000, kMinHeight = 4000;
constexpr int kF11 = 122, kF12 = 123;
frmProgress* g_running = nullptr;

std::string Format(frmProgress::Clock::time_point t, const char* format) {
  const std::time_t time = frmProgress::Clock::to_time_t(t);
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}
}  // namespace

frmProgress* frmProgress::Running() {
  return g_running;
}

frmProgress::frmProgress() : Form("frmProgress") {
  TraceFilter().IncrementCount("frmProgress");
  SetCaption("Progress");
  Move(0, 0, 8070, 5295);
  lblPatience.Move(120, 120, 7815, 495);
  lblPatience.SetCaption(
      "Please be patient.  This may take several minutes depending on the size of the configuration set and the "
      "speed of your computer.");
  lblTask.Move(120, 720, 7815, 255);
  lblTask.SetCaption("Currently...");
  ctlProgress.Move(120, 960, 7815, 375);
  Label1.Move(120, 1560, 5055, 255);
  Label1.SetCaption("Errors/Warnings:");
  lstMessages.Move(120, 1800, 7815, 2655);
  lstMessages.SetSmallIcons({"Error", "Warning", "Information"});
  btnCommand[kClose].Move(3960, 4560, 1110, 375);
  btnCommand[kClose].SetCaption("&Close");
  btnCommand[kClose].SetEnabled(false);
  btnCommand[kCancel].Move(5160, 4560, 1335, 375);
  btnCommand[kSaveLog].Move(6600, 4560, 1335, 375);
  btnCommand[kSaveLog].SetCaption("&Save Log ...");
  btnCommand[kSaveLog].SetEnabled(false);
  btnCommand[kSaveLog].SetVisible(false);
  btnCommand[kSaveLog].SetDefault(true);
  sbStatus.SetStyle(1);
  sbStatus.Move(0, 0, 8070, 255);
  // The hidden requests are keys on the message list, the window's only list.
  SetKeyPreview(true);

  for (int i = 0; i < 3; ++i) btnCommand[i].on.Click.connect([this, i] { btnCommand_Click(i); });
  on.Load.connect([this] { Form_Load(); });
  on.Activate.connect([this] { Execute(); });
  on.Resize.connect([this] { Form_Resize(); });
  on.QueryUnload.connect([this](bool& Cancel, int) {
    if (processing_)
      Cancel = true;
  });
  on.KeyDown.connect([this](int& KeyCode, int Shift) { lstMessages_KeyDown(KeyCode, Shift); });
}

frmProgress::~frmProgress() {
  // The renderer lets the window go while its message list is still there to read.
  platform::ui::services().formDestroyed(*this);
  TraceFilter().DecrementCount("frmProgress");
}

void frmProgress::SetProcess(Process* oProcess) {
  process_ = oProcess;
  progress_ = {};
  task_ = {};
  message_ = {};
  if (!process_)
    return;
  auto& listener = process_->Listener();
  progress_ = listener.OnProgress.Connect([this](int32_t c, int32_t t) { OnProgress(c, t); });
  task_ = listener.OnCurrentTask.Connect([this](const std::string& s) { OnCurrentTask(s); });
  message_ = listener.OnMessage.Connect(
      [this](const std::string& s, orin::model::Message_Types e, const auto&) { OnMessage(s, e); });
}

void frmProgress::Form_Load() {
  Member(kFrmProgressModule, "Sub Form_Load", [&] {
    SetCaption((process_ ? process_->Title() : std::string()) + " " + fullName);
    operation_ = IsImport ? "Open" : "Save";
    btnCommand[kCancel].SetCaption("Cancel &" + operation_);
    btnCommand[kCancel].SetEnabled(true);
    btnCommand[kClose].SetEnabled(false);
    ctlProgress.SetMin(0);
    ctlProgress.SetMax(100);
    ctlProgress.SetValue(0);
    if (lstMessages.ColumnCount() == 0)
      lstMessages.AddColumn("Message", lstMessages.Width() - 500);
    Form_Resize();
  });
}

void frmProgress::Execute() {
  Member(kFrmProgressModule, "Sub Execute", [&] {
    // A window activated again after another window closed over it runs nothing more.
    if (started_ || !process_)
      return;
    started_ = true;
    auto& ui = platform::ui::services();
    // A renderer shows the window now, so the run is seen and Cancel can be pressed.
    ui.formShown(*this);
    processing_ = true;
    frmProgress* outer = g_running;
    g_running = this;
    const int pointer = ui.mousePointer();
    ui.setMousePointer(11);
    bool ok = false;
    {
      // Whatever happens in the run, the window can be closed afterwards.
      struct Done {
        frmProgress& f;
        int pointer;
        frmProgress* outer;
        ~Done() {
          platform::ui::services().setMousePointer(pointer);
          f.processing_ = false;
          g_running = outer;
        }
      } done{*this, pointer, outer};
      ok = process_->Execute();
      if (!ok)
        ui.beep();
      m_vNow = Clock::now();
    }
    const bool cancelled = process_->IsCancelled();
    if (cancelled)
      lblTask.SetCaption("Aborted.");
    if (cancelled || m_nErrors > 0 || m_nWarnings > 0) {
      btnCommand[kClose].SetEnabled(true);
      btnCommand[kCancel].SetEnabled(false);
      btnCommand[kSaveLog].SetVisible(true);
      btnCommand[kSaveLog].SetEnabled(true);
    } else {
      Unload();
    }
  });
}

void frmProgress::Yield() {
  platform::ui::services().loop().processEvents();
}

// The listener's handlers run for every row and message of a run: they take no procedure
// frame of their own (its step trace would cost more than the listing); a failure in one
// reaches the frame of the process that reported.
void frmProgress::OnProgress(int32_t nComplete, int32_t nTotal) {
  ctlProgress.SetMin(0);
  ctlProgress.SetMax(nTotal);
  ctlProgress.SetValue(nComplete);
  Yield();
}

void frmProgress::OnCurrentTask(const std::string& sTask) {
  if (!process_ || !process_->IsCancelled())
    lblTask.SetCaption(sTask);
  Yield();
}

std::string frmProgress::KindOf(orin::model::Message_Types eType) {
  if (eType == orin::model::Message_Information)
    return "Information";
  if (eType == orin::model::Message_Warning)
    return "Warning";
  return "Error";
}

void frmProgress::OnMessage(const std::string& sText, orin::model::Message_Types eType) {
  const std::string kind = KindOf(eType);
  auto icon = orin::logger::Icon_Information;
  if (kind == "Warning") {
    icon = orin::logger::Icon_Warning;
    ++m_nWarnings;
  } else if (kind == "Error") {
    icon = orin::logger::Icon_Error;
    ++m_nErrors;
  }
  TraceFilter().AddMessage(sText, icon, 2097152);
  const int index = lstMessages.AddItem(sText, kind);
  lstMessages.SetItemTag(index, kind);
  sbStatus.SetSimpleText("Errors: " + std::to_string(m_nErrors) + ".  Warnings: " + std::to_string(m_nWarnings) + ".");
  Yield();
}

void frmProgress::btnCommand_Click(int Index) {
  // The one handler without the error convention: a failure in Save Log ends the click quietly.
  try {
    switch (Index) {
      case kClose:
        if (process_ && process_->IsCancelled())
          bClearFile = true;
        Unload();
        break;
      case kCancel:
        if (process_)
          process_->Cancel();
        lblTask.SetCaption("Aborting ...");
        break;
      case kSaveLog:
        SaveLog();
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
  }
}

std::string frmProgress::FileStamp(Clock::time_point t) {
  return Format(t, "%Y%m%d_%H%M%S");
}

std::string frmProgress::LogStamp(Clock::time_point t) {
  return Format(t, "%Y/%m/%d %H:%M:%S");
}

void frmProgress::SaveLog() {
  auto& ui = platform::ui::services();
  const auto now = m_vNow.value_or(Clock::now());
  platform::ui::FileDialog dialog;
  dialog.kind = platform::ui::FileDialog::Kind::Save;
  dialog.DialogTitle = "Save As";
  dialog.InitDir = fullName;
  dialog.FileName = operation_ + "_" + FileStamp(now) + ".txt";
  dialog.Flags = 2054;
  dialog.Filter = "Text Files (*.txt)|*.txt";
  dialog.FilterIndex = 1;
  const auto choice = ui.fileDialog(dialog);
  if (!choice)
    return;  // the user cancelled the dialog: the window stays as it was
  if (!choice->FileName.empty()) {
    const fs::path chosen(choice->FileName);
    std::string dir = chosen.parent_path().string();
    std::string name = chosen.filename().string();
    if (!chosen.has_parent_path()) {
      modGlobal::DbgTrace("In btnCommand_Click -- p = 0!!!");
      dir.clear();
      name.clear();
    }
    WriteLogFile(now, dir, name);
    const int answer = answerNumber(
        ui.messageBox({"The Errors/Warnings of this " + operation_ + " have been\r\nsaved to file \"" + name +
                           "\".\r\n\r\nPress Yes if you want to open it now.",
                       "Open log file", platform::ui::Buttons::YesNo, platform::ui::MessageIcon::None, 0}));
    if (answer == 6)
      ui.shellOpen(chosen);
  }
  if (process_ && process_->IsCancelled())
    bClearFile = true;
  Unload();
}

void frmProgress::WriteLogFile(Clock::time_point now, const std::string& sDir, const std::string& sName) {
  Member(kFrmProgressModule, "Sub WriteLogFile", [&] {
    if (sName.empty() || !platform::sys::isPlainName(sName))
      Fail("Bad file name or number");
    const fs::path target = fs::path(sDir) / sName;
    const fs::path temp = fs::path(sDir) / ("." + sName + ".tmp");
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out)
        Fail("Path/File access error: " + target.string());
      const std::string crlf = "\r\n";
      out << "***********  List of Errors and Warning during " << operation_ << "  ***********" << crlf << crlf
          << operation_ << " of Configuration set \"" << fullName << "\"" << crlf << "Time=" << LogStamp(now) << crlf
          << "Errors=" << m_nErrors << crlf << "Warnings=" << m_nWarnings << crlf << crlf;
      for (int i = 1; i <= lstMessages.Count(); ++i)
        out << lstMessages.ItemAt(i).smallIcon << ": " << lstMessages.ItemAt(i).text << crlf;
      out.flush();
      if (!out) {
        std::error_code ec;
        fs::remove(temp, ec);
        Fail("Disk full or file not writable: " + target.string());
      }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
      fs::remove(temp, ec);
      Fail("Path/File access error: " + target.string());
    }
  });
}

void frmProgress::lstMessages_KeyDown(int& KeyCode, int) {
  Member(kFrmProgressModule, "Sub lstMessages_KeyDown", [&] {
    if (KeyCode == kF11) {
      keyState_ = 1;
      return;
    }
    if (KeyCode == kF12) {
      keyState_ = keyState_ == 1 ? 2 : 0;
      return;
    }
    const bool armed = keyState_ == 2;
    keyState_ = 0;
    if (!armed)
      return;
    std::string text;
    switch (KeyCode) {
      case 'W':
        text = std::to_string(m_nWarnings);
        break;
      case 'E':
        text = std::to_string(m_nErrors);
        break;
      case 'C':
        text = lblTask.Caption();
        break;
      default:
        return;
    }
    auto& ui = platform::ui::services();
    ui.clipboardClear();
    ui.clipboardSetText(text);
    KeyCode = 0;
  });
}

void frmProgress::Form_Resize() {
  if (resizing_)
    return;
  resizing_ = true;
  Member(kFrmProgressModule, "Sub Form_Resize", [&] {
    if (Width() < kMinWidth || Height() < kMinHeight)
      Move(Left(), Top(), std::max(Width(), kMinWidth), std::max(Height(), kMinHeight));
    const int w = ScaleWidth();
    const int h = ScaleHeight();
    for (platform::ui::Control* c :
         std::initializer_list<platform::ui::Control*>{&lblPatience, &lblTask, &ctlProgress, &lstMessages})
      c->Move(c->Left(), c->Top(), std::max(0, w - 2 * c->Left()), c->Height());
    if (lstMessages.ColumnCount() > 0)
      lstMessages.SetColumnWidth(1, std::max(0, lstMessages.Width() - 300));
    sbStatus.Move(0, h - sbStatus.Height(), w, sbStatus.Height());
    const int top = h - sbStatus.Height() - btnCommand[kSaveLog].Height() - 100;
    auto& save = btnCommand[kSaveLog];
    auto& cancel = btnCommand[kCancel];
    auto& close = btnCommand[kClose];
    save.Move(lstMessages.Left() + lstMessages.Width() - save.Width(), top, save.Width(), save.Height());
    cancel.Move(save.Left() - 100 - cancel.Width(), top, cancel.Width(), cancel.Height());
    close.Move(cancel.Left() - 100 - close.Width(), top, close.Width(), close.Height());
    lstMessages.Move(lstMessages.Left(), lstMessages.Top(), lstMessages.Width(),
                     std::max(0, top - 100 - lstMessages.Top()));
  });
  resizing_ = false;
}

}  // namespace orin::editor
