#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Orin/Logger/Builder.h"
#include "Orin/Logger/Interrogator.h"

namespace orin::logger {

// The entry of the trace log library. Thread-safe.
class Application {
 public:
  // The one live Builder of this process for the name (names compare exactly,
  // case-sensitive); a new, empty one when none is alive.
  static std::shared_ptr<Builder> CreateLog(const std::string& name);
  // The trace file loaded for reading; nothing when it cannot be read.
  static std::unique_ptr<Interrogator> OpenLog(const std::filesystem::path& file);

 private:
  friend class Builder;
  // Called by an ending Builder: forgets its entry.
  static void Unregister(const std::string& name, const Builder* builder);
};

}  // namespace orin::logger
