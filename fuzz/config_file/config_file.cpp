// A configuration set as a download leaves it on the boot disk: the list reader, then every
// image's verify and restore. A refused set leaves the running set as it was; a restored one
// is the file that was read.
#include <cstdint>
#include <span>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "fuzz/fuzzBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& board = fuzz::Board();
  // Each input meets a board that has no set yet.
  rc::BoardConfig::Reset();
  rc::BoardConfig& config = rc::BoardConfig::Instance();
  fuzz::WriteFile(board / "ata0" / "CONFIG.DAT", std::span(data, size));
  config.Verify(rc::configName(), -1);
  fuzz::Require(config.GetCurrentConfigFileSize() == 0, "a verify changes no running set");
  const int result = config.Restore(rc::configName(), true);
  if (result == rc::BoardConfig::RESTORED) {
    fuzz::Require(config.GetCurrentConfigFileSize() == size, "the running set is the file read");
  } else {
    fuzz::Require(config.GetCurrentConfigFileSize() == 0, "a refused set stores nothing");
  }
  return 0;
}
