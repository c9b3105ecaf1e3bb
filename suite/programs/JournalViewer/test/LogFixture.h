#pragma once
// What the viewer's tests and benchmark share: files read whole, log databases made from the
// log server's schema, and a control-center stand-in that answers a fixed state.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "suite/programs/JournalViewer/SetLink.h"

namespace suite::journalviewer::testing {

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The control-center server of one host: an active set, never changing, nothing recorded.
class FixedSet final : public SetLink {
 public:
  bool ActiveSetExists() override { return true; }
  bool IsSetChanging() override { return false; }
  std::int32_t StartNotify(const std::string&) override { return 1; }
  void StopNotify(std::int32_t) override {}
  void ReadyForConfigChange(std::int32_t) override {}
};

}  // namespace suite::journalviewer::testing
