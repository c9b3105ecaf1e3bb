#pragma once
// What the translation manager drives: one table or table family moved between the set
// files and the object model. Each operation answers whether it reached its end; a cancel
// by the user counts as an end. Data problems are messages to the run's listener; a
// translator never throws to its caller.

#include <string>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/TableModel/core/document/Document.h"

namespace orin::translator {

class TranslationRun;

class ITranslator {
 public:
  virtual ~ITranslator() = default;
  // The source comes first: the Document here, the set files on import.
  virtual bool Export(orin::classic::LegacyConfiguration& legacy, orin::model::Document& document,
                      TranslationRun& run) = 0;
  virtual bool Import(orin::model::Document& document, orin::classic::LegacyConfiguration& legacy,
                      TranslationRun& run) = 0;
  // The class (or builder) name the translator goes by.
  virtual std::string ClassName() const = 0;
};

}  // namespace orin::translator
