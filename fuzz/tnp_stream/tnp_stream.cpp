// A TNP byte stream from a panel's connection: the first byte sets where the stream is cut
// into reads, the rest is the stream. Each read goes through the connection's frame
// reassembly, and every frame it hands on goes to the panel's translator, whose replies
// must be sound frames. A bad frame ends its read: nothing of that read is handed on after
// it and nothing of it is kept for the next. What the parser keeps of each frame is then
// decoded as the arguments of every command, as the translator decodes the one it found.
//
// The translator drives the real router device of panel 11 (TNPDESK) of the two-router set, as
// on the board: its takes, protects and locks are filed as with the storyboard, run after
// each read into the matrix, and the engine brings their lists home, so status replies and
// subscriptions follow.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "RouterControl/protocols/tnp/npArguments.h"
#include "RouterControl/protocols/tnp/npLanCtrl.h"
#include "RouterControl/protocols/tnp/npRejects.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "formats/tnp/npProtocol.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/routingEngine.h"

namespace {

// The panel's channel: every reply must be one sound frame.
struct Channel : rc::BoundaryInt {
  int SendMessage(BoundaryMessage* m) override {
    const char* body = reinterpret_cast<const char*>(m->body);
    fuzz::Require(rc::NpProtocol::FrameLength(body, m->length) == m->length, "every reply is a sound frame");
    return 0;
  }
};

// The bad frames counted so far (unknown words are sound frames and do not end a read).
std::uint32_t BadFrames() {
  const rc::NpRejects::Counts c = rc::NpRejects::Totals();
  std::uint32_t n = 0;
  for (int k = 0; k < rc::NpRejects::kKinds; ++k) {
    if (k != rc::NpRejects::kUnknownWord)
      n += c[k];
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const unsigned seed = data[0];
  const char* stream = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  static Channel channel;
  static fuzz::Engine& engine = [] () -> fuzz::Engine& {
    fuzz::Engine& e = fuzz::Engine::Started();
    rc::ActorAccumulator::SetScheduler(&fuzz::Engine::File, &fuzz::Engine::TakeBack);
    rc::NpRtrTranslator::SetDeviceMaker([](rc::NpRtrTranslator& t, rc::Response& r, std::uint16_t index,
                                           std::uint16_t panel) -> std::unique_ptr<rc::ProtocolDevice> {
      return std::make_unique<rc::RouterDevice>(&t, &r, index, panel);
    });
    return e;
  }();
  rc::NpRtrTranslator translator(&channel, 0, 11);
  rc::NpLanCtrl connection;
  connection.DependInit(11, -1);
  for (std::size_t at = 0, i = 0; at < length; ++i) {
    const std::size_t cut = 1 + (seed * 7 + i * 13) % 97;
    const std::size_t n = cut < length - at ? cut : length - at;
    const std::uint32_t badBefore = BadFrames();
    connection.Deliver(std::string_view(stream + at, n), 0, [&](rc::BoundaryInt::BoundaryMessage* m) {
      fuzz::Require(BadFrames() == badBefore, "nothing of a read is handed on after a bad frame");
      const char* bytes = reinterpret_cast<const char*>(m->body);
      fuzz::Require(m->length > 0 && rc::NpProtocol::FrameLength(bytes, m->length) == m->length,
                    "a frame handed on is a sound frame");
      translator.ParseMessage(m);
      fuzz::Require(translator.GetTakeByName().count <= rc::NpCommandParser::kMaxSources &&
                        translator.GetTakeByIndex().count <= rc::NpCommandParser::kMaxSources,
                    "at most 32 sources are handed on");
      for (std::uint32_t command = 0; command < rc::ProtocolTranslator::PROTOCOL_COMMAND_COUNT; ++command) {
        rc::ProtocolTranslator::GenericDataType arguments{};
        (void)rc::tnp::DecodeArguments(static_cast<rc::ProtocolTranslator::PROTOCOL_COMMAND>(command), translator,
                                       arguments);
      }
    });
    at += n;
    engine.Run();
    engine.Drain();
    fuzz::Require(connection.Pending() < rc::NpProtocol::kMaxFrame, "unfinished bytes stay within one frame");
    fuzz::Require(BadFrames() <= badBefore + 1, "a read ends at its first bad frame");
    fuzz::Require(BadFrames() == badBefore || connection.Pending() == 0, "a bad frame's read is dropped whole");
  }
  return 0;
}
