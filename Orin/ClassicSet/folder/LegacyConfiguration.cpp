#include "Orin/ClassicSet/folder/LegacyConfiguration.h"

#include "Orin/ClassicSet/folder/SetFolderReader.h"
#include "Orin/ClassicSet/Trace.h"
#include "Orin/ClassicSet/folder/SetFolderWriter.h"

namespace orin::classic {

LegacyConfiguration::LegacyConfiguration() = default;

LegacyConfiguration::~LegacyConfiguration() = default;

Table* LegacyConfiguration::table(LegacyTable id) const
{
    const auto i = static_cast<int>(id);
    if (i < 0 || i >= kSingleTableCount) return nullptr;
    auto& table = tables_[static_cast<std::size_t>(i)];
    if (!table) {
        const auto& spec = singleTableSpec(id);
        table = buildTable(spec.layout, std::string(spec.name));
    }
    return table.get();
}

TableFamily* LegacyConfiguration::tables(LegacyTables id) const
{
    const auto i = static_cast<int>(id);
    if (i < 0 || i >= kFamilyCount) return nullptr;
    auto& family = families_[static_cast<std::size_t>(i)];
    if (!family) {
        const auto& spec = familySpec(id);
        family = std::make_unique<TableFamily>(spec.variations);
        for (const auto& variant : spec.layouts) {
            auto prototype = buildTable(variant.layout);
            if (variant.setType.empty())
                family->setPrototype(std::move(prototype));
            else
                family->setPrototype(std::move(prototype), variant.setType);
        }
    }
    return family.get();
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
