// Any bytes as an error status datagram reaching the error status server: a datagram is
// read only when it holds its 20-byte header and its whole message, and the message it
// hands the clients lies inside the datagram.
#include <cstdint>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/FaultStatServer/ErrorStatus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::faultstat;
  const std::span<const std::uint8_t> datagram(data, size);
  auto status = DecodeErrorStatus(datagram);
  const bool whole = size >= kErrorHeaderSize && kErrorHeaderSize + ((data[18] << 8) | data[19]) <= size;
  fuzz::Require(status.has_value() == whole, "read exactly when the header and the message are there");
  if (status) {
    fuzz::Require(status->message.data() == data + kErrorHeaderSize, "the message starts at byte 20");
    fuzz::Require(status->message.size() == static_cast<std::uint16_t>(status->messageSize),
                  "the message is as long as its size");
    fuzz::Require(status->message.data() + status->message.size() <= data + size, "the message lies inside");
  }
  return 0;
}
