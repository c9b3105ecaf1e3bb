#include "Orin/ClassicSet/layouts/TableFamily.h"

#include "Orin/ClassicSet/folder/SetPaths.h"
#include "Orin/ClassicSet/table/Text.h"

namespace orin::classic {

Table* TableFamily::item(std::int32_t position) const
{
    if (position < 1 || position > count()) return nullptr;
    return members_[static_cast<std::size_t>(position - 1)].get();
}

Table* TableFamily::table(std::string_view name) const
{
    for (const auto& m : members_)
        if (txt::equalsIgnoringCase(m->name(), name)) return m.get();
    return nullptr;
}

Table* TableFamily::prototype(std::optional<std::string_view> setType) const
{
    if (setType) {
        const auto it = byType_.find(txt::upper(*setType));
        if (it != byType_.end()) return it->second.get();
    }
    return default_.get();
}

Table* TableFamily::setPrototype(std::unique_ptr<Table> prototype, std::optional<std::string_view> setType)
{
    Table* p = prototype.get();
    if (setType)
        byType_[txt::upper(*setType)] = std::move(prototype);
    else
        default_ = std::move(prototype);
    return p;
}

Table* TableFamily::createTable(std::string_view name, std::optional<std::string_view> setType)
{
    if (variations_ && !setType) return nullptr;
    if (!paths::isPlainSetName(name) || table(name)) return nullptr;
    const Table* source = prototype(variations_ ? setType : std::nullopt);
    if (!source) return nullptr;
    auto member = source->copy();
    member->setName(std::string(name));
    members_.push_back(std::move(member));
    return members_.back().get();
}

}  // namespace orin::classic
