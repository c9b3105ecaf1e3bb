#include "Orin/Translator/PairedValueConverter.h"

#include "Orin/ClassicSet/table/Text.h"

namespace orin::translator {

PairedValueConverter::Key PairedValueConverter::CaseAdjust(const Value& value) const {
  if (value.IsText())
    return caseSensitive_ ? value.Text() : orin::classic::txt::upper(value.Text());
  if (const auto* b = std::get_if<bool>(&value.Raw()))
    return *b;
  if (value.IsNumber())
    return value.Number();
  return std::monostate{};
}

void PairedValueConverter::Add(const Value& importValue, const Value& exportValue) {
  importPairs_[CaseAdjust(importValue)] = exportValue;
  exportPairs_[CaseAdjust(exportValue)] = importValue;
}

bool PairedValueConverter::CanBeImported(const Value& value) const {
  return importPairs_.contains(CaseAdjust(value));
}

bool PairedValueConverter::CanBeExported(const Value& value) const {
  return exportPairs_.contains(CaseAdjust(value));
}

Value PairedValueConverter::Import(const Value& value, bool& error) const {
  if (auto it = importPairs_.find(CaseAdjust(value)); it != importPairs_.end())
    return it->second;
  error = true;
  return defaultImport_;
}

Value PairedValueConverter::Export(const Value& value, bool& error) const {
  if (auto it = exportPairs_.find(CaseAdjust(value)); it != exportPairs_.end())
    return it->second;
  error = true;
  return defaultExport_;
}

std::string PairedValueConverter::Describe() const {
  std::string text = "enumeration " + (label_.empty() ? std::string("(pairs)") : label_);
  if (caseSensitive_)
    text += ", case-sensitive";
  return text;
}

}  // namespace orin::translator
