#include "Orin/ClassicSet/folder/SetPaths.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/table/Text.h"
#include "platform/sys/NameLookup.h"

#include <algorithm>

namespace orin::classic::paths {

std::string getExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string stripExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string getSetName(std::string_view name) { return txt::upper(stripExtension(name)); }

bool isPlainSetName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxSetName || name.front() == '.') return false;
    constexpr std::string_view forbidden = "/\\:*?\"<>|";
    return std::all_of(name.begin(), name.end(), [&](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && forbidden.find(c) == std::string_view::npos;
    });
}

std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view name)
{
    return platform::sys::findIgnoringCase(folder, name);
}

fs::path resolve(const fs::path& folder, std::string_view name) { return platform::sys::resolveIgnoringCase(folder, name); }

fs::path normalFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec).lexically_normal();
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p;
}

Status list(const fs::path& folder, std::vector<Entry>& entries)
{
    entries.clear();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        entries.push_back({it->path().filename().string(), it->is_directory(typeEc)});
    }
    if (ec) return Status::failure("Unable to list the folder " + folder.string() + ": " + fileio::errorText(ec));
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return Status::success();
}

std::vector<std::string> withExtension(const std::vector<Entry>& entries, std::string_view extension, bool folders)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        if (e.isFolder == folders && e.name.find('.') != std::string::npos &&
            txt::equalsIgnoringCase(getExtension(e.name), extension))
            names.push_back(e.name);
    return names;
}

}  // namespace orin::classic::paths
