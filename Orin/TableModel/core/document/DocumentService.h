#pragma once

// What a Document makes and keeps besides its tables: the vocabularies of its
// coded values and default category sets, and the keepers of physical switcher
// entries. A catalog lists the services; every Document makes its own, each at
// its place in the Document's creation order, and shuts each down at its step.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orin::model {

class Document;

class DocumentService {
 public:
  virtual ~DocumentService() = default;
  // Releases what the service holds (tables it keeps release their rows).
  virtual void Shutdown() = 0;
  // The live objects the service keeps, by class name, for the Document's
  // check for unreleased objects.
  virtual std::vector<std::pair<std::string, int32_t>> KeptAlive() const = 0;
};

enum class ServiceStage {
  // Made before the tables; shut down by Document::Shutdown after the last tables.
  Managers,
  // Made after the tables and collections, in catalog order; shut down when the
  // Document is destroyed.
  Vocabularies,
};

struct ServiceEntry {
  std::string name;
  ServiceStage stage;
  std::function<std::unique_ptr<DocumentService>(Document&)> make;
};

}  // namespace orin::model
