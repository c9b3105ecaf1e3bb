#pragma once

#include "Orin/ClassicSet/table/Status.h"
#include "Orin/ClassicSet/table/Table.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orin::classic {

// Whether the folder holds a configuration set: it exists and holds the files "networkd",
// "sb_portp" and "sw_descr" (names matched ignoring case; the files are not opened). The
// reason names the first thing missing.
Status isValidConfiguration(const std::filesystem::path& folder);

// The common password table shared by every set of the parent folder: "password" in the
// folder "common" beside the set folder (both matched ignoring case).
std::filesystem::path commonPasswordFile(const std::filesystem::path& setFolder);
std::filesystem::path commonFolder(const std::filesystem::path& setFolder);

// A new table holding the common password table beside the set folder, owned by the caller;
// nullptr with the reason "The password file does not exist." when it is missing or cannot be read.
std::unique_ptr<Table> readPasswordTable(const std::filesystem::path& setFolder, std::string* reason = nullptr);

// True when the control-defaults file has the layout before version 6.1: it is missing or no
// line of it is longer than 80 characters.
bool isControlDefaultsPre61(const std::filesystem::path& file);

}  // namespace orin::classic
