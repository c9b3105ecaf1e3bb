// The list container and the LAN envelope of the control network: a walk of the container's
// list headers as a reader takes them, and each decoded header, envelope and body header
// encoded again gives the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "formats/lanEnvelope.h"
#include "formats/listContainer.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void WalkContainer(std::span<const std::uint8_t> image) {
  std::size_t at = 0;
  if (image.size() >= formats::kContainerHeaderSize &&
      std::memcmp(image.data(), formats::kContainerSignature.data(), 4) == 0) {
    const auto crc = formats::decodeContainerCrc(image.first<formats::kContainerHeaderSize>());
    Require(formats::encodeContainerHeader(crc)[4] == image[4]);
    formats::containerCrc(image);
    at = formats::kContainerHeaderSize;
  }
  while (image.size() - at >= formats::kListHeaderSize) {
    const auto header = formats::decodeListHeader(image.subspan(at).first<formats::kListHeaderSize>());
    Require(header.name.size() <= formats::kListNameSize);
    if (header.isEndMarker()) break;
    // A name that fills its field without a NUL is cut on encoding; any other comes back.
    const auto again = formats::decodeListHeader(formats::encodeListHeader(header.name, header.length));
    Require(again.name == header.name.substr(0, formats::kListNameSize - 1) && again.length == header.length);
    const std::uint64_t next = at + formats::kListHeaderSize + formats::paddedListLength(header.length);
    if (next > image.size()) break;
    at = static_cast<std::size_t>(next);
  }
}

void RoundTripEnvelope(std::span<const std::uint8_t> datagram) {
  const auto envelope = formats::LanEnvelope::decode(datagram);
  Require(envelope.has_value() == (datagram.size() >= formats::kLanEnvelopeSize));
  if (!envelope) return;
  std::uint8_t bytes[formats::kLanEnvelopeSize];
  envelope->encode(bytes);
  Require(std::memcmp(bytes, datagram.data(), sizeof bytes) == 0);
  const auto body = formats::LanBodyHeader::decode(datagram);
  if (!body) return;
  std::uint8_t header[formats::kLanBodyHeaderSize];
  body->encode(header);
  Require(std::memcmp(header, datagram.data() + formats::kLanEnvelopeSize, sizeof header) == 0);
  Require(envelope->replyEnvelope(0).replyEnvelope(envelope->bodyLength) == *envelope);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  WalkContainer(bytes);
  RoundTripEnvelope(bytes);
  return 0;
}
