// A TNP byte stream from a panel's connection: the first byte sets where the stream is cut
// into reads, the rest is the stream. Each read goes through the connection's frame
// reassembly, and every frame it hands on is parsed as the translator parses commands.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RouterControl/protocols/tnp/npCommandParser.h"
#include "RouterControl/protocols/tnp/npFrameReader.h"
#include "RouterControl/protocols/tnp/npProtocol.h"
#include "fuzz/fuzzCheck.h"

namespace {

// Parses commands as the translator does; direct replies are only counted.
struct Parser : rc::NpCommandParser {
  int replies = 0;
  void Reply(Request) override { ++replies; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const unsigned seed = data[0];
  const char* stream = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  rc::NpFrameReader reader;
  Parser parser;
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
        std::string frame(bytes);
        const auto request = parser.ParseCommand(frame.data(), static_cast<int>(frame.size()));
        fuzz::Require(parser.GetTakeByName().count <= rc::NpCommandParser::kMaxSources &&
                          parser.GetTakeByIndex().count <= rc::NpCommandParser::kMaxSources,
                      "at most 32 sources are handed on");
        fuzz::Require(request != rc::NpCommandParser::kConnectByName || parser.GetTakeByName().count > 0,
                      "a take by name hands on at least one source");
      }
    }
    fuzz::Require(reader.Pending() < rc::NpProtocol::kMaxFrame, "unfinished bytes stay within one frame");
    fuzz::Require(in == out + reader.Pending(), "every byte is handed on, dropped or kept");
  }
  return 0;
}
