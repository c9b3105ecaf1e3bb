#pragma once

#include "Orin/ClassicSet/table/Table.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orin::classic {

// The named tables of one kind of set, each a copy of a prototype table. A family with
// variations chooses the prototype by the member's set type (compared in upper case) and
// falls back to its default prototype; it makes no member without a set type.
class TableFamily {
public:
    explicit TableFamily(bool variations = false) : variations_(variations) {}

    bool hasVariations() const { return variations_; }

    // The members in order of creation.
    std::int32_t count() const { return static_cast<std::int32_t>(members_.size()); }
    // The member at a 1-based position, or nullptr.
    Table* item(std::int32_t position) const;
    // The member of that name (case ignored), or nullptr.
    Table* table(std::string_view name) const;
    const std::vector<std::unique_ptr<Table>>& members() const { return members_; }

    // A new empty member copied from the chosen prototype and named exactly `name`. nullptr when
    // the name is taken (case ignored), is no plain set name, when a family with variations is
    // given no set type, or when there is no prototype.
    Table* createTable(std::string_view name, std::optional<std::string_view> setType = std::nullopt);

    // The prototype for a set type (nothing: the default one). The family owns its prototypes.
    Table* prototype(std::optional<std::string_view> setType = std::nullopt) const;
    Table* setPrototype(std::unique_ptr<Table> prototype, std::optional<std::string_view> setType = std::nullopt);

private:
    bool variations_;
    std::unique_ptr<Table> default_;
    std::map<std::string, std::unique_ptr<Table>> byType_;  // key: the set type upper-cased
    std::vector<std::unique_ptr<Table>> members_;
};

}  // namespace orin::classic
