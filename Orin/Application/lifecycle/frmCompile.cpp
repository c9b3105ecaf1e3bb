#include "Orin/Application/lifecycle/frmCompile.h"

#include <filesystem>
#include <system_error>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/PointerScope.h"
#include "Orin/TableModel/global/SetFolders.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;
namespace fs = std::filesystem;

namespace {
constexpr int kKeyE = 69;

void Trim(std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, first);
}
}  // namespace

frmCompile::frmCompile() : RunWindow("frmCompile", "Compiler", 5565, "St&op Compile", 64) {
  printCaptionOnStop_ = true;
  lblTtlLinesCaption.Move(3240, 480, 600, 285);
  lblTtlLinesCaption.SetCaption("Lines:");
  lblTtlLines.Move(3840, 480, 1365, 285);
  lblTableCaption.Move(120, 1020, 600, 285);
  lblTableCaption.SetCaption("Table:");
  lblTable.Move(720, 1020, 2400, 285);
  lblLinesCaption.Move(3240, 1020, 600, 285);
  lblLinesCaption.SetCaption("Lines:");
  lblLines.Move(3840, 1020, 1365, 285);
  lblErrorsCaption.Move(120, 1380, 600, 285);
  lblErrorsCaption.SetCaption("Errors:");
  lblErrors.Move(720, 1380, 1005, 285);
  for (auto* l : {&lblTtlLines, &lblTable, &lblLines, &lblErrors}) l->SetBorderStyle(1);
  // The hidden key sequence is typed on Close, the window's default button once a run ended.
  SetKeyPreview(true);
  on.KeyDown.connect([this](int& KeyCode, int Shift) {
    if (btnExit.Enabled())
      btnExit_KeyDown(KeyCode, Shift);
  });
}

frmCompile::~frmCompile() = default;

void frmCompile::Run() {
  running_ = true;
  const std::string root = modGlobal::g_sCorvanePath;
  modGlobal::SetCurrentDir((fs::path(root) / "bin").string());
  // A new compiler for every run, held here until DoCompile has returned.
  std::shared_ptr<orin::setcompiler::ISetCompiler> zc = orin::setcompiler::CreateSetCompiler();
  if (!zc)
    FailRun("The set compiler could not be created.");
  zc_ = zc;
  const int32_t cookie = zc->Advise(*this);
  struct Unadvise {
    orin::setcompiler::ISetCompiler& zc;
    int32_t cookie;
    ~Unadvise() { zc.Unadvise(cookie); }
  } unadvise{*zc, cookie};
  StartRun([&] {
    lblErrors.SetCaption("0");
    std::string header = lblSet.Caption();
    Display(dtHeader, header);
  });
  int32_t errors = 0;
  try {
    zc->DoCompile(m_sCurrSet, root);
    errors = zc->ErrorCount();
  } catch (const std::exception& e) {
    FailRun(std::string("The set compiler failed: ") + e.what());
  }
  if (!closing_) {
    std::string empty;
    Display(dtSummary, empty);
  }
  // An older archive never outlives a run that got this far.
  const fs::path archive = fs::path(root) / "Comp" / (m_sCurrSet + ".zip");
  std::error_code ec;
  if (fs::is_regular_file(archive, ec))
    fs::remove(archive, ec);
  if (errors == 0 && !halted_) {
    detail::PointerScope busy(detail::kHourglass);
    std::string error;
    if (!orin::model::CompressFolder((fs::path(modGlobal::g_sConfigPath) / m_sCurrSet).string(), archive.string(),
                                     error))
      TraceFilter().Assert(false, "CompressFolder failed: " + error);
  }
  zc_.reset();
  EndRun();
  SetCaption("Compiler: Complete");
}

void frmCompile::StopEngine() {
  if (zc_)
    zc_->StopCompile();
}

std::string frmCompile::LineNumber() const {
  std::string s = lblTtlLines.Caption();
  if (s.empty())
    s = "0";
  if (s.size() < 5)
    s.insert(0, 5 - s.size(), ' ');
  return s;
}

void frmCompile::Display(int32_t eType, std::string& str) {
  Trim(str);
  constexpr int32_t kPlain = 0;
  switch (eType) {
    case dtHeader:
      display_.HeaderBox("*    Compiling Set: \"" + str + "\"", 46);
      break;
    case dtSummary: {
      const int32_t errors = zc_ ? zc_->ErrorCount() : 0;
      if (halted_) {
        display_.AddToDisplayCR("User Halted Compile!", kBlack, tpBold);
      } else {
        display_.AddToDisplayCR("", kBlack, kPlain);
        display_.AddToDisplayCR("Results of \"" + m_sCurrSet + "\" compilation:", kBlack, tpBold | tpUnderline);
      }
      display_.AddToDisplayCR("   Total Lines Compiled = " + lblTtlLines.Caption(), kBlack, kPlain);
      display_.AddToDisplayCR("   Errors = " + std::to_string(errors), kBlack, kPlain);
      if (errors > 0)
        display_.AddToDisplayCR("Set not Compiled Due to Errors", kBlack, tpBold);
      display_.AddToDisplayCR("", kBlack, kPlain);
      break;
    }
    case dtTable:
      if (str != lastTableListed_) {
        const std::string line = LineNumber() + ". \"" + str + "\"";
        if (ShowDetails())
          display_.AddToDisplayCR(line, kBlack, tpIndent);
        else
          TraceFilter().AddMessage(line, orin::logger::Icon_None, 64);
        lastTableListed_ = str;
      }
      break;
    case dtMessage:
      display_.AddToDisplayCR(str, kBlack, kPlain);
      break;
    case dtError:
    case dtFatalError:
      DisplayErrorMsg(eType, str);
      break;
    default:
      return;
  }
  Yield();
}

void frmCompile::DisplayErrorMsg(int32_t eType, const std::string& str) {
  display_.DisplayErrorMsg(eType == dtFatalError, str, currentTable_, std::to_string(currentLine_), true);
}

void frmCompile::SetBeingCompiled(const std::string& sTableName) {
  currentTable_ = sTableName;
  lblTable.SetCaption(sTableName);
  std::string s = sTableName;
  Display(dtTable, s);
}

void frmCompile::CompileStats(int32_t lines, int32_t totalLines) {
  lblLines.SetCaption(std::to_string(lines));
  currentLine_ = lines;
  lblTtlLines.SetCaption(std::to_string(totalLines));
  Yield();
}

void frmCompile::CompileMessage(const std::string& msg) {
  std::string s = msg;
  Display(dtMessage, s);
}

void frmCompile::CompileError(const std::string& msg, bool fatal) {
  std::string s = msg;
  Display(fatal ? dtFatalError : dtError, s);
  if (zc_)
    lblErrors.SetCaption(std::to_string(zc_->ErrorCount()));
}

void frmCompile::CompileStopped() {
  display_.AddToDisplayCR("<<< Compilation Stopped", kBlack, 0);
}

void frmCompile::btnExit_KeyDown(int& KeyCode, int Shift) {
  if (keys_.Press(KeyCode))
    BackDoorRequest(KeyCode, Shift);
}

void frmCompile::BackDoorRequest(int& KeyCode, int) {
  if (KeyCode != kKeyE)
    return;
  KeyCode = 0;
  auto& ui = platform::ui::services();
  ui.clipboardClear();
  ui.clipboardSetText(lblErrors.Caption());
}

}  // namespace orin::editor
