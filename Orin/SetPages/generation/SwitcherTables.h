#pragma once

#include "Orin/SetPages/SetTableFile.h"

#include <string>

namespace suite::display {

class Generation;

// The switcher tables of a set as the switcher sections read them: the switcher description
// table and each switcher's output (".out") and input (".inp") table.
namespace switchers {

// The switcher name of a switcher description record, without trailing blanks and NULs.
std::string nameOf(const orin::classic::Record& record);
// The layouts of the tables, as the set library describes them.
const orin::classic::TableLayout& descriptionLayout();
const orin::classic::TableLayout& outputLayout();
const orin::classic::TableLayout& inputLayout();
// The fields of the layout before the columns that the heading line names.
std::size_t outputFields();
std::size_t inputFields();

}  // namespace switchers

}  // namespace suite::display
