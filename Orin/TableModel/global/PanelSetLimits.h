#pragma once

// How many categories a category set may hold and how long the mnemonics of
// each set kind are, per panel set type; and where a set row's category lands
// when the row moves to a set with another category set. The lookups answer for
// every value: one outside an enumeration gets the answer for "every other value".

#include <cstdint>
#include <memory>

#include "Orin/TableModel/global/PanelSetTypes.h"

namespace orin::model {

class IRow;
class ITable;

// Greatest number of categories; 0 when the type has none.
int16_t GetCategoryLimit(int32_t eType);
// Mnemonic lengths in characters; 0 when the set kind has no mnemonic for the type.
int16_t GetCategorySetMnemonicLength(int32_t eType);
int16_t GetInputSetMnemonicLength(int32_t eType);
int16_t GetLevelSetMnemonicLength(int32_t eType);
int16_t GetOutputSetMnemonicLength(int32_t eType);
int16_t GetOverrideSetMnemonicLength(int32_t eType);
int16_t GetSequenceSetMnemonicLength(int32_t eType);

// The category of `newlyAssignedCategorySet` at the position `originalCategory`
// has in `originalCategorySet`: the category itself when the two sets are the
// same object, nullptr when it has no counterpart. A missing new set while the
// original is given is a reported error (answer nullptr).
std::shared_ptr<IRow> GetTransformedCategory(const std::shared_ptr<IRow>& originalCategory,
                                             const std::shared_ptr<ITable>& originalCategorySet,
                                             const std::shared_ptr<ITable>& newlyAssignedCategorySet);

}  // namespace orin::model
