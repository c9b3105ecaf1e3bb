// Any bytes as a router save file, restored against a set of 10 outputs, 8 inputs and 3
// levels with every question answered Yes: the entries sent are within the set's outputs,
// inputs and levels, at most 18 go in one request, and the security codes are 0, 1 or 3.
#include <cstdint>
#include <string>

#include "fuzz/fuzzCheck.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/programs/RouterVault/RouterSaveFile.h"

namespace {

// Answers every question Yes, silently.
class YesUi final : public platform::ui::HeadlessUi {
 public:
  platform::ui::Answer messageBox(const platform::ui::MessageBox&) override { return platform::ui::Answer::Yes; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::routervault;
  static YesUi ui;
  static platform::ui::ServicesScope scope(ui);
  const ActiveSet set{"STUDIO", 7, 10, 8, 3};
  RouterSaveReader reader(std::string(reinterpret_cast<const char*>(data), size));
  reader.CountLines();
  if (reader.CheckHeader(set) != RouterSaveReader::HeaderCheck::Accepted)
    return 0;
  RestoreRequests requests(reader, size % 2 == 1);
  for (int n = 0; n < 100000; ++n) {
    const auto request = requests.Next();
    if (request.empty())
      break;
    fuzz::Require(request.size() <= RestoreRequests::kMaxEntries, "at most 18 entries in a request");
    for (const auto& e : request) {
      fuzz::Require(e.output >= 0 && e.output < set.outputs, "outputs within the set");
      fuzz::Require(e.input >= 0 && e.input < set.inputs, "inputs within the set");
      fuzz::Require(e.level >= 0 && e.level < set.levels, "levels within the set");
      fuzz::Require(e.code == 0 || e.code == 1 || e.code == 3, "security codes 0, 1 or 3");
    }
  }
  return 0;
}
