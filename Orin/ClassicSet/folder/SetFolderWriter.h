#pragma once

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"

#include <filesystem>

namespace orin::classic {

// Writes a configuration into a set folder: a copy of the folder is cleaned of every table
// file, written afresh and swapped in only when everything was written.
class SetFolderWriter {
public:
    explicit SetFolderWriter(const LegacyConfiguration& config) : config_(config) {}

    Status write(const std::filesystem::path& folder);

private:
    Status checkSetNames() const;
    Status cleanFolder(const std::filesystem::path& working) const;
    Status writeTables(const std::filesystem::path& working) const;
    Status writeFamily(const std::filesystem::path& working, LegacyTables id) const;
    Status writePassword(const std::filesystem::path& folder) const;
    Status swapIn(const std::filesystem::path& working, const std::filesystem::path& folder) const;

    const LegacyConfiguration& config_;
};

}  // namespace orin::classic
