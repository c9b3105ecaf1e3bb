// The main window's Tools and Help commands: validate every table, compile, the
// status pages, zip and unzip of set folders, the support package, options,
// About and the help files.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "Orin/Application/checks/frmValidateOrCompile.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/frmOptions.h"
#include "Orin/Application/shell/frmSplash.h"
#include "Orin/Application/shell/frmSupportPackage.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/PointerScope.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/global/SetFolders.h"

namespace orin::editor {

using detail::Member;
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kFrmMainToolsModule = "frmMain";
constexpr const char* kZipTitle = "Zip Configuration Set";
constexpr const char* kUnzipTitle = "Unzip Configuration Set";
constexpr const char* kArchiveFilter = "All Files|*.*|Zip Files|*.zip";

// The busy pointer for a scope; the pointer as it was on every way out.
// Zip and Unzip leave the programs' folder current however they end.
struct BinFolderAtEnd {
  std::string root;
  ~BinFolderAtEnd() { modGlobal::SetCurrentDir((fs::path(root) / "bin").string()); }
};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return Upper(a) == Upper(b);
}
}  // namespace

void frmMain::ValidateAllTables(bool bCopyCountToClipboard) {
  Member(kFrmMainToolsModule, "Sub ValidateAllTables", [&] {
    MenuTrace("Menu Tools ValidateAll");
    const auto& doc = docMan_->CurrDoc();
    if (!doc)
      return;  // no set open: nothing to validate
    if (m_oTableManager->ActiveView()) {
      const int32_t answer = modGlobal::MsgBoxAndLog(
          "This feature will open all tables that have validation errors.  Would you like to close all tables that "
          "are currently open first?",
          modGlobal::vbQuestion | modGlobal::vbYesNo);
      if (answer == 6) {
        bool Cancel = false;
        m_oTableManager->CloseAll(Cancel);
        if (Cancel)
          return;
      }
    }
    int16_t count = 0;
    {
      detail::PointerScope busy(detail::kHourglass);
      auto check = [&](int32_t type, const std::string& name) {
        const auto table = name.empty() ? doc->Table(type) : doc->Table(type, orin::model::Value(name));
        if (table && !table->Validate().empty()) {
          m_oTableManager->Display(type, name);
          ++count;
        }
      };
      for (int32_t t = orin::model::TABLE_FIRSTSINGLETON; t <= orin::model::TABLE_LASTSINGLETON; ++t) check(t, {});
      for (int32_t t = orin::model::TABLE_FIRSTMULTITABLE; t <= orin::model::TABLE_LASTMULTITABLE; ++t)
        if (const auto names = doc->TableNames(t))
          for (const auto& name : *names) check(t, name);
    }
    if (bCopyCountToClipboard) {
      platform::ui::services().clipboardClear();
      platform::ui::services().clipboardSetText(std::to_string(count));
    }
    modGlobal::MsgBoxAndLog(count == 0 ? std::string("There are no validation errors in the configuration set.")
                                       : "There are " + std::to_string(count) + " tables that have validation errors.",
                            modGlobal::vbInformation | modGlobal::vbOKOnly, std::string("Configuration Set Validation"));
  });
}

void frmMain::mnuToolsCompile_Click() {
  Member(kFrmMainToolsModule, "Sub mnuToolsCompile_Click", [&] {
    frmValidateOrCompile dialog;
    dialog.Show(true);
    if (dialog.ValidateAllTables())
      ValidateAllTables(dialog.ShouldValidationTableCountBeCopiedToClipboard());
    else if (dialog.CompileNow())
      CompileSet();
  });
}

void frmMain::CompileSet() {
  Member(kFrmMainToolsModule, "Sub CompileSet", [&] { QueryAndRun(true); });
}

void frmMain::mnuToolsRuzAda_Click() {
  Member(kFrmMainToolsModule, "Sub mnuToolsRuzAda_Click", [&] { QueryAndRun(false); });
}

void frmMain::QueryAndRun(bool bCompile) {
  MenuTrace(bCompile ? "Menu Compile" : "Menu VGA-GEN");
  bool Cancel = false;
  docMan_->DocQueryProcess(bCompile, Cancel);
  if (Cancel)
    return;
  if (bCompile)
    docMan_->DocCompile();
  else
    docMan_->DocRuzAda();
}

