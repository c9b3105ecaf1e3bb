#include "Orin/ClassicSet/folder/FolderCompare.h"

#include "Orin/ClassicSet/folder/FileIo.h"

#include <set>
#include <system_error>

namespace orin::classic {

namespace fs = std::filesystem;

namespace {

std::set<fs::path> relativeEntries(const fs::path& root)
{
    std::set<fs::path> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        entries.insert(fs::relative(it->path(), root, ec));
    return entries;
}

}  // namespace

std::vector<std::string> compareFolders(const fs::path& expected, const fs::path& actual)
{
    std::vector<std::string> differences;
    const auto left = relativeEntries(expected);
    const auto right = relativeEntries(actual);
    for (const auto& p : left) {
        if (!right.count(p)) {
            differences.push_back("only in " + expected.string() + ": " + p.string());
            continue;
        }
        std::error_code ec;
        const bool leftFolder = fs::is_directory(expected / p, ec);
        if (leftFolder != fs::is_directory(actual / p, ec)) {
            differences.push_back("file and folder: " + p.string());
            continue;
        }
        if (leftFolder) continue;
        std::string a, b;
        if (!fileio::readFile(expected / p, a) || !fileio::readFile(actual / p, b) || a != b)
            differences.push_back("differs: " + p.string());
    }
    for (const auto& p : right)
        if (!left.count(p)) differences.push_back("only in " + actual.string() + ": " + p.string());
    return differences;
}

}  // namespace orin::classic
