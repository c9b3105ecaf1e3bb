#pragma once
// One list of a composite list file in memory: fixed-size elements loaded in chunks of
// at most 0x7FFF bytes, each element remembering whether it still holds the file's
// big-endian order or has been turned to host order. Typed access lives in KVRTable.
//
// A table is filled once, at construction. Copies are deep. The composite file must stay
// open as long as the table writes back or reports on its file.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orin/crvtabs32/io/BitVector.h"

namespace suite::crvtabs {

class CompositeFile;

class RawTable {
 public:
  // Loads `count` elements of `elementSize` bytes from `offset` into the named list,
  // or all whole elements when `count` is 0. An absent list gives an empty table.
  RawTable(CompositeFile& file, std::string_view listName, std::size_t elementSize, long offset, int count);
  virtual ~RawTable() = default;
  RawTable(const RawTable&) = default;
  RawTable& operator=(const RawTable&) = default;

  int GetNumElements() const { return static_cast<int>(locations_.size()); }
  const std::string& GetListName() const { return name_; }
  std::size_t GetElementSize() const { return elementSize_; }
  // True when the list was in the file (an absent list loads empty).
  bool IsPresent() const { return listLength_ >= 0; }

  // True when element `index` holds host order.
  bool isSwapped(int index) const { return swapped_[index] != 0; }
  int ToggleSwapFlag(int index) const { return swapped_.toggle(index); }

  bool IsCompleteCfg() const;
  std::uint16_t CompleteCfgCrc() const;

 protected:
  // The element's storage as it stands; the index must be below the element count.
  std::uint8_t* GetRawElement(std::uint16_t index) const;
  void PutRawElement(std::uint16_t index, const std::uint8_t* element);
  void AddRawElement(const std::uint8_t* element);
  // Writes every element, as stored, over the list's place in the file. Refused when
  // the table has grown beyond that place, so the next list is never overwritten.
  void RawWriteTable();

  CompositeFile& File() const { return *file_; }

 private:
  struct Location {
    std::uint32_t chunk;
    std::uint32_t offset;
  };

  std::vector<std::vector<std::uint8_t>> chunks_;
  std::vector<Location> locations_;
  mutable BitVector swapped_;
  std::string name_;
  std::size_t elementSize_;
  long offset_;
  long listStart_ = 0;
  long listLength_ = -1;  // body length in the file, -1 for an absent list
  CompositeFile* file_;
};

}  // namespace suite::crvtabs
