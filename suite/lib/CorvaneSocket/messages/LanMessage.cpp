#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

#include "suite/lib/CorvaneSocket/SocketError.h"

namespace suite::socket {

LanMessage::LanMessage(const MessageLayout& layout) : layout_(layout) {
  const formats::LanEnvelope envelope{static_cast<std::uint16_t>(layout.size - formats::kLanEnvelopeSize),
                                      layout.sourceCode, layout.destinationCode, layout.sourceAddress,
                                      layout.destinationAddress};
  envelope.encode(std::span(buffer_).first<formats::kLanEnvelopeSize>());
  buffer_[formats::kLanFlagsOffset] = 0;
  buffer_[formats::kLanKindOffset] = layout.kind;
  buffer_[formats::kLanSubkindOffset] = layout.subkind;
}

void LanMessage::PutEntryCount(std::size_t count) {
  PutU16(14, 0);
  PutU16(16, static_cast<std::uint16_t>(count));
}

void LanMessage::RequireEntries(std::size_t n, std::size_t limit, const char* tooMany,
                                std::initializer_list<std::span<const std::uint16_t>> lists) {
  if (n > limit)
    Raise(tooMany);
  for (auto list : lists) {
    if (list.size() < n)
      Raise("Assertion Failed");
  }
}

}  // namespace suite::socket
