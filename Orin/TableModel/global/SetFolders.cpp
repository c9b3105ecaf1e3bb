#include "Orin/TableModel/global/SetFolders.h"

#include <filesystem>
#include <string_view>

#include "Orin/Common/RegistryAccess.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/values/TimeFunctions.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/sys/ArchiveError.h"
#include "platform/sys/FolderArchive.h"
#include "platform/sys/FolderSwap.h"
#include "platform/sys/NameLookup.h"

namespace orin::model {
namespace {

namespace fs = std::filesystem;
using platform::sys::ArchiveError;
using platform::sys::FolderArchive;
using platform::sys::FolderSwap;

constexpr std::string_view kSetFoldersModule = "modUtility";
constexpr int32_t kMask = 8;

// The folder that holds the sets: Config under the registered root, or under
// this installation's own root when none is registered.
fs::path ConfigFolder() {
  std::string root = GetCorvaneFolder();
  return (root.empty() ? platform::registry::installationRoot() : fs::path(root)) / "Config";
}

// Archive failures are logged with their reason; the user sees the code.
std::string Failure(const char* utility, const ArchiveError& e) {
  trace::AddMessage(e.what(), trace::Icons::Icon_Warning, 0);
  return std::string("The ") + utility + " utility failed with error code: " + std::to_string(e.code()) + ".";
}

bool Swap(FolderSwap& swap, std::string& message) {
  const std::string set = swap.target().string();
  try {
    swap.commit();
    return true;
  } catch (const FolderSwap::Error& e) {
    trace::AddMessage(e.what(), trace::Icons::Icon_Warning, 0);
    switch (e.step()) {
      case FolderSwap::Step::MoveAside:
        message = "Unable to remove original " + set +
                  ". Make sure no files in the set are marked as Read-Only or are open in Explorer or another "
                  "application.";
        break;
      case FolderSwap::Step::MoveIn:
        message = "Unable to rename " + swap.staging().string() + " to " + set + ".";
        if (!e.restored())
          message += " The previous set is kept in " + e.aside().string() + ".";
        break;
      case FolderSwap::Step::RemoveOld:
        message = "Unable to delete " + e.aside().string() + ".";
        break;
    }
    return false;
  }
}

}  // namespace

std::string GetCorvaneFolder() {
  return trace::Guard(kSetFoldersModule, "Function GetCorvaneFolder", std::string(), [] {
    const std::string registered = orin::common::RegistryAccess::GetValue(
        platform::registry::Hive::LocalMachine, "Software\\Tarnwood\\Corvane\\Path", "Root", "");
    if (registered.empty())
      return registered;
    // The settings store lies inside the installation the user named. A Root that names a
    // folder that is gone, or another installation with a store of its own, was written
    // where this installation was laid out before it was moved or copied: the named
    // installation holds, so that a copy never opens or saves the original's sets.
    const fs::path named = platform::registry::installationRoot();
    std::error_code ec;
    if (fs::equivalent(registered, named, ec))
      return registered;
    const bool gone = !fs::exists(registered, ec) && !ec;
    const bool another = fs::exists(fs::path(registered) / "Config" / "Settings", ec);
    if ((gone || another) && fs::is_directory(named / "Config", ec)) {
      trace::AddMessage("Root " + registered + " is not this installation: using " + named.string(),
                        trace::Icons::Icon_Warning, 0);
      return named.string();
    }
    return registered;
  });
}

bool CompressFolder(const std::string& sFolder, const std::string& sCompressedFile, std::string& sErrorMessage) {
  return trace::Guard(kSetFoldersModule, "Function CompressFolder", false, [&] {
    std::error_code ec;
    if (!fs::is_directory(sFolder, ec)) {
      sErrorMessage = "The source folder does not exist.";
      return false;
    }
    trace::AddMessage("Zipping " + sFolder, trace::Icon_Object, kMask);
    trace::AddMessage("Long Version of sCompressedFile=" + sCompressedFile, trace::Icon_Object, kMask);
    try {
      FolderArchive::pack(sFolder, sCompressedFile);
    } catch (const ArchiveError& e) {
      sErrorMessage = Failure("ZIP", e);
      return false;
    }
    if (!fs::is_regular_file(sCompressedFile, ec) || fs::file_size(sCompressedFile, ec) == 0) {
      sErrorMessage = "The ZIP utility failed with error code: 0.";
      return false;
    }
    sErrorMessage = "The folder was successfully compressed into " + GetShortName(sCompressedFile) + ".";
    return true;
  });
}

bool DeCompressFolder(const std::string& sSetName, const std::string& sCompressedFile, std::string& sErrorMessage) {
  return trace::Guard(kSetFoldersModule, "Function DeCompressFolder", false, [&] {
    if (!platform::sys::isPlainName(sSetName)) {
      trace::AddMessage("Refused set name \"" + sSetName + "\"", trace::Icons::Icon_Warning, 0);
      sErrorMessage = "The set name \"" + sSetName + "\" is not a valid folder name.";
      return false;
    }
    const fs::path setFolder = ConfigFolder() / sSetName;
    std::error_code ec;
    if (!fs::is_regular_file(sCompressedFile, ec)) {
      sErrorMessage = "The source file does not exist.";
      return false;
    }
    trace::AddMessage("Unzipping to " + setFolder.string(), trace::Icon_Object, kMask);
    fs::create_directories(setFolder.parent_path());
    FolderSwap swap(setFolder);  // an unfinished swap removes what it unpacked
    try {
      FolderArchive::unpack(sCompressedFile, swap.staging());
    } catch (const ArchiveError& e) {
      sErrorMessage = Failure("UNZIP", e);
      return false;
    }
    if (!Swap(swap, sErrorMessage))
      return false;
    sErrorMessage = "The file was successfully decompressed into " + setFolder.string() + ".";
    return true;
  });
}

}  // namespace orin::model
