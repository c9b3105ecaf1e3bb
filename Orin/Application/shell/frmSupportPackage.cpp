#include "Orin/Application/shell/frmSupportPackage.h"

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/PointerScope.h"
#include "Orin/TableModel/global/SetFolders.h"
#include "platform/sys/ArchiveError.h"
#include "platform/sys/FolderArchive.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kFrmSupportPackageModule = "frmSupportPackage";
constexpr const char* kTitle = "Create Support Package";
constexpr const char* kLogEntry = "LogFile.nci";

// A new, empty folder of the process's own under the system's temporary folder.
fs::path MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "corvane-support-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
  return pattern;
}
}  // namespace

std::string WithDefaultExtension(const std::string& file, const std::string& ext) {
  if (file.empty() || fs::path(file).has_extension())
    return file;
  return file + "." + ext;
}

std::string frmSupportPackage::DefaultPackagePath(const std::string& root, const std::string& setName) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return (fs::path(root) / ("Support_" + setName + "_" + stamp + ".zip")).string();
}

frmSupportPackage::frmSupportPackage() : Form("frmSupportPackage") {
  SetCaption(kTitle);
  SetStartUpPosition(1);
  SetClientSize(5760, 3855);
  Label1.Move(120, 120, 5535, 855);
  Label1.SetCaption(
      "Creating a support package allows you to create a single file that contains your configuration set and the "
      "editor's diagnostic information. This support package can then be sent to the Technical Services department "
      "to help them troubleshoot any difficulties you are having.");
  Label4.Move(120, 1080, 5535, 855);
  Label4.SetCaption(
      "The support package will include the version of the configuration set that is currently stored on your hard "
      "disk (i.e. unsaved changes will NOT be included). If your configuration set is new and has never been saved, "
      "it cannot be included.");
  chkIncludeSet.Move(120, 2040, 5055, 375);
  chkIncludeSet.SetCaption("Include the configuration set");
  Label3.Move(120, 2520, 1935, 255);
  Label3.SetCaption("Save support package as:");
  lblFilename.Move(360, 2760, 4815, 255);
  cmdBrowse.Move(5280, 2640, 375, 375);
  cmdBrowse.SetCaption("...");
  cmdOK.Move(3120, 3240, 1215, 495);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdCancel.Move(4440, 3240, 1215, 495);
  cmdCancel.SetCaption("Cancel");
  cmdCancel.SetCancel(true);

  on.Load.connect([this] { Form_Load(); });
  cmdBrowse.on.Click.connect([this] { cmdBrowse_Click(); });
  cmdOK.on.Click.connect([this] { cmdOK_Click(); });
  cmdCancel.on.Click.connect([this] { Member(kFrmSupportPackageModule, "Sub cmdCancel_Click", [&] { Unload(); }); });
}

frmSupportPackage::~frmSupportPackage() {
  platform::ui::services().formDestroyed(*this);
}

void frmSupportPackage::Form_Load() {
  Member(kFrmSupportPackageModule, "Sub Form_Load", [&] {
    frmMain* main = MainForm();
    std::string folder, name;
    if (main && main->m_oDocMan().CurrInfo()) {
      folder = main->m_oDocMan().fullName();
      name = main->m_oDocMan().CurrInfo()->Name;
    }
    std::error_code ec;
    const bool exists = !folder.empty() && !name.empty() && fs::is_directory(folder, ec);
    chkIncludeSet.SetValue(exists ? 1 : 0);
    chkIncludeSet.SetEnabled(exists);
    lblFilename.SetCaption(DefaultPackagePath(orin::model::GetCorvaneFolder(), name));
  });
}

void frmSupportPackage::cmdBrowse_Click() {
  // Cancel and any failure leave the path as it was, silently.
  try {
    platform::ui::FileDialog dialog;
    dialog.kind = platform::ui::FileDialog::Kind::Save;
    dialog.DialogTitle = "Save Support Package As";
    dialog.Filter = "All Files|*.*|Zip Files|*.zip";
    dialog.FilterIndex = 2;
    dialog.DefaultExt = "zip";
    dialog.Flags = 0x2 | 0x4 | 0x800 | 0x8000;
    dialog.FileName = lblFilename.Caption();
    const auto chosen = platform::ui::services().fileDialog(dialog);
    if (!chosen || chosen->FileName.empty())
      return;
    lblFilename.SetCaption(WithDefaultExtension(chosen->FileName, "zip"));
    replaceConfirmed_ = true;
  } catch (const std::exception&) {
  }
}

void frmSupportPackage::cmdOK_Click() {
  Member(kFrmSupportPackageModule, "Sub cmdOK_Click", [&] {
    detail::PointerScope busy(detail::kHourglass);

    const fs::path package = lblFilename.Caption();
    const bool include = chkIncludeSet.Value() == 1;
    frmMain* main = MainForm();
    const fs::path setFolder = main ? fs::path(main->m_oDocMan().fullName()) : fs::path();
    // The trace goes to a folder of its own, never into the set folder.
    const fs::path temp = MakeTempFolder();
    struct Remove {
      fs::path folder;
      ~Remove() {
        std::error_code ec;
        fs::remove_all(folder, ec);
      }
    } removeTemp{temp};
    const fs::path log = temp / kLogEntry;
    TraceFilter().SaveAs(log);
    std::error_code ec;
    const bool logPresent = fs::is_regular_file(log, ec);

    bool ok = false;
    if (logPresent || include) {
      const fs::path staging = package.string() + ".part";
      try {
        if (include) {
          std::vector<platform::sys::FolderArchive::AddedEntry> added;
          if (logPresent)
            added.push_back({kLogEntry, log});
          platform::sys::FolderArchive::pack(setFolder, staging, added);
        } else {
          platform::sys::FolderArchive::pack(temp, staging);
        }
        if (fs::exists(package, ec) && !replaceConfirmed_)
          TraceFilter().Assert(false, "The support package " + package.string() + " exists and was not to be replaced.");
        else if (fs::rename(staging, package, ec); !ec)
          ok = true;
        else
          TraceFilter().Assert(false, "The support package could not be moved to " + package.string() + ": " +
                                          ec.message());
      } catch (const std::exception& e) {
        TraceFilter().Assert(false, std::string("CompressFolder failed: ") + e.what());
      }
      fs::remove(staging, ec);
    }
    busy.restore();

    if (ok)
      modGlobal::MsgBoxAndLog(
          "The support package was successfully created.\r\n\r\nPlease send the following file to a member of the "
          "Technical Services department:\r\n" +
              package.string() + ".",
          modGlobal::vbInformation, std::string(kTitle));
    else if (logPresent || include)
      modGlobal::MsgBoxAndLog(
          "The support package could not be created.  Please contact a member of the Technical Services department.",
          modGlobal::vbExclamation, std::string(kTitle));
    else
      modGlobal::MsgBoxAndLog(
          "No support package was created.  Since the diagnostics are currently disabled and no configuration set "
          "was included, there is nothing to put in the support package.",
          modGlobal::vbExclamation, std::string(kTitle));
    Unload();
  });
}

}  // namespace orin::editor
