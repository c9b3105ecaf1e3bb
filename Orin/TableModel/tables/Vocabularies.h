#pragma once

// The Document service that holds what every Document builds after its tables:
// the default input and output category sets; and its reach to the enumeration maps, which
// are built once per process and shared read-only by every Document.

#include <map>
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
  // The default sets, input defaults first, each in filing order.
  void Shutdown() override;
  // Every default set and its categories, counted as built.
  std::vector<std::pair<std::string, int32_t>> KeptAlive() const override;

  // The process's maps (SharedEnumerationMaps): every Document reads the same ones.
  std::shared_ptr<const EnumerationMap> Map(int32_t id) const;
  std::shared_ptr<ITable> DefaultInput(int32_t type) const { return Find(inputs_, type); }
  std::shared_ptr<ITable> DefaultOutput(int32_t type) const { return Find(outputs_, type); }

 private:
  static std::shared_ptr<ITable> Find(const DefaultCategorySets& sets, int32_t type);

  DefaultCategorySets inputs_, outputs_;
};

}  // namespace orin::model
