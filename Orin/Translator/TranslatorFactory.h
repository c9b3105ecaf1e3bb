#pragma once
// Makes the translator of a type, a new one per call, and names the types. Until every
// type is built the factory also tells which are.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/ITranslator.h"
#include "Orin/Translator/TranslatorTypes.h"

namespace orin::translator {

class TranslatorFactory {
 public:
  virtual ~TranslatorFactory() = default;
  // A new translator of `type`, built over `document`. Outside 0..52: nullptr and the
  // assertion "Invalid TranslatorType". A type whose builder failed: nullptr.
  virtual std::unique_ptr<ITranslator> Create(int32_t type, const orin::model::Document& document);
  static std::string GetTranslatorName(int32_t type) { return std::string(TranslatorName(type)); }
};

}  // namespace orin::translator
