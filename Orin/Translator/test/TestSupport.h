#pragma once
// What the translator tests share: a copy of the sample sets in a folder of their own, and
// a record of what a listener was told.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Orin/ClassicSet/test/TempFolder.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/core/document/Signal.h"

namespace orin::translator::testing {

inline std::filesystem::path SourceDir() {
  return std::getenv("CORVANE_SOURCE_DIR");
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// examples/sets copied into a fresh folder: <root>/STUDIO and <root>/common.
class SampleSets {
 public:
  SampleSets() {
    std::filesystem::copy(SourceDir() / "examples" / "sets", folder_.path(),
                          std::filesystem::copy_options::recursive);
  }
  std::filesystem::path Root() const { return folder_.path(); }
  std::filesystem::path Studio() const { return folder_.path() / "STUDIO"; }
  std::filesystem::path Common() const { return folder_.path() / "common"; }

 private:
  orin::classic::testing::TempFolder folder_;
};

struct Message {
  std::string text;
  orin::model::Message_Types type;
  bool withRow;
  bool operator==(const Message&) const = default;
};

class ListenerLog {
 public:
  ListenerLog() {
    links_.push_back(listener.OnProgress.Connect([this](int32_t a, int32_t b) { progress.emplace_back(a, b); }));
    links_.push_back(listener.OnCurrentTask.Connect([this](const std::string& t) { tasks.push_back(t); }));
    links_.push_back(listener.OnMessage.Connect(
        [this](const std::string& t, orin::model::Message_Types type, const std::shared_ptr<orin::model::IRow>& row) {
          messages.push_back({t, type, row != nullptr});
        }));
  }
  // The messages sent.
  std::vector<Message> Problems() const { return messages; }

  orin::model::ProcessListener listener;
  std::vector<std::pair<int32_t, int32_t>> progress;
  std::vector<std::string> tasks;
  std::vector<Message> messages;

 private:
  std::vector<orin::model::ScopedConnection> links_;
};

}  // namespace orin::translator::testing