void frmMain::mnuToolsZip_Click() {
  Member(kFrmMainToolsModule, "Sub mnuToolsZip_Click", [&] {
    MenuTrace("Menu Tools/Zip Configuration Set");
    const std::string root = orin::model::GetCorvaneFolder();
    std::string name;
    if (!docMan_->GetNameFromUser(RequestType::REQUEST_ZIP, name))
      return;
    if (docMan_->CurrDoc() && docMan_->Name(0) == name &&
        (docMan_->CurrDoc()->IsDirty() || m_oTableManager->IsDirty())) {
      const int32_t answer = modGlobal::MsgBoxAndLog(
          "The current configuration set has been changed.  These changes will not be reflected in the ZIP "
          "file.\r\n\r\nAre you sure you want to continue?",
          modGlobal::vbQuestion | modGlobal::vbYesNo, std::string(kZipTitle));
      if (answer != 6)
        return;
    }
    // From the dialog on, Cancel and any failure end the command without a message.
    BinFolderAtEnd bin{root};
    try {
      platform::ui::FileDialog dialog;
      dialog.kind = platform::ui::FileDialog::Kind::Save;
      dialog.DialogTitle = kZipTitle;
      dialog.Filter = kArchiveFilter;
      dialog.FilterIndex = 2;
      dialog.DefaultExt = "zip";
      dialog.Flags = 34822;
      dialog.InitDir = (fs::path(root) / "Logdata").string();
      dialog.FileName = (fs::path(dialog.InitDir) / (name + ".zip")).string();
      const auto chosen = platform::ui::services().fileDialog(dialog);
      if (!chosen || chosen->FileName.empty())
        return;
      const fs::path archive = WithDefaultExtension(chosen->FileName, "zip");
      if (!fs::is_directory(archive.parent_path()))
        return;  // the dialog takes only a file in an existing folder
      bool ok = false;
      std::string error;
      {
        detail::PointerScope busy(detail::kHourglass);
        std::error_code ec;
        if (fs::exists(archive, ec) && !fs::remove(archive, ec))
          return;
        ok = orin::model::CompressFolder((fs::path(root) / "Config" / name).string(), archive.string(), error);
        if (!ok)
          TraceFilter().Assert(false, "CompressFolder failed: " + error);
      }
      if (ok)
        modGlobal::MsgBoxAndLog("The \"" + name + "\" set was successfully zipped.", modGlobal::vbInformation,
                                std::string(kZipTitle));
      else
        modGlobal::MsgBoxAndLog("The \"" + name + "\" could not be zipped.", modGlobal::vbExclamation,
                                std::string(kZipTitle));
    } catch (const std::exception&) {
    }
  });
}

std::string frmMain::UnzipSetName(const std::string& archive) {
  const std::string base = fs::path(archive).stem().string();
  auto accepted = [](unsigned char c) { return modGlobal::IsFileChar(static_cast<int16_t>(c)) && c != 8; };
  if (!base.empty() && base.size() <= 8 && std::all_of(base.begin(), base.end(), accepted))
    return Upper(base);
  // The short form the original file system made: six accepted characters and "~1".
  std::string shortName;
  for (unsigned char c : base)
    if (accepted(c) && shortName.size() < 6)
      shortName += static_cast<char>(std::toupper(c));
  return shortName + "~1";
}

