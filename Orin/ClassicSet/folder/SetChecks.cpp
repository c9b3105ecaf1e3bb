#include "Orin/ClassicSet/folder/SetChecks.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/Trace.h"
#include "Orin/ClassicSet/folder/SetPaths.h"
#include "Orin/ClassicSet/layouts/SetSchema.h"

#include <system_error>

namespace orin::classic {

namespace fs = std::filesystem;

Status isValidConfiguration(const fs::path& folder)
{
    TraceScope scope("Globals", "Function IsValidConfiguration");
    const fs::path dir = paths::normalFolder(folder);
    std::error_code ec;
    Status st;
    if (!fs::is_directory(dir, ec)) st = Status::failure("The specified folder does not exist.");
    struct Required {
        std::string_view file;
        std::string_view reason;
    };
    constexpr Required required[] = {
        {"networkd", "The Network Description table is missing."},
        {"sb_portp", "The Serial Protocol table is missing."},
        {"sw_descr", "The Switcher Description table is missing."},
    };
    for (const auto& r : required) {
        const auto found = paths::findIgnoringCase(dir, r.file);
        if ((!found || !fs::is_regular_file(*found, ec)) && st) st = Status::failure(std::string(r.reason));
    }
    return st;
}

fs::path commonFolder(const fs::path& setFolder)
{
    return paths::resolve(paths::normalFolder(setFolder).parent_path(), "common");
}

fs::path commonPasswordFile(const fs::path& setFolder) { return paths::resolve(commonFolder(setFolder), "password"); }

std::unique_ptr<Table> readPasswordTable(const fs::path& setFolder, std::string* reason)
{
    TraceScope scope("Globals", "Function ReadPasswordTable");
    if (reason) reason->clear();
    const fs::path file = commonPasswordFile(setFolder);
    std::error_code ec;
    auto table = buildTable(singleTableSpec(LegacyTable::Password).layout, "Password");
    if (!fs::is_regular_file(file, ec) || !table->load(file)) {
        if (reason) *reason = "The password file does not exist.";
        return nullptr;
    }
    return table;
}

bool isControlDefaultsPre61(const fs::path& file)
{
    std::string bytes;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !fileio::readFile(file, bytes)) return true;
    for (const auto& line : fileio::splitLines(bytes))
        if (line.size() > 80) return false;
    return true;
}

}  // namespace orin::classic
