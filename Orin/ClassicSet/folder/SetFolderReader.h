#pragma once

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/folder/SetPaths.h"

#include <filesystem>

namespace orin::classic {

// Reads a set folder into a configuration, table by table in the fixed order of a load, with
// a checkpoint between groups of files and after every set.
class SetFolderReader {
public:
    SetFolderReader(LegacyConfiguration& config, const LegacyConfiguration::Checkpoint& checkpoint)
        : config_(config), checkpoint_(checkpoint) {}

    Status read(const std::filesystem::path& folder);

private:
    Status readFamily(LegacyTables id);
    Status readSet(const FamilySpec& spec, TableFamily& family, const std::string& entry);
    void readCatName(Table& table, const std::filesystem::path& file, CatName kind);
    void readLevelset(Table& table, const std::filesystem::path& file);
    bool cancelled();
    // The file of the set folder named `name` in any letter case, from the folder's listing taken
    // at the start of the read (the folder is not listed again for every table it lacks).
    std::filesystem::path inFolder(std::string_view name) const;

    LegacyConfiguration& config_;
    const LegacyConfiguration::Checkpoint& checkpoint_;
    std::filesystem::path folder_;
    std::vector<paths::Entry> entries_;
    bool cancelled_ = false;
};

}  // namespace orin::classic
