#pragma once
// A request to the control processors, built complete in a buffer of its own: the LAN
// envelope and body header from the message's layout, then its body. The body length
// field always holds the buffer size minus the envelope, whatever the number of
// entries; GetSize is the number of bytes to send. A message may be sent any number
// of times. Not thread-safe.

#include "formats/lanEnvelope.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace suite::socket {

// What distinguishes one kind of request: buffer size, codes, addresses and kind.
struct MessageLayout {
  std::size_t size;
  std::uint16_t sourceCode;
  std::uint16_t sourceAddress;
  std::uint16_t destinationCode;
  std::uint16_t destinationAddress;
  std::uint8_t kind;
  std::uint8_t subkind;
};

class LanMessage {
 public:
  static constexpr std::size_t kMaxSize = 270;
  static constexpr std::size_t kEntriesOffset = 18;  // first entry of the list requests

  virtual ~LanMessage() = default;

  const std::uint8_t* GetData() const { return buffer_.data(); }
  virtual std::size_t GetSize() const { return layout_.size; }
  std::span<const std::uint8_t> GetBytes() const { return {buffer_.data(), GetSize()}; }

 protected:
  explicit LanMessage(const MessageLayout& layout);

  std::uint8_t* At(std::size_t offset) { return buffer_.data() + offset; }
  void PutU16(std::size_t offset, std::uint16_t value) { formats::writeBigEndian16(At(offset), value); }
  void PutU32(std::size_t offset, std::uint32_t value) { formats::writeBigEndian32(At(offset), value); }
  // The list requests' head: a zero word at 14 and the entry count at 16.
  void PutEntryCount(std::size_t count);
  // Refuses more than `limit` entries with `tooMany`, and lists shorter than `n`.
  static void RequireEntries(std::size_t n, std::size_t limit, const char* tooMany,
                             std::initializer_list<std::span<const std::uint16_t>> lists);

 private:
  MessageLayout layout_;
  std::array<std::uint8_t, kMaxSize> buffer_{};
};

}  // namespace suite::socket
