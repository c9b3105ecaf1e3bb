#include "Orin/ClassicSet/folder/RoundTrip.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/folder/FolderCompare.h"
#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/folder/SetChecks.h"
#include "Orin/ClassicSet/folder/SetPaths.h"

#include <system_error>

namespace orin::classic {

namespace fs = std::filesystem;

namespace {

void comparePasswords(const fs::path& original, const fs::path& copy, std::vector<std::string>& differences)
{
    const fs::path a = commonPasswordFile(original);
    const fs::path b = commonPasswordFile(copy);
    std::error_code ec;
    if (!fs::exists(a, ec)) return;
    std::string left, right;
    if (!fileio::readFile(a, left) || !fileio::readFile(b, right) || left != right)
        differences.push_back("differs: the common password table " + a.string());
}

}  // namespace

RoundTripResult roundTrip(const fs::path& setFolder, const fs::path& scratch)
{
    RoundTripResult result;
    fs::path source = paths::normalFolder(setFolder);
    const std::string name = source.filename().string();
    for (const char* pass : {"first", "second"}) {
        LegacyConfiguration config;
        if (result.status = config.load(source); !result.status) return result;
        const fs::path target = scratch / pass / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (result.status = config.save(target); !result.status) return result;
        for (auto& d : compareFolders(setFolder, target)) result.differences.push_back(pass + (" save: " + d));
        comparePasswords(setFolder, target, result.differences);
        source = target;
    }
    return result;
}

}  // namespace orin::classic
