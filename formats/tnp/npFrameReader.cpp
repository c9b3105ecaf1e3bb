#include "formats/tnp/npFrameReader.h"

#include <cstring>

#include "formats/tnp/npProtocol.h"

namespace rc {

void NpFrameReader::Append(const char* data, std::size_t size) {
  if (start > 0) {
    buffer.erase(0, start);
    start = 0;
  }
  buffer.append(data, size);
}

void NpFrameReader::Clear() {
  buffer.clear();
  start = 0;
}

NpFrameReader::Fault NpFrameReader::FaultOf(std::string_view bytes) {
  if (bytes.empty() || bytes[0] != NpProtocol::SOH)
    return Fault::kNoStart;
  if (bytes.size() < 2 || bytes[1] != NpProtocol::ProtocolID)
    return Fault::kIdentifier;
  // A rejected frame's bytes run up to the next SOH: an EOT within them and within the
  // bound ends a frame whose checksum failed.
  const std::string_view bound = bytes.substr(0, NpProtocol::kMaxFrame);
  if (bound.find(NpProtocol::EOT, 2) != std::string_view::npos)
    return Fault::kChecksum;
  return bytes.size() >= static_cast<std::size_t>(NpProtocol::kMaxFrame) ? Fault::kOverLength : Fault::kEmbeddedSoh;
}

NpFrameReader::Result NpFrameReader::Next(std::string_view& bytes) {
  const char* base = buffer.data() + start;
  const std::size_t available = buffer.size() - start;
  if (available == 0)
    return Result::kNone;
  if (base[0] != NpProtocol::SOH) {
    const void* soh = std::memchr(base, NpProtocol::SOH, available);
    const std::size_t n = soh == nullptr ? available : static_cast<std::size_t>(static_cast<const char*>(soh) - base);
    bytes = std::string_view(base, n);
    start += n;
    return Result::kSkipped;
  }
  const int length = NpProtocol::FrameLength(base, available);
  if (length == 0)
    return Result::kNone;
  if (length > 0) {
    bytes = std::string_view(base, static_cast<std::size_t>(length));
    start += static_cast<std::size_t>(length);
    return Result::kFrame;
  }
  const void* soh = available > 1 ? std::memchr(base + 1, NpProtocol::SOH, available - 1) : nullptr;
  const std::size_t n = soh == nullptr ? available : static_cast<std::size_t>(static_cast<const char*>(soh) - base);
  bytes = std::string_view(base, n);
  start += n;
  return Result::kRejected;
}

}  // namespace rc
