// ES replies of any bytes through the bridge's parser into a router picture: nothing is read
// past the packet, and the picture keeps its size.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RouterControl/protocols/twg/esControl.h"
#include "RouterControl/protocols/twg/esParser.h"
#include "RouterControl/protocols/twg/twgRouter.h"
#include "fuzz/fuzzCheck.h"

namespace {

struct Controller : rc::GenericController {
  explicit Controller(rc::TWGRouter& r) { r.MatrixSize(4, 8, 6); }
  int GetNames() override { return 0; }
  int DoTake(int, int, int) override { return 0; }
  int GetMatrixSize() override { return 0; }
  int GetMyName() override { return 0; }
  int GetLevelName(int) override { return 0; }
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int, int) override { return 0; }
  int ProtectDest(int, int) override { return 0; }
  int Unprotect(int, int) override { return 0; }
  int Chop(int, int, int, int) override { return 0; }
  int GetResponse(char*) override { return 0; }
  int SendMessage(rc::BoundaryInt::BoundaryMessage*) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc::TWGRouter::SetControllerMaker([](rc::TWGRouter& router, int) -> std::unique_ptr<rc::GenericController> {
    return std::make_unique<Controller>(router);
  });
  rc::TWGRouter router(nullptr, 0);
  const std::size_t n = std::min<std::size_t>(size, 1024);
  // Exactly the reply's bytes: a reader past them is caught by the sanitizers.
  std::vector<std::uint8_t> bytes(rc::BoundaryInt::kHeaderBytes + n);
  auto* m = reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(bytes.data());
  m->length = static_cast<std::uint16_t>(n);
  if (n > 0)
    std::memcpy(m->body, data, n);
  rc::ESParser parser(&router);
  parser.ParseMessage(m);
  // The same bytes framed as a packet, so the walk reaches the elements.
  if (n > 0 && n < 254) {
    std::vector<std::uint8_t> framed(rc::BoundaryInt::kHeaderBytes + n + 3);
    auto* f = reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(framed.data());
    f->length = static_cast<std::uint16_t>(rc::ESControl::Frame(f->body, data, static_cast<int>(n)));
    parser.ParseMessage(f);
  }
  const rc::TwgModel& model = router.Model();
  fuzz::Require(model.levels == 4 && model.sources == 8 && model.destinations == 6, "the picture keeps its size");
  rc::TWGRouter::SetControllerMaker(nullptr);
  return 0;
}
