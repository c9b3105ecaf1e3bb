#pragma once

// The Document service that holds the default input and output category sets of a Document
// (built when first asked for); and its reach to the enumeration maps, which
// are built once per process and shared read-only by every Document.

#include <map>
#include <mutex>
#include <memory>
#include <string_view>

#include "Orin/TableModel/core/document/DocumentService.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/tables/panelsets/DefaultCategorySets.h"

namespace orin::model {

class Vocabularies : public DocumentService {
 public:
  static constexpr std::string_view kName = "vocabularies";
  // The catalog entry that makes one for every Document.
  static ServiceEntry Entry();

  Vocabularies();
  // Shuts down the default sets built so far, input defaults first.
  void Shutdown() override;
  // Every default set and its categories, counted as built.
  std::vector<std::pair<std::string, int32_t>> KeptAlive() const override;

  // The process's maps (SharedEnumerationMaps): every Document reads the same ones.
  std::shared_ptr<const EnumerationMap> Map(int32_t id) const;
  // Each default set is built on the first ask for its type (most Documents, an import's among
  // them, ask for few or none); none after the shutdown.
  std::shared_ptr<ITable> DefaultInput(int32_t type) const { return Default(inputs_, type, true); }
  std::shared_ptr<ITable> DefaultOutput(int32_t type) const { return Default(outputs_, type, false); }

 private:
  std::shared_ptr<ITable> Default(DefaultCategorySets& sets, int32_t type, bool input) const;

  mutable std::mutex mutex_;
  mutable DefaultCategorySets inputs_, outputs_;  // those built, in the order asked for
  bool shutdown_ = false;
};

}  // namespace orin::model
