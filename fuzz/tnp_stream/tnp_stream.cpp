// A TNP byte stream from a panel's connection: the first byte sets where the stream is cut
// into reads, the rest is the stream. Each read goes through the connection's frame
// reassembly, and every frame it hands on goes to the panel's translator, whose replies
// must be sound frames. What the parser keeps of each frame is then decoded as the arguments
// of every command, as the translator decodes the one it found.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "RouterControl/protocols/tnp/npArguments.h"
#include "RouterControl/protocols/tnp/npLanCtrl.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "formats/tnp/npFrameReader.h"
#include "formats/tnp/npProtocol.h"
#include "fuzz/fuzzCheck.h"

namespace {

// The panel's channel: every reply must be one sound frame.
struct Channel : rc::BoundaryInt {
  int SendMessage(BoundaryMessage* m) override {
    const char* body = reinterpret_cast<const char*>(m->body);
    fuzz::Require(rc::NpProtocol::FrameLength(body, m->length) == m->length, "every reply is a sound frame");
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const unsigned seed = data[0];
  const char* stream = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  rc::NpFrameReader reader;
  static Channel channel;
  rc::NpRtrTranslator translator(&channel, 0, 11);
  union {
    rc::BoundaryInt::BoundaryMessage message;
    std::uint8_t bytes[rc::BoundaryInt::kHeaderBytes + rc::NpProtocol::kMaxFrame];
  } m{};
  std::size_t in = 0, out = 0;
  for (std::size_t at = 0, i = 0; at < length; ++i) {
    const std::size_t cut = 1 + (seed * 7 + i * 13) % 97;
    const std::size_t n = cut < length - at ? cut : length - at;
    reader.Append(stream + at, n);
    at += n;
    in += n;
    std::string_view bytes;
    for (rc::NpFrameReader::Result r; (r = reader.Next(bytes)) != rc::NpFrameReader::Result::kNone;) {
      fuzz::Require(!bytes.empty(), "every item holds bytes");
      out += bytes.size();
      if (r == rc::NpFrameReader::Result::kFrame) {
        fuzz::Require(rc::NpProtocol::FrameLength(bytes.data(), bytes.size()) == static_cast<int>(bytes.size()),
                      "a frame handed on is a sound frame");
        m.message.type = 2;
        m.message.length = static_cast<std::uint16_t>(bytes.size());
        std::memcpy(m.bytes + rc::BoundaryInt::kHeaderBytes, bytes.data(), bytes.size());
        translator.ParseMessage(&m.message);
        fuzz::Require(translator.GetTakeByName().count <= rc::NpCommandParser::kMaxSources &&
                          translator.GetTakeByIndex().count <= rc::NpCommandParser::kMaxSources,
                      "at most 32 sources are handed on");
        for (std::uint32_t command = 0; command < rc::ProtocolTranslator::PROTOCOL_COMMAND_COUNT; ++command) {
          rc::ProtocolTranslator::GenericDataType arguments{};
          (void)rc::tnp::DecodeArguments(static_cast<rc::ProtocolTranslator::PROTOCOL_COMMAND>(command), translator,
                                         arguments);
        }
      }
    }
    fuzz::Require(reader.Pending() < rc::NpProtocol::kMaxFrame, "unfinished bytes stay within one frame");
    fuzz::Require(in == out + reader.Pending(), "every byte is handed on, dropped or kept");
  }
  return 0;
}
