#include "Orin/crvtabs32/io/RawTable.h"

#include <algorithm>
#include <limits>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"

namespace suite::crvtabs {
namespace {

constexpr std::size_t kMaxChunkBytes = 0x7FFF;
constexpr std::size_t kMaxElements = std::numeric_limits<std::uint16_t>::max();

}  // namespace

RawTable::RawTable(CompositeFile& file, std::string_view listName, std::size_t elementSize, long offset, int count)
    : name_(listName), elementSize_(elementSize), offset_(offset), file_(&file) {
  Check(elementSize >= 1 && elementSize <= kMaxChunkBytes, "(elsize >= 1) && (elsize <= 0x7FFF)");
  long length = file.FindList(listName);
  listLength_ = length;
  listStart_ = file.GetOffset();
  if (offset != 0) {
    length -= offset;
    if (length < 0) {
      ReportError("Offset is larger than list in RawTable::RawTable.");
    }
    file.Seek(listStart_ + offset);
  }
  if (listLength_ == -1) {
    return;
  }
  std::size_t bytes = static_cast<std::size_t>(length);
  std::size_t elements = static_cast<std::size_t>(std::max(count, 0));
  if (elements != 0) {
    if (bytes < elementSize * elements) {
      ReportError("Specified element count doesn't fit in the list in RawTable::RawTable.");
    }
    bytes = elementSize * elements;
  } else {
    elements = bytes / elementSize;
    bytes = elements * elementSize;
  }
  if (elements > kMaxElements) {
    ReportError("Error loading list %s in RawTable::RawTable.", name_.c_str());
  }
  const std::size_t perChunk = kMaxChunkBytes / elementSize;
  locations_.reserve(elements);
  while (bytes > 0) {
    const std::size_t chunkElements = std::min(perChunk, bytes / elementSize);
    std::vector<std::uint8_t> chunk(chunkElements * elementSize);
    const long got = file.Read(chunk.data(), static_cast<unsigned>(elementSize), static_cast<unsigned>(chunkElements));
    if (got != static_cast<long>(chunkElements)) {
      ReportError("Error loading list %s in RawTable::RawTable.", name_.c_str());
    }
    const auto chunkIndex = static_cast<std::uint32_t>(chunks_.size());
    for (std::size_t i = 0; i < chunkElements; ++i) {
      locations_.push_back({chunkIndex, static_cast<std::uint32_t>(i * elementSize)});
    }
    chunks_.push_back(std::move(chunk));
    bytes -= chunkElements * elementSize;
  }
  swapped_ = BitVector(static_cast<int>(locations_.size()));
}

bool RawTable::IsCompleteCfg() const {
  return file_->IsCompleteCfg();
}

std::uint16_t RawTable::CompleteCfgCrc() const {
  return file_->CompleteCfgCrc();
}

std::uint8_t* RawTable::GetRawElement(std::uint16_t index) const {
  Check(index < locations_.size(), "index < num_ele");
  const auto& where = locations_[index];
  return const_cast<std::uint8_t*>(chunks_[where.chunk].data()) + where.offset;
}

void RawTable::PutRawElement(std::uint16_t index, const std::uint8_t* element) {
  Check(index < locations_.size(), "index < num_ele");
  Check(element != nullptr, "elem");
  std::copy_n(element, elementSize_, GetRawElement(index));
}

void RawTable::AddRawElement(const std::uint8_t* element) {
  Check(element != nullptr, "elem");
  Check(locations_.size() < kMaxElements, "num_ele < 0xFFFF");
  chunks_.emplace_back(element, element + elementSize_);
  locations_.push_back({static_cast<std::uint32_t>(chunks_.size() - 1), 0});
  swapped_.resize(static_cast<int>(locations_.size()));
}

void RawTable::RawWriteTable() {
  const auto needed = static_cast<long>(locations_.size() * elementSize_);
  if (offset_ + needed > std::max(listLength_, 0L)) {
    ReportError("List %s has grown beyond its place in the file in RawTable:WriteTable.", name_.c_str());
  }
  if (locations_.empty()) {
    return;
  }
  if (file_->Seek(listStart_ + offset_) != 0) {
    ReportError("Error writing list in RawTable:WriteTable.");
  }
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    const auto elements = static_cast<unsigned>(chunks_[i].size() / elementSize_);
    if (file_->Write(chunks_[i].data(), static_cast<unsigned>(elementSize_), elements) != static_cast<long>(elements)) {
      ReportError("Error writing list in RawTable:WriteTable.");
    }
  }
  file_->RefreshCrc();
}

}  // namespace suite::crvtabs
