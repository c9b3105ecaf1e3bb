// A TNP byte stream from a panel's connection: the first byte sets where the stream is cut
// into reads, the rest is the stream. Each read goes through the connection's frame
// reassembly, and every frame it hands on is parsed field by field as the translator does.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "RouterControl/protocols/tnp/npFrameReader.h"
#include "RouterControl/protocols/tnp/npProtocol.h"
#include "fuzz/fuzzCheck.h"

namespace {

void parseFields(std::string_view frame) {
  using rc::NpProtocol;
  // The fields end where the checksum begins, as the translator terminates them.
  std::string text(frame.substr(0, frame.size() - 3));
  const char* p = text.c_str() + 5;
  if (text.size() < 5)
    return;
  const int command = NpProtocol::FindCommand(text.c_str() + 3);
  char name[NpProtocol::kMaxNameField + 1];
  switch (command) {
    case NpProtocol::BK:
      NpProtocol::ParseParameter(NpProtocol::NpBKArgs, p);
      break;
    case NpProtocol::QN:
      NpProtocol::ParseParameter(NpProtocol::NpQNArgs, p);
      break;
    case NpProtocol::SB:
    case NpProtocol::UB:
      NpProtocol::ParseParameter(NpProtocol::NpSBArgs, p);
      break;
    default:
      break;
  }
  for (int i = 0; i < 40 && *p != '\0'; ++i) {
    const char* before = p;
    if (i % 2 == 0) {
      if (NpProtocol::ParseName(name, NpProtocol::kMaxNameField, p) == 0)
        fuzz::Require(std::strlen(name) <= NpProtocol::kMaxNameField, "a name is at most 9 characters");
    } else {
      NpProtocol::ParseNum(p);
    }
    fuzz::Require(p >= before && p <= text.c_str() + text.size(), "parsing stays inside the fields");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const unsigned seed = data[0];
  const char* stream = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  rc::NpFrameReader reader;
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
        parseFields(bytes);
      }
    }
    fuzz::Require(reader.Pending() < rc::NpProtocol::kMaxFrame, "unfinished bytes stay within one frame");
    fuzz::Require(in == out + reader.Pending(), "every byte is handed on, dropped or kept");
  }
  return 0;
}
