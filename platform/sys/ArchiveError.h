#pragma once

#include <stdexcept>
#include <string>

namespace platform::sys {

// A failure to pack or unpack an archive. code() is the archive library's error
// number where it reported the failure, otherwise one of the codes below.
class ArchiveError : public std::runtime_error {
 public:
  static constexpr int kUnsafeEntry = 100;    // an entry would land outside its target
  static constexpr int kNothingToPack = 101;  // the folder holds nothing to pack
  static constexpr int kFileError = 102;      // reading or writing a file on disk failed

  ArchiveError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

  // The archive library's error as an ArchiveError, with `context` in front.
  static ArchiveError fromZip(int zipCode, int systemCode, const std::string& context);

 private:
  int code_;
};

}  // namespace platform::sys
