#pragma once

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/ClassicSet/table/Status.h"
#include "Orin/ClassicSet/table/Table.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

namespace orin::classic {

// One whole configuration set in memory: its 35 single tables and 16 table families, each
// made empty with its layouts when it is first asked for. Load fills them from a set folder,
// save writes them back. The caller owns the object; tables and families live as long as it
// does. Not thread-safe.
class LegacyConfiguration {
public:
    // Called at fixed points of a load; the caller may process its pending user-interface
    // events there. Returning true cancels the load, which then ends with success and keeps
    // what it read so far.
    using Checkpoint = std::function<bool()>;

    LegacyConfiguration();
    ~LegacyConfiguration();
    LegacyConfiguration(const LegacyConfiguration&) = delete;
    LegacyConfiguration& operator=(const LegacyConfiguration&) = delete;

    // Adds the records and sets of the set folder (and the common password table beside it).
    // Fails, with the reason, when the folder is no set, a folder cannot be listed or a file
    // cannot be read, a set name is no plain name or appears twice in one family; the object
    // then holds what was read before and must not be saved over the folder.
    Status load(const std::filesystem::path& folder, const Checkpoint& checkpoint = {});

    // Writes the set through a working folder beside it that replaces the set folder only when
    // every file was written; on failure the set folder is as it was. The common password table
    // is replaced atomically. Files of the folder that belong to no table are kept.
    Status save(const std::filesystem::path& folder) const;

    // nullptr for a value outside the enumeration.
    Table* table(LegacyTable id) const;
    TableFamily* tables(LegacyTables id) const;

private:
    // Made on first use: a translation of one table reads one, not all of them.
    mutable std::array<std::unique_ptr<Table>, kSingleTableCount> tables_;
    mutable std::array<std::unique_ptr<TableFamily>, kFamilyCount> families_;
};

}  // namespace orin::classic
