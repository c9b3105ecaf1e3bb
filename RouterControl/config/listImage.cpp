#include "RouterControl/config/listImage.h"

#include "RouterControl/config/crc32.h"

namespace rc {

int ListImage::RestoreList(Buffer buffer, const char* name, std::size_t elementSize, std::size_t words,
                           bool verbose, bool blankAfterName, std::source_location where) {
  unsigned long count = 0;
  std::uint8_t* list = FindList(buffer, name, elementSize, count, verbose, blankAfterName, where);
  if (list == nullptr) {
    return -1;
  }
  alternate_->list = list;
  alternate_->count = count;
  alternate_->crc = GetBufCrc32(list, static_cast<std::uint32_t>(count * elementSize));
  for (unsigned long i = 0; i < count; ++i) {
    auto* fields = reinterpret_cast<std::uint16_t*>(list + i * elementSize);
    for (std::size_t w = 0; w < words; ++w) {
      BigToHost16(fields[w]);
    }
  }
  alternate_->valid = true;
  return 0;
}

}  // namespace rc
