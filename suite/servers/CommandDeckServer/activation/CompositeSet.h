#pragma once
// The compiled set of a selection: checked by its CRC while it is copied into the active
// folder as the complete file, with the boards' addresses ("IP") and the communication port
// ("COMMPORT") added; then the open complete file with its lists index, from which the
// board list files are copied. Both files are read through the PC's reader of compiled sets
// (Orin/crvtabs32). One per set change; not thread-safe. Failures throw FailureText with the
// control center's texts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/crvtabs32/io/CompositeFile.h"

namespace suite::commanddeck {

// A list read into memory; elements stay big-endian as stored.
class ListInMemory {
 public:
  ListInMemory() = default;
  ListInMemory(std::vector<std::uint8_t> data, std::size_t elementSize, std::uint16_t count)
      : data_(std::move(data)), elementSize_(elementSize), count_(count) {}
  // The number of whole elements; 0 when the list is absent or shorter than one element.
  std::uint16_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::span<const std::uint8_t> element(std::size_t i) const {
    return std::span(data_).subspan(i * elementSize_, elementSize_);
  }
  // Frees the memory, leaving an empty list.
  void Release() { *this = ListInMemory(); }

 private:
  std::vector<std::uint8_t> data_;
  std::size_t elementSize_ = 0;
  std::uint16_t count_ = 0;
};

inline constexpr std::size_t kNetworkElementSize = 18;

// The type letters of the network devices with an address of their own.
bool HasOwnAddress(char type);

class CompositeSet {
 public:
  CompositeSet() = default;
  CompositeSet(const CompositeSet&) = delete;
  CompositeSet& operator=(const CompositeSet&) = delete;

  // Copies the compiled set at `setPath` into `completeFile` (its folder made when
  // missing), checking the "CNFG" header and the CRC, appends the lists "IP" (addresses
  // counted from `baseAddress` for boards without their own) and "COMMPORT", rewrites the
  // header's CRC and keeps the complete file open for reading. A failure leaves no
  // complete file.
  void CheckConfiguration(const std::filesystem::path& setPath, const std::filesystem::path& completeFile,
                          std::uint32_t baseAddress, std::uint16_t commPort);

  // Seeks the open file to the list's data and returns its length; -1 when the list is
  // absent and not required ("Could not find list %s" when required). Names compare
  // without case; of two lists of one name the one added last is found.
  std::int64_t CompositeFind(std::string_view name, bool required);
  // The list in memory; empty when absent and not required.
  ListInMemory LoadTable(std::string_view name, std::size_t elementSize, bool required);
  // Reads from the open file at its current position; the count read.
  std::size_t Read(void* data, std::size_t size);

  const ListInMemory& NetworkDescription() const { return networkd_; }
  // Releases the network description, the index and the open file.
  void Close();

 private:
  std::optional<crvtabs::CompositeFile> file_;
  ListInMemory networkd_;
};

}  // namespace suite::commanddeck
