// A TWG connection's bytes: any bytes, cut into reads at the places the first bytes choose,
// go through the frame reader, the parser and the router picture. Every reply is one sound
// TWG frame, and the picture keeps its size.
#include <cstdint>
#include <memory>
#include <string>

#include "formats/tnp/npProtocol.h"
#include "RouterControl/protocols/twg/twgLanTask.h"
#include "RouterControl/protocols/twg/twgRouter.h"
#include "fuzz/fuzzCheck.h"

namespace {

struct Channel : rc::BoundaryInt {
  int SendMessage(BoundaryMessage* m) override {
    const char* bytes = reinterpret_cast<const char*>(m->body);
    fuzz::Require(rc::NpProtocol::FrameLength(bytes, m->length) == m->length, "a reply is one sound frame");
    return 0;
  }
};

// A picture of 4 levels, 8 sources and 6 destinations; commands only record nothing.
struct Controller : rc::GenericController {
  explicit Controller(rc::TWGRouter& r) : router(r) { router.MatrixSize(4, 8, 6); }
  int GetNames() override {
    for (int d = 0; d < 6; ++d) router.SetOutputName(("DST" + std::to_string(d) + "    ").c_str(), 8, d);
    for (int s = 0; s < 8; ++s) router.SetInputName(("SRC" + std::to_string(s) + "    ").c_str(), 8, s);
    return 0;
  }
  int DoTake(int s, int d, int l) override { return router.Status(l, d, s, 1), 0; }
  int GetMatrixSize() override { return 0; }
  int GetMyName() override { return router.SetMyName("FUZZDESK", 8), 0; }
  int GetLevelName(int) override { return 0; }
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int, int) override { return 0; }
  int ProtectDest(int d, int l) override { return router.ProtectDest(d, l), 0; }
  int Unprotect(int d, int l) override { return router.Unprotect(d, l), 0; }
  int Chop(int, int, int, int) override { return 0; }
  int GetResponse(char*) override { return 0; }
  int SendMessage(rc::BoundaryInt::BoundaryMessage*) override { return 0; }
  rc::TWGRouter& router;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc::TWGRouter::SetControllerMaker([](rc::TWGRouter& router, int) -> std::unique_ptr<rc::GenericController> {
    return std::make_unique<Controller>(router);
  });
  Channel channel;
  rc::ProtocolHandler handler(&channel, 0);
  const std::size_t cut = size > 0 ? data[0] : 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  std::size_t at = size > 0 ? 1 : 0;
  while (at < size) {
    const std::size_t n = std::min(size - at, cut == 0 ? size : cut % 97 + 1);
    handler.ProcessMessage(bytes + at, n);
    at += n;
  }
  rc::TwgModel& m = handler.Router().Model();
  fuzz::Require(m.levels == 4 && m.sources == 8 && m.destinations == 6, "the picture keeps its size");
  rc::TWGRouter::SetControllerMaker(nullptr);
  return 0;
}
