#pragma once

// The default input and output category sets: for every panel set type that has
// categories, the categories a set of that type has when it names no category
// set of its own. Built once per Document, outside its tables: no Document, no
// events, no dirty flag.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orin::model {

class ITable;

// Default sets by panel set type (a CPInputSetTypes or CPOutputSetTypes value), in filing order.
using DefaultCategorySets = std::vector<std::pair<int32_t, std::shared_ptr<ITable>>>;

// Replace `sets` by the input (output) defaults, built in their filing order.
void SetupDefaultInputCategorySets(DefaultCategorySets& sets);
void SetupDefaultOutputCategorySets(DefaultCategorySets& sets);

// A new category set of that category set type, unnamed, with no rows and no Document.
std::shared_ptr<ITable> CreateCategorySet(int32_t categorySetType);
// Appends one category named exactly `category`.
void AddCategory(const std::shared_ptr<ITable>& set, const std::string& category);

}  // namespace orin::model
