#include "Orin/ClassicSet/folder/LegacyConfiguration.h"

#include "Orin/ClassicSet/folder/SetFolderReader.h"
#include "Orin/ClassicSet/Trace.h"
#include "Orin/ClassicSet/folder/SetFolderWriter.h"

namespace orin::classic {

LegacyConfiguration::LegacyConfiguration()
{
    for (int i = 0; i < kSingleTableCount; ++i) {
        const auto& spec = singleTableSpec(static_cast<LegacyTable>(i));
        tables_[static_cast<std::size_t>(i)] = buildTable(spec.layout, std::string(spec.name));
    }
    for (int i = 0; i < kFamilyCount; ++i) {
        const auto& spec = familySpec(static_cast<LegacyTables>(i));
        auto family = std::make_unique<TableFamily>(spec.variations);
        for (const auto& variant : spec.layouts) {
            auto prototype = buildTable(variant.layout);
            if (variant.setType.empty())
                family->setPrototype(std::move(prototype));
            else
                family->setPrototype(std::move(prototype), variant.setType);
        }
        families_[static_cast<std::size_t>(i)] = std::move(family);
    }
}

LegacyConfiguration::~LegacyConfiguration() = default;

Table* LegacyConfiguration::table(LegacyTable id) const
{
    const auto i = static_cast<int>(id);
    return i >= 0 && i < kSingleTableCount ? tables_[static_cast<std::size_t>(i)].get() : nullptr;
}

TableFamily* LegacyConfiguration::tables(LegacyTables id) const
{
    const auto i = static_cast<int>(id);
    return i >= 0 && i < kFamilyCount ? families_[static_cast<std::size_t>(i)].get() : nullptr;
}

Status LegacyConfiguration::load(const std::filesystem::path& folder, const Checkpoint& checkpoint)
{
    TraceScope scope("LegacyConfiguration", "Function Load");
    Status st = SetFolderReader(*this, checkpoint).read(folder);
    if (!st) trace::error("LegacyConfiguration", "Function Load", st.reason);
    return st;
}

Status LegacyConfiguration::save(const std::filesystem::path& folder) const
{
    TraceScope scope("LegacyConfiguration", "Function Save");
    Status st = SetFolderWriter(*this).write(folder);
    if (!st) trace::error("LegacyConfiguration", "Function Save", st.reason);
    return st;
}

}  // namespace orin::classic
