#pragma once
// A two-way table of (set-file value, object-model value) pairs with one fallback per
// direction. Keys: texts after the case rule (the set files' ASCII rule; bytes above 127
// compare exactly), numbers by numeric value whatever their width, Booleans as a kind of
// their own; a text never equals a number. Each map holds one value per key; a later pair
// replaces the earlier under the same key, in each map by itself.

#include <map>
#include <string>
#include <variant>

#include "Orin/Translator/IValueConverter.h"

namespace orin::translator {

class PairedValueConverter final : public IValueConverter {
 public:
  void Add(const Value& importValue, const Value& exportValue);

  Value Export(const Value& value, bool& error) const override;
  Value Import(const Value& value, bool& error) const override;
  std::string Describe() const override;

  bool CanBeImported(const Value& value) const;
  bool CanBeExported(const Value& value) const;

  const Value& DefaultExport() const { return defaultExport_; }
  void SetDefaultExport(const Value& v) { defaultExport_ = v; }
  const Value& DefaultImport() const { return defaultImport_; }
  void SetDefaultImport(const Value& v) { defaultImport_ = v; }
  // Set before the first Add: stored keys are not adjusted again.
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on) { caseSensitive_ = on; }
  // Free text naming the map the pairs came from, for Describe.
  void SetLabel(std::string label) { label_ = std::move(label); }

 private:
  // Texts, whole numbers (by value), Booleans; anything else has no key.
  using Key = std::variant<std::monostate, std::string, double, bool>;
  Key CaseAdjust(const Value& value) const;

  std::map<Key, Value> importPairs_;
  std::map<Key, Value> exportPairs_;
  Value defaultImport_;
  Value defaultExport_;
  bool caseSensitive_ = true;
  std::string label_;
};

}  // namespace orin::translator
