#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "Orin/Logger/Document.h"
#include "Orin/Logger/Icons.h"

namespace orin::logger {

// The writer side of one named trace. Every user in the process that asks
// Application::CreateLog for the same name shares one Builder; when the last
// one lets go, the trace is written to Filename (when set) and, with AutoOpen,
// opened with the default program. Thread-safe.
class Builder {
 public:
  explicit Builder(std::string name);
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  ~Builder();

  void AutoOpen(bool autoOpen);
  void Filename(std::filesystem::path file);
  // Where the trace is written when the last user lets go; empty: nowhere.
  std::filesystem::path GetFilename() const;

  void AddMessage(const std::string& text, const std::string& component = {}, Icons icon = Icon_None);
  void StepIn(std::string entry);
  void StepOut(const std::string& entry);
  void StartTimer(const std::string& name);
  void StopTimer(const std::string& name, const std::string& label, const std::string& component = {},
                 Icons icon = Icon_Timer);
  // Writes the trace now; never opens it, whatever AutoOpen holds. False as Document::Save.
  bool Save(const std::filesystem::path& file);

  // Reads the trace under the builder's lock.
  template <typename Fn>
  auto read(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    return fn(document_);
  }

 private:
  bool SaveFile(const std::filesystem::path& file, bool autoOpen);

  mutable std::mutex mutex_;  // guards every member below
  Document document_;
  std::filesystem::path filename_;
  bool autoOpen_ = false;
};

}  // namespace orin::logger
