#pragma once
// Between a name in the set files and a row of one table. An import converter is built
// with its lookup (a snapshot of the table, filled once); an export-only converter needs
// no table.

#include <cstdint>
#include <memory>
#include <optional>

#include "Orin/Translator/IValueConverter.h"
#include "Orin/Translator/RowLookup.h"

namespace orin::translator {

class RowConverter final : public IValueConverter {
 public:
  // Export only: Import finds nothing and raises the flag.
  RowConverter(int32_t propertyId, bool allowBlanks);
  // Import and export, over the rows of `table` that meet `criteria`.
  RowConverter(int32_t propertyId, bool allowBlanks, const orin::model::ITable& table,
               int32_t criteria = orin::model::CRIT_NONE);

  // The row's naming property; the empty text (and the flag unless blanks are allowed)
  // for no row; the empty text and always the flag for a value that holds no object.
  Value Export(const Value& value, bool& error) const override;
  // The row named exactly `value`, or none with the flag (not for an empty text when
  // blanks are allowed). A row with an empty name is found by the empty text.
  Value Import(const Value& value, bool& error) const override;
  std::string Describe() const override;

  int32_t PropertyId() const { return propertyId_; }
  bool AllowBlanks() const { return allowBlanks_; }
  // A label for Describe ("TABLE_KPDDEVICES by property 0, criterion 0").
  void SetLabel(std::string label) { label_ = std::move(label); }

 private:
  int32_t propertyId_;
  bool allowBlanks_;
  std::optional<RowLookup> lookup_;
  std::string label_;
};

}  // namespace orin::translator
