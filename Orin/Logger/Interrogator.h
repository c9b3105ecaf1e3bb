#pragma once

#include <filesystem>

#include "Orin/Logger/Document.h"

namespace orin::logger {

// The reader side: one trace file, loaded whole. Never writes.
class Interrogator {
 public:
  // False when the file cannot be read or is not a trace file.
  bool Load(const std::filesystem::path& file) { return document_.Load(file); }
  const std::string& Name() const { return document_.Name(); }
  std::size_t Count() const { return document_.Count(); }
  // Message n, 1-based; out of range throws.
  const Message& Item(std::size_t n) const { return document_.Item(n); }
  auto begin() const { return document_.Messages().begin(); }
  auto end() const { return document_.Messages().end(); }
  const LocalTime& TimeStamp() const { return document_.TimeStamp(); }

 private:
  Document document_;
};

}  // namespace orin::logger
