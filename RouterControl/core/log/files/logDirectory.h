#pragma once
// The directory of a set of log files on the auxiliary disk, as prepared at start-up: every
// entry that is not kept is removed, and a missing directory is created.

#include <cstdio>
#include <string>
#include <vector>

namespace rc {

class LogDirectory {
 public:
  // `directory` is a board path ending in "/"; `prefix` starts every error line ("Logger
  // Error: ").
  LogDirectory(std::string directory, std::string prefix, std::FILE* errors)
      : directory_(std::move(directory)), prefix_(std::move(prefix)), errors_(errors) {}

  // When the directory exists: removes every entry (names starting with "." aside) except,
  // when `keep` is set, "STATE" and the entries named in `kept` (compared ignoring case,
  // each at most once; found[i] tells which were there). When it does not exist it is made.
  // False when it could not be made (the reason printed).
  bool Prepare(bool keep, const std::vector<std::string>& kept, std::vector<bool>& found);

 private:
  // `what` (after the prefix) with the name, then the errno line.
  void Report(const char* what, const std::string& name) const;
  void Clean(bool keep, const std::vector<std::string>& kept, std::vector<bool>& found);

  std::string directory_;
  std::string prefix_;
  std::FILE* errors_;
};

}  // namespace rc
