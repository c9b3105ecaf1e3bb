// A TNP byte stream from a controller, cut into reads at points the first byte chooses:
// each read through the frame reassembly of the client's connection reader, every whole
// frame through the client's reply handling (KB, JQ, NY, ER, NQ). Checks: frames handed on
// are sound, unfinished bytes stay within one frame, status lists hold at most 200.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RouterControl/drivers/lan/npLanControlTask.h"
#include "formats/tnp/npFrameReader.h"
#include "formats/tnp/npProtocol.h"
#include "fuzz/fuzzBoard.h"

namespace {

rc::NpLanControlTask& TnpClient() {
  static rc::NpLanControlTask* client = [] {
    fuzz::Board();
    rc::NpLanControlTask::SetRouteSource([] {
      rc::NpLanControlTask::Routes r;
      r.controllers = 1;
      r.levels = 40;
      for (std::uint16_t l = 0; l < 40; ++l)
        r.served.push_back({l, true, 0x7F000007, 0, static_cast<std::uint16_t>(100 + l)});
      return r;
    });
    rc::NpLanControlTask::SetFeedback({[](const rc::LanRouterDriverInt::StatusList& list) {
                                         fuzz::Require(list.count <= rc::LanRouterDriverInt::kListElements,
                                                       "a status list holds at most 200 elements");
                                       },
                                       [](std::uint16_t) {},
                                       [](int, std::string_view frame) {
                                         fuzz::Require(rc::NpProtocol::FrameLength(frame.data(), frame.size()) ==
                                                           static_cast<int>(frame.size()),
                                                       "every frame sent is sound");
                                       }});
    auto* c = new rc::NpLanControlTask;  // never destroyed, as on the board
    fuzz::Require(c->DependInit() == 0, "the client starts");
    c->SendPoll();  // finds its controller
    return c;
  }();
  return *client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  rc::NpLanControlTask& client = TnpClient();
  const unsigned seed = data[0];
  const char* stream = reinterpret_cast<const char*>(data + 1);
  rc::NpFrameReader reader;
  for (std::size_t at = 0, i = 0; at < size - 1; ++i) {
    const std::size_t cut = 1 + (seed * 5 + i * 11) % 89;
    const std::size_t n = cut < size - 1 - at ? cut : size - 1 - at;
    reader.Append(stream + at, n);
    at += n;
    std::string frames;
    std::string_view item;
    for (rc::NpFrameReader::Result r; (r = reader.Next(item)) != rc::NpFrameReader::Result::kNone;) {
      if (r == rc::NpFrameReader::Result::kFrame)
        frames.append(item);
    }
    fuzz::Require(reader.Pending() < rc::NpProtocol::kMaxFrame, "unfinished bytes stay within one frame");
    client.HandleBlock(0, frames);
    client.EventWork();
  }
  return 0;
}
