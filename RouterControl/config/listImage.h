#pragma once
// An image whose copies are just a list of fixed-size elements in the set file: the
// CRC-32 covers the list's bytes as they lie in the file, before any field of the
// elements is converted to host order.

#include <cstdint>

#include "RouterControl/config/configImage.h"

namespace rc {

struct ListCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  std::uint8_t* list = nullptr;
};

class ListImage : public ConfigImage<ListCopy> {
 public:
  using ConfigImage::ConfigImage;

 protected:
  // Fills the alternate copy from list `name`, converting the `words` 16-bit fields at
  // the start of every element to host order; 0, or -1 when the list is missing.
  int RestoreList(Buffer buffer, const char* name, std::size_t elementSize, std::size_t words, bool verbose,
                  bool blankAfterName, std::source_location where = std::source_location::current());

  template <typename Element>
  const Element* Elements(WHICH_IMAGE which) const {
    return reinterpret_cast<const Element*>(Chosen(which).list);
  }
};

}  // namespace rc
