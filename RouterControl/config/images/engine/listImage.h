#pragma once
// An image whose copies are just a list of fixed-size elements in the set file: the
// CRC-32 covers the list's bytes as they lie in the file, before any field of the
// elements is converted to host order.

#include <cstdint>
#include <cstring>
#include <span>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

struct ListCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  std::uint8_t* list = nullptr;
};

// A multi-byte field of a list element: its offset and width (2 or 4 bytes).
struct ListField {
  std::size_t at;
  std::size_t width;
};

class ListImage : public ConfigImage<ListCopy> {
 public:
  using ConfigImage::ConfigImage;

 protected:
  // Fills the alternate copy from list `name`, converting the `words` 16-bit fields at
  // the start of every element to host order; 0, or -1 when the list is missing.
  int RestoreList(Buffer buffer, const char* name, std::size_t elementSize, std::size_t words, bool verbose,
                  bool blankAfterName, std::source_location where = std::source_location::current());
  // The same with the element's multi-byte fields named one by one.
  int RestoreList(Buffer buffer, const char* name, std::size_t elementSize, std::span<const ListField> fields,
                  bool verbose, std::source_location where = std::source_location::current());

  // A field of an element in host order (converted by the restore or built in).
  static std::uint16_t Field16(const std::uint8_t* element, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, element + at, 2);
    return v;
  }
  static std::uint32_t Field32(const std::uint8_t* element, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, element + at, 4);
    return v;
  }
  static void SetField16(std::uint8_t* element, std::size_t at, std::uint16_t v) { std::memcpy(element + at, &v, 2); }
  static void SetField32(std::uint8_t* element, std::size_t at, std::uint32_t v) { std::memcpy(element + at, &v, 4); }

  // Sets the current copy to the one built-in entry at `element` (valid, CRC 0).
  void UseDefault(std::uint8_t* element) {
    current_->valid = true;
    current_->crc = 0;
    current_->count = 1;
    current_->list = element;
  }

  template <typename Element>
  const Element* Elements(WHICH_IMAGE which) const {
    return reinterpret_cast<const Element*>(Chosen(which).list);
  }

 private:
  int RestoreFields(Buffer buffer, const char* name, std::size_t elementSize, std::span<const ListField> fields,
                    bool verbose, bool blankAfterName, std::source_location where);
};

}  // namespace rc
