#include "Orin/ClassicSet/folder/SetFolderWriter.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/folder/SetChecks.h"
#include "Orin/ClassicSet/folder/SetPaths.h"
#include "Orin/ClassicSet/table/Text.h"

#include <cstdlib>
#include <map>
#include <system_error>
#include <unistd.h>

namespace orin::classic {

namespace fs = std::filesystem;

namespace {

std::error_code errnoCode() { return {errno, std::generic_category()}; }

// A fresh, empty folder beside the set folder, for the working copy or the retired set.
fs::path makeTempFolder(const fs::path& parent, const std::string& setName, std::error_code& ec)
{
    std::string pattern = (parent / ("." + setName + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        ec = errnoCode();
        return {};
    }
    return pattern;
}

void removeQuietly(const fs::path& p)
{
    std::error_code ec;
    if (!p.empty()) fs::remove_all(p, ec);
}

bool isTableFileName(std::string_view name)
{
    for (int i = 0; i < kSingleTableCount; ++i) {
        const auto id = static_cast<LegacyTable>(i);
        if (id != LegacyTable::Password && txt::equalsIgnoringCase(singleTableSpec(id).file, name)) return true;
    }
    return false;
}

bool isFamilyEntry(const paths::Entry& entry)
{
    if (entry.name.find('.') == std::string::npos) return false;
    const std::string ext = paths::getExtension(entry.name);
    for (int i = 0; i < kFamilyCount; ++i) {
        const auto& spec = familySpec(static_cast<LegacyTables>(i));
        if (entry.isFolder == (spec.storage == Storage::Folder) && txt::equalsIgnoringCase(ext, spec.extension))
            return true;
    }
    return false;
}

}  // namespace

Status SetFolderWriter::write(const fs::path& requested)
{
    const fs::path folder = paths::normalFolder(requested);
    const fs::path parent = folder.parent_path();
    const std::string setName = folder.filename().string();
    if (Status st = checkSetNames(); !st) return st;

    std::error_code ec;
    if (!fs::is_directory(parent, ec)) return Status::failure("Unable to clean or create the directory.");
    const fs::path working = makeTempFolder(parent, setName, ec);
    if (ec) return Status::failure(fileio::errorText(ec));

    Status st;
    if (fs::is_directory(folder, ec)) {
        fs::copy(folder, working, fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                                      fs::copy_options::copy_symlinks, ec);
        if (ec) st = Status::failure(fileio::errorText(ec));
    }
    if (st) st = cleanFolder(working);
    if (st && ::access(working.c_str(), W_OK) != 0)
        st = Status::failure("Unable to write to disk. Make sure the folder is not Read-Only.");
    if (st) st = writeTables(working);
    if (st) st = writePassword(folder);
    if (!st) {
        removeQuietly(working);
        return st;
    }
    return swapIn(working, folder);
}

Status SetFolderWriter::checkSetNames() const
{
    for (int i = 0; i < kFamilyCount; ++i) {
        std::map<std::string, std::string> seen;
        for (const auto& member : config_.tables(static_cast<LegacyTables>(i))->members()) {
            const std::string& name = member->name();
            if (!paths::isPlainSetName(name))
                return Status::failure("The set name \"" + name +
                                       "\" is not valid: a set name has at most 8 characters and no blanks, "
                                       "path separators or wildcards.");
            if (auto [it, fresh] = seen.emplace(txt::upper(name), name); !fresh)
                return Status::failure("The sets \"" + it->second + "\" and \"" + name + "\" have the same name.");
        }
    }
    return Status::success();
}

Status SetFolderWriter::cleanFolder(const fs::path& working) const
{
    std::vector<paths::Entry> entries;
    if (Status st = paths::list(working, entries); !st) return Status::failure("Unable to clean or create the directory.");
    for (const auto& entry : entries) {
        if (!isTableFileName(entry.name) && !isFamilyEntry(entry)) continue;
        std::error_code ec;
        fs::remove_all(working / entry.name, ec);
        if (ec) return Status::failure("Unable to clean or create the directory.");
    }
    return Status::success();
}

Status SetFolderWriter::writeTables(const fs::path& working) const
{
    for (int i = 0; i < kSingleTableCount; ++i) {
        const auto id = static_cast<LegacyTable>(i);
        if (id == LegacyTable::Password || id == LegacyTable::VantorControlDefaultPre61) continue;
        if (Status st = config_.table(id)->save(working / std::string(singleTableSpec(id).file)); !st) return st;
    }
    for (int i = 0; i < kFamilyCount; ++i)
        if (Status st = writeFamily(working, static_cast<LegacyTables>(i)); !st) return st;
    return Status::success();
}

Status SetFolderWriter::writeFamily(const fs::path& working, LegacyTables id) const
{
    const FamilySpec& spec = familySpec(id);
    for (const auto& member : config_.tables(id)->members()) {
        const std::string entry = member->name() + "." + std::string(spec.extension);
        if (spec.storage == Storage::File) {
            if (Status st = member->save(working / entry); !st) return st;
            continue;
        }
        const fs::path at = working / entry;
        std::error_code ec;
        fs::create_directory(at, ec);
        if (ec) return Status::failure("Unable to write " + at.string() + ": " + fileio::errorText(ec));
        if (Status st = member->save(at / entry); !st) return st;

        const auto writeTraits = [&](std::string_view file, std::initializer_list<std::string_view> traits,
                                     bool trimmed) -> Status {
            std::string line;
            for (auto trait : traits)
                if (!member->writeTrait(line, trait))
                    return Status::failure("The value of \"" + std::string(trait) + "\" of the set " + member->name() +
                                           " is wider than its columns.");
            return fileio::writeFile(at / std::string(file),
                                     (trimmed ? txt::trim(line) : line) + std::string(fileio::kLineEnd));
        };
        if (spec.catName != CatName::None) {
            const auto first = spec.catName == CatName::InOutAndSetType ? kTraitInOut : kTraitCategorySet;
            if (Status st = writeTraits(kCatNameFile, {first, kTraitSetType}, false); !st) return st;
        }
        if (spec.levelset)
            if (Status st = writeTraits(kLevelsetFile, {kTraitLevelSet}, true); !st) return st;
    }
    return Status::success();
}

Status SetFolderWriter::writePassword(const fs::path& folder) const
{
    const Table& passwords = *config_.table(LegacyTable::Password);
    const fs::path common = commonFolder(folder);
    std::error_code ec;
    if (!fs::is_directory(common, ec)) {
        if (passwords.count() == 0) return Status::success();
        fs::create_directory(common, ec);
        if (ec) return Status::failure("Unable to write " + common.string() + ": " + fileio::errorText(ec));
    }
    std::string bytes;
    if (Status st = passwords.render(bytes); !st) return st;
    return fileio::replaceFile(paths::resolve(common, "password"), bytes);
}

Status SetFolderWriter::swapIn(const fs::path& working, const fs::path& folder) const
{
    std::error_code ec;
    fs::path retired;
    if (fs::exists(folder, ec)) {
        retired = makeTempFolder(folder.parent_path(), folder.filename().string(), ec);
        if (!ec && std::rename(folder.c_str(), retired.c_str()) != 0) ec = errnoCode();
        if (ec) {
            removeQuietly(working);
            if (!retired.empty()) ::rmdir(retired.c_str());
            return Status::failure("Unable to save " + folder.string() + ". " + fileio::errorText(ec));
        }
    }
    if (std::rename(working.c_str(), folder.c_str()) != 0) {
        const auto err = errnoCode();
        // Put the set back where it was, so the folder keeps its last good content.
        if (!retired.empty()) std::rename(retired.c_str(), folder.c_str());
        removeQuietly(working);
        return Status::failure("Unable to rename " + working.string() + " to " + folder.string() + "!" +
                               fileio::errorText(err));
    }
    if (!retired.empty()) {
        fs::remove_all(retired, ec);
        if (ec)
            return Status::failure("Unable to delete " + retired.string() + "." + fileio::errorText(ec));
    }
    return Status::success();
}

}  // namespace orin::classic
