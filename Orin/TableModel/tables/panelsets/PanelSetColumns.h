#pragma once

// Columns that several panel set kinds share: the set's name and set type, the
// mnemonic, and the references to logical inputs and outputs, levels, level
// sets and categories.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

// Table property 0 of every panel set kind.
Column SetNameProperty(int32_t id = 0);
// The control-panel set type, coded by that enumeration map.
Column SetTypeProperty(int32_t id, int32_t enumerationMap);
// A mnemonic whose greatest length follows the set type.
Column MnemonicColumn(int32_t id, std::function<int16_t(int32_t)> length);
// A reference to a row of `target` (none allowed); anything else is refused.
// `claimsInUse` answers the referenced object's "is used" question.
Column RowReferenceColumn(int32_t id, std::string_view name, TableTypes target, ReferencePolicy policy,
                          int32_t namingProperty = PROP_NONE);
// A reference to a named set of `target`, kept in use while held, dropped when the set goes.
Column SetReferenceColumn(int32_t id, std::string_view name, TableTypes target);

// The automatic mnemonic of input and output set rows: the stored name holds the
// marker "set=" while it is on, and then reads as the logical row's name cut to
// the width of the set's type (nothing for a width of 0). A name written while
// it is on is ignored; writing "set=" turns it on.
inline constexpr std::string_view kAutoMnemonic = "set=";
Column AutoMnemonicNameColumn(int32_t id, int32_t logicalProperty, int32_t setTypeProperty,
                              std::function<int16_t(int32_t)> length);
// The flag as a row property of its own over the name's cell: true writes the
// marker; false clears the marker (an explicit name stays).
ExtraProperties AutoMnemonicFlag(int32_t flagId, int32_t nameId);
// A new row of a set of `serialType` takes the set's first category (none when
// the set's category set is empty); a set without a category set is an error
// that leaves the row's category as it was.
std::function<void(DescribedRow&)> SerialSetTakesFirstCategory(int32_t setTypeProperty, int32_t serialType,
                                                               int32_t categorySetProperty, int32_t categoryProperty);
// The set's property as the row's table holds it; Empty for a row in no set.
Value SetPropertyOf(const DescribedRow& row, int32_t property);
// Steps that run only when the set type is, or is not, `setType`.
ValidationStep WhenSetType(ValidationStep step, int32_t setTypeProperty, int32_t setType, bool is);

// The rows' own texts.
inline constexpr std::string_view kBlankMnemonic = "The mnemonic cannot be left blank.";
inline constexpr std::string_view kNoInput = "An input must be chosen.";
inline constexpr std::string_view kNoOutput = "An output must be chosen.";
inline constexpr std::string_view kNoCategory = "A category must be chosen.";

}  // namespace orin::model
