#pragma once

// Master-control input sets: named sets of sources for a channel's console.
// Each entry has a category of the set's category set, an entry number, a
// mnemonic, one logical input per level of the set's level set (video, audio 1
// to 6) with a mark for an input hard-wired to the internal matrix, and an
// optional effect number. Every input set in a Document keeps a fill/key set
// of its own beside it, made when the set is added and deleted with it.

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VantorInputSetRowProperties : int32_t {
  VANTORINPUTSET_PROP_CATEGORY = 0,
  VANTORINPUTSET_PROP_ENTRY = 1,
  VANTORINPUTSET_PROP_MNEMONIC = 2,
  VANTORINPUTSET_PROP_VIDEO = 3,  // the level texts: the input's name, "<name> i" when internal
  VANTORINPUTSET_PROP_AUDIO1 = 4,
  VANTORINPUTSET_PROP_AUDIO2 = 5,
  VANTORINPUTSET_PROP_AUDIO3 = 6,
  VANTORINPUTSET_PROP_AUDIO4 = 7,
  VANTORINPUTSET_PROP_AUDIO5 = 8,
  VANTORINPUTSET_PROP_AUDIO6 = 9,
  VANTORINPUTSET_PROP_EFFECT = 10,  // text; the empty text for none
};

enum VantorInputSetRowCriteria : int32_t {
  VANINSET_CRIT_NONE = 0,
  VANINSET_CRIT_VIDEOISNOTHING = 1,
};

enum VantorInputSetTableProperties : int32_t {
  VANTORINPUTSET_TPROP_NAME = 0,
  VANTORINPUTSET_TPROP_CATEGORYSET = 1,
  VANTORINPUTSET_TPROP_VANLEVELSET = 2,
};

// The hidden cells: level n's internal mark (n = 0 video .. 6 audio 6), and the
// set's fill/key set.
constexpr int32_t VANTORINPUTSET_HIDDEN_INTERNAL = 100;
constexpr int32_t VANTORINPUTSET_HIDDEN_FILLKEYSET = 100;

const TableDescription& VantorInputSetTableDescription();

// The fill/key set the input set keeps beside it; none while it is in no
// Document, or after its fill/key set was deleted on its own.
std::shared_ptr<ITable> FillKeySetOf(const ITable& inputSet);

// The mark of a level text: "CAM1 i" (any blanks before the " i") is CAM1 on
// the internal matrix. Sets `internal` and gives the name, trimmed when marked.
std::string SplitInternalMark(const std::string& text, bool& internal);

}  // namespace orin::model
