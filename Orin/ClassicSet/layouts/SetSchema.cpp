#include "Orin/ClassicSet/layouts/SetSchema.h"

#include <array>
#include <stdexcept>

namespace orin::classic {

namespace {

template <typename Spec, std::size_t N, typename Id>
std::array<const Spec*, N> index(std::initializer_list<std::span<const Spec>> parts)
{
    std::array<const Spec*, N> byId{};
    for (auto part : parts)
        for (const Spec& s : part) byId.at(static_cast<std::size_t>(s.id)) = &s;
    for (const Spec* s : byId)
        if (!s) throw std::logic_error("set schema incomplete");
    return byId;
}

}  // namespace

const SingleTableSpec& singleTableSpec(LegacyTable id)
{
    static const auto byId = index<SingleTableSpec, kSingleTableCount, LegacyTable>(
        {routerSystemTables(), deviceTables(), masterControlTables()});
    return *byId.at(static_cast<std::size_t>(id));
}

const FamilySpec& familySpec(LegacyTables id)
{
    static const auto byId =
        index<FamilySpec, kFamilyCount, LegacyTables>({setFamilies(), masterControlFamilies()});
    return *byId.at(static_cast<std::size_t>(id));
}

}  // namespace orin::classic
