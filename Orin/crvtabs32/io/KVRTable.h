#pragma once
// The typed list template: a RawTable whose elements are records of one Layout. An
// element is turned to host order the first time it is fetched (at most once, however
// often it is fetched) and back to file order when the table is written.
//
// A Layout names the list's record: `kSize` (bytes) and `kWords` (its big-endian fields,
// see RecordLayout.h).

#include <cstdint>
#include <string_view>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "Orin/crvtabs32/io/RawTable.h"
#include "Orin/crvtabs32/io/RecordLayout.h"

namespace suite::crvtabs {

template <class Layout>
class KVRTable : public RawTable {
 public:
  static constexpr std::size_t kElementSize = Layout::kSize;

  KVRTable(CompositeFile& file, std::string_view listName, long offset = 0, int count = 0)
      : RawTable(file, listName, Layout::kSize, offset, count) {}

  static void swapBytes(std::uint8_t* element) { SwapRecord(Layout::kWords, element); }

  // The element in host order; the index must be below the element count.
  std::uint8_t* GetElement(std::uint16_t index) const {
    std::uint8_t* element = GetRawElement(index);
    if (!isSwapped(index)) {
      swapBytes(element);
      ToggleSwapFlag(index);
    }
    return element;
  }
  std::uint8_t* Element(std::uint16_t index) const { return GetElement(index); }

  // Replaces an element with `element` (host order).
  void PutElement(std::uint16_t index, const std::uint8_t* element) {
    PutRawElement(index, element);
    if (!isSwapped(index)) {
      ToggleSwapFlag(index);
    }
  }

  // Writes the whole list back in file order (see RawTable::RawWriteTable).
  void WriteTable() {
    for (int i = 0; i < GetNumElements(); ++i) {
      if (isSwapped(i)) {
        swapBytes(GetRawElement(static_cast<std::uint16_t>(i)));
        ToggleSwapFlag(i);
      }
    }
    RawWriteTable();
  }

 protected:
  // Field readers by element index (taken modulo 65536) and byte offset.
  std::uint16_t U16(int index, std::size_t offset) const { return HostU16(At(index), offset); }
  std::uint32_t U32(int index, std::size_t offset) const { return HostU32(At(index), offset); }
  std::uint8_t Byte(int index, std::size_t offset) const { return At(index)[offset]; }
  char Char(int index, std::size_t offset) const { return static_cast<char>(At(index)[offset]); }
  const char* Text(int index, std::size_t offset) const { return reinterpret_cast<const char*>(At(index) + offset); }
  std::string_view Name(int index, std::size_t offset, std::size_t width = 8) const {
    return FieldText(Text(index, offset), width);
  }

  // Index of the first element whose name field matches `name` (8 characters, no case,
  // no surrounding blanks), or -1.
  int FindName(std::string_view name, std::size_t offset) const {
    for (int i = 0; i < GetNumElements(); ++i) {
      if (NamesEqual(Name(i, offset), name)) {
        return i;
      }
    }
    return -1;
  }

  std::uint8_t* At(int index) const { return GetElement(static_cast<std::uint16_t>(index)); }
};

}  // namespace suite::crvtabs
