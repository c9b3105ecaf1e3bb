#include "RouterControl/config/images/engine/listImage.h"

#include <vector>

#include "RouterControl/config/images/engine/crc32.h"

namespace rc {

int ListImage::RestoreList(Buffer buffer, const char* name, std::size_t elementSize, std::size_t words,
                           bool verbose, bool blankAfterName, std::source_location where) {
  std::vector<ListField> fields;
  for (std::size_t w = 0; w < words; ++w) fields.push_back({2 * w, 2});
  return RestoreFields(buffer, name, elementSize, fields, verbose, blankAfterName, where);
}

int ListImage::RestoreList(Buffer buffer, const char* name, std::size_t elementSize,
                           std::span<const ListField> fields, bool verbose, std::source_location where) {
  return RestoreFields(buffer, name, elementSize, fields, verbose, true, where);
}

int ListImage::RestoreFields(Buffer buffer, const char* name, std::size_t elementSize,
                             std::span<const ListField> fields, bool verbose, bool blankAfterName,
                             std::source_location where) {
  unsigned long count = 0;
  std::uint8_t* list = FindList(buffer, name, elementSize, count, verbose, blankAfterName, where);
  if (list == nullptr) {
    return -1;
  }
  alternate_->list = list;
  alternate_->count = count;
  alternate_->crc = GetBufCrc32(list, static_cast<std::uint32_t>(count * elementSize));
  for (unsigned long i = 0; i < count; ++i) {
    std::uint8_t* element = list + i * elementSize;
    for (const ListField& f : fields) {
      std::uint32_t v = 0;
      for (std::size_t b = 0; b < f.width; ++b) v = v << 8 | element[f.at + b];
      if (f.width == 2) {
        SetField16(element, f.at, static_cast<std::uint16_t>(v));
      } else {
        SetField32(element, f.at, v);
      }
    }
  }
  alternate_->valid = true;
  return 0;
}

}  // namespace rc
