#pragma once

// The default input and output category sets: for every panel set type that has
// categories, the categories a set of that type has when it names no category
// set of its own. Each built once per Document when it first asks for it, outside its tables:
// no Document, no events, no dirty flag.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orin::model {

class ITable;

// Default sets by panel set type (a CPInputSetTypes or CPOutputSetTypes value).
using DefaultCategorySets = std::vector<std::pair<int32_t, std::shared_ptr<ITable>>>;

// The input (output) default of one panel set type, made now with its categories; none for a
// type without one.
std::shared_ptr<ITable> MakeDefaultInputCategorySet(int32_t type);
std::shared_ptr<ITable> MakeDefaultOutputCategorySet(int32_t type);

// A new category set of that category set type, unnamed, with no rows and no Document.
std::shared_ptr<ITable> CreateCategorySet(int32_t categorySetType);
// Appends one category named exactly `category`.
void AddCategory(const std::shared_ptr<ITable>& set, const std::string& category);

}  // namespace orin::model