void frmMain::mnuToolsUnzip_Click() {
  Member(kFrmMainToolsModule, "Sub mnuToolsUnzip_Click", [&] {
    MenuTrace("Menu Tools/Unzip Configuration Set");
    const std::string root = orin::model::GetCorvaneFolder();
    BinFolderAtEnd bin{root};
    try {
      platform::ui::FileDialog dialog;
      dialog.kind = platform::ui::FileDialog::Kind::Open;
      dialog.DialogTitle = kUnzipTitle;
      dialog.Filter = kArchiveFilter;
      dialog.FilterIndex = 2;
      dialog.DefaultExt = "zip";
      dialog.Flags = 6148;
      dialog.InitDir = (fs::path(root) / "Logdata").string();
      const auto chosen = platform::ui::services().fileDialog(dialog);
      if (!chosen || chosen->FileName.empty() || !fs::is_regular_file(chosen->FileName))
        return;
      const std::string name = UnzipSetName(chosen->FileName);
      const std::string folder = (fs::path(root) / "Config" / name).string();
      if (modGlobal::ExistsOnDisk(name)) {
        const int32_t answer = modGlobal::MsgBoxAndLog(
            "This configuration set \"" + name + "\" already exists.  Are you sure you want to replace it?",
            modGlobal::vbQuestion | modGlobal::vbYesNo, std::string(kUnzipTitle));
        if (answer != 6)
          return;
      }
      std::string error;
      bool ok = false;
      {
        detail::PointerScope busy(detail::kHourglass);
        ok = orin::model::DeCompressFolder(name, chosen->FileName, error);
      }
      if (!ok) {
        TraceFilter().Assert(false, "DeCompressFolder failed: " + error);
        modGlobal::MsgBoxAndLog("An error occurred while attempting to unzip configuration set " + folder + ". (" +
                                    error + ")",
                                modGlobal::vbExclamation, std::string(kUnzipTitle));
        return;
      }
      std::string text = "The set \"" + name + "\" was successfully unzipped.";
      if (docMan_->CurrInfo() && SameIgnoringCase(name, fs::path(docMan_->fullName()).filename().string()))
        text += "  You must re-open the set in order to get any changes.";
      modGlobal::MsgBoxAndLog(text, modGlobal::vbInformation, std::string(kUnzipTitle));
    } catch (const std::exception&) {
    }
  });
}

void frmMain::mnuToolsSupport_Click() {
  Member(kFrmMainToolsModule, "Sub mnuToolsSupport_Click", [&] {
    MenuTrace("Menu Support Package");
    frmSupportPackage dialog;
    dialog.Show(true);
  });
}

void frmMain::mnuToolsOptions_Click() {
  Member(kFrmMainToolsModule, "Sub mnuToolsOptions_Click", [&] {
    EndTableEdit();
    frmOptions dialog;
    dialog.Show(true);
  });
}

void frmMain::mnuHelpAbout_Click() {
  Member(kFrmMainToolsModule, "Sub mnuHelpAbout_Click", [&] {
    MenuTrace("Menu HelpAbout");
    frmAbout about;
    about.Show(true);
  });
}

std::pair<int, std::string> frmMain::HelpOpenError(const platform::ui::ShellOpenResult& result) {
  using Outcome = platform::ui::ShellOpenResult::Outcome;
  if (result.outcome == Outcome::NoProgram)
    return {31, "There is no application associated with the given file name extension."};
  if (result.exitStatus == 2)
    return {2, "File Not Found"};
  return {result.exitStatus, "Unknown Error"};
}

void frmMain::DisplayHelpFile(const std::string& sHelpFileName) {
  Member(kFrmMainToolsModule, "Sub DisplayHelpFile", [&] {
    MenuTrace("Menu HelpContents");
    std::string relative = sHelpFileName;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    const fs::path path = fs::path(modGlobal::g_sCorvanePath) / "manuals" / relative;
    const std::string title = std::string(modGlobal::kAppTitle) + " Help";
    if (!fs::is_regular_file(path)) {
      modGlobal::MsgBoxAndLog("Help file " + path.string() + " not found.", modGlobal::vbOKOnly, title);
      return;
    }
    const auto result = platform::ui::services().shellOpen(path);
    if (result.opened())
      return;
    const auto [code, text] = HelpOpenError(result);
    modGlobal::MsgBoxAndLog("(Error " + std::to_string(code) + ") " + text +
                                "\r\n\r\nThe problem might be caused because Acrobat Reader is not\r\ninstalled or "
                                "because the wrong version of Acrobat Reader is installed.\r\n\r\nTo access help, "
                                "Adobe Acrobat Reader 4.0 or later is required.\r\nAcrobat Reader is found on the "
                                "Corvane Configurator installation CD.",
                            modGlobal::vbOKOnly, title);
  });
}

}  // namespace orin::editor
