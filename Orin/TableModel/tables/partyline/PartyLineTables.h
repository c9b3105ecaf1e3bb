#pragma once

// The party-line numbers of logical inputs (0 to 249), logical outputs (0 to
// 249) and switcher levels (1 to 7). A table of them that has rows needs a row in
// the party-line description table.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum PartyLineInputRowProperties : int32_t {
  PARTYLINEINPUT_PROP_NAME = 0,  // the logical input's name, read-only
  PARTYLINEINPUT_PROP_SWITCHERINPUT = 1,
  PARTYLINEINPUT_PROP_PARTYLINEINPUT = 2,  // read as text of at least three digits ("007")
};

enum PartyLineOutputRowProperties : int32_t {
  PARTYLINEOUTPUT_PROP_NAME = 0,  // the logical output's name, read-only
  PARTYLINEOUTPUT_PROP_SWITCHEROUTPUT = 1,
  PARTYLINEOUTPUT_PROP_PARTYLINEOUTPUT = 2,
};

enum PartyLineLevelRowProperties : int32_t {
  PARTYLINELEVEL_PROP_NAME = 0,  // the level's switcher name, read-only
  PARTYLINELEVEL_PROP_SWITCHERANDLEVEL = 1,
  PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER = 2,
};

const TableDescription& PartyLineInputTableDescription();
const TableDescription& PartyLineOutputTableDescription();
// Rows of class PartylineLevelRow, counted and traced as "PartyLineLevelRow".
const TableDescription& PartyLineLevelTableDescription();

}  // namespace orin::model
