#pragma once
// The installation's folders, named in one place: every suite program takes its folders
// from here, under platform::registry::installationRoot().

#include <filesystem>

namespace suite::common {

// BIN/: the suite's programs count as living here, beside BIN/corvane.ini.
std::filesystem::path ProgramFolder();
// BIN/logdata/: the event-log databases (the folder of the server's executable + logdata).
std::filesystem::path EventLogFolder();
// Comp/: the compiled sets.
std::filesystem::path CompiledSetFolder();
// active/: the active set.
std::filesystem::path ActiveSetFolder();
// logdata/: the board uploads.
std::filesystem::path BoardUploadFolder();
// Data/: the suite data server's databases.
std::filesystem::path DataFolder();
// Schema/: the interface schema files that comtool reads.
std::filesystem::path SchemaFolder();

}  // namespace suite::common
