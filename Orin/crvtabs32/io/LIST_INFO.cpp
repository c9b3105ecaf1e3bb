#include "Orin/crvtabs32/io/LIST_INFO.h"

#include <array>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "formats/listContainer.h"

namespace suite::crvtabs {

LIST_INFO::LIST_INFO(std::FILE* stream) : stream_(stream) {
  if (stream == nullptr) {
    return;
  }
  std::array<std::uint8_t, formats::kListHeaderSize> bytes;
  Check(std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size(),
        "fread(&ld,1,sizeof(LIST_DEF),fp) == sizeof(LIST_DEF)");
  const auto header = formats::decodeListHeader(bytes);
  name_ = ToUpper(header.name);
  length_ = header.length;
  offset_ = std::ftell(stream);
}

bool LIST_INFO::IsEndMarker() const {
  return length_ == formats::kListEndMarker;
}

int LIST_INFO::Seek(long offset) const {
  return stream_ == nullptr ? -1 : std::fseek(stream_, offset_ + offset, SEEK_SET);
}

int LIST_INFO::SeekEnd() const {
  return Seek(static_cast<long>(formats::paddedListLength(length_)));
}

}  // namespace suite::crvtabs
