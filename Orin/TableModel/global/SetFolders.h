#pragma once

// Packing a configuration set folder into a zip archive and unpacking an
// archive into a set folder under the installation's Config folder. Both work
// through the archive library (no outside program) and leave the process's
// current directory alone. `sErrorMessage` receives a sentence for the user in
// every outcome that reaches the end, success included.

#include <string>

namespace orin::model {

// The installation root folder as the settings store names it (value "Root" of
// HKEY_LOCAL_MACHINE\Software\Tarnwood\Corvane\Path); the empty text when unset.
std::string GetCorvaneFolder();

// Packs `sFolder` into `sCompressedFile` (an existing archive gets the folder's
// files added and replaced). True when the archive was written.
bool CompressFolder(const std::string& sFolder, const std::string& sCompressedFile, std::string& sErrorMessage);

// Unpacks `sCompressedFile` into Config/`sSetName`, replacing the set of that
// name only once the whole archive has been unpacked beside it; an archive with
// an entry that would land outside the set folder is refused. On any failure
// the existing set stays as it was. `sSetName` must be a plain folder name.
bool DeCompressFolder(const std::string& sSetName, const std::string& sCompressedFile, std::string& sErrorMessage);

}  // namespace orin::model
